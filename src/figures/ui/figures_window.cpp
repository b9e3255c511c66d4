/*
 * A dialog that picks a figure kind, a year and, for lessons, an educator. Every change in the
 * three boxes calls reload, which reads that figure from the database and hands it to the
 * FigureChart. fillEducators fills the educator box once, with its signals blocked. Lessons of all
 * educators are read for a whole year and cached with that year, so changing only the educator
 * redraws from the cache; the other kinds are read again on each reload.
 */
#include "figures_window.h"

#include "figure_chart.h"

#include "accounting/journal.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/window_size.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace figures::ui {

namespace {

enum Text {
    Title = 15600,
    YearLabel = 15618,
    EducatorLabel = 15619,
    FigureLabel = 15620,
    CloseCommand = 15627,
    FirstKind = 15628, // the four kinds' names follow
};

constexpr int kFirstYear = 1384;

} // namespace

FiguresWindow::FiguresWindow(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(Title));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kindBox"));
    // Items go in Kind order, so reload casts the current index straight back to a Kind.
    for (int k = Money; k <= Registrations; ++k)
        m_kind->addItem(texts::get(FirstKind + k));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("yearBox"));
    const int thisYear = SolarDate::Today().Year();
    // The range runs from kFirstYear to next year and is never empty, even when the clock's year
    // is earlier; in 1403 it is 1384..1404. It is set before the signals are connected, so no
    // reload runs yet.
    m_year->setRange(kFirstYear, std::max(kFirstYear, thisYear + 1));
    m_year->setValue(thisYear);
    m_educatorLabel = new QLabel(texts::get(EducatorLabel), this);
    m_educator = new QComboBox(this);
    m_educator->setObjectName(QStringLiteral("educatorBox"));
    m_educator->setMinimumContentsLength(24);
    m_chart = new FigureChart(this);
    m_chart->setObjectName(QStringLiteral("figureChart"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(texts::get(FigureLabel), this));
    top->addWidget(m_kind);
    top->addWidget(new QLabel(texts::get(YearLabel), this));
    top->addWidget(m_year);
    top->addWidget(m_educatorLabel);
    top->addWidget(m_educator);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    addChartButtons(bottom, *m_chart, m_prompter);
    bottom->addStretch();
    auto *close = new QPushButton(texts::get(CloseCommand), this);
    close->setObjectName(QStringLiteral("cancelButton"));
    close->setAutoDefault(false);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_chart, 1);
    layout->addLayout(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), this, &FiguresWindow::reload);
    connect(m_year, qOverload<int>(&QSpinBox::valueChanged), this, &FiguresWindow::reload);
    connect(m_educator, qOverload<int>(&QComboBox::currentIndexChanged), this, &FiguresWindow::reload);
    fillEducators();
    controls::resizeWithinScreen(this, QSize(1040, 640));
    reload();
}

void FiguresWindow::fillEducators()
{
    QVector<accounting::JournalPerson> people;
    if (!accounting::journalPersons(m_db, accounting::JournalFilter::Educators, &people)) {
        m_prompter.databaseError();
        return;
    }
    // Adding the first item changes the current index; blocking keeps that from calling reload
    // before the constructor's own call.
    const QSignalBlocker block(m_educator);
    for (const accounting::JournalPerson &p : people)
        m_educator->addItem(p.label, p.id);
}

void FiguresWindow::reload()
{
    const int year = m_year->value();
    const Kind kind = Kind(m_kind->currentIndex());
    m_educatorLabel->setVisible(kind == Lessons);
    m_educator->setVisible(kind == Lessons);
    bool ok = true;
    Figure figure;
    switch (kind) {
    case Money: {
        MoneyByMonth money;
        ok = moneyByMonth(m_db, year, &money);
        figure = moneyFigure(year, money);
        break;
    }
    case Lessons: {
        // After a failed read m_lessonsYear is 0, below any year the box offers, so the next
        // reload reads again.
        if (m_lessonsYear != year) {
            ok = lessonsByMonth(m_db, year, SolarDate::TodayValue(), &m_lessons);
            m_lessonsYear = ok ? year : 0;
            // The educator with the most lessons this year, when the one chosen has none.
            if (ok && !m_lessons.contains(m_educator->currentData().toInt())) {
                // Signals are blocked so the selection changes below do not re-enter reload. The
                // strict > keeps the earliest of equal counts, and most starting at -1 selects the
                // first educator even when none has lessons: counts 0, 30, 30 pick the second.
                const QSignalBlocker block(m_educator);
                int most = -1;
                for (int i = 0; i < m_educator->count(); ++i) {
                    const LessonsByMonth l = m_lessons.value(m_educator->itemData(i).toInt());
                    int n = 0;
                    for (int m = 0; m < 12; ++m)
                        n += l.held[size_t(m)] + l.cancelled[size_t(m)] + l.absent[size_t(m)];
                    if (n > most) {
                        most = n;
                        m_educator->setCurrentIndex(i);
                    }
                }
            }
        }
        // An educator missing from the map draws as zeros.
        figure = lessonsFigure(year, m_educator->currentText(), m_lessons.value(m_educator->currentData().toInt()));
        break;
    }
    case Passes: {
        ExamPasses passes;
        ok = examPasses(m_db, year, &passes);
        figure = passFigure(year, passes);
        break;
    }
    case Registrations: {
        QMap<int, Months<quint32>> byClass;
        ok = registrationsByMonth(m_db, year, &byClass);
        figure = registrationsFigure(year, byClass);
        break;
    }
    }
    if (!ok)
        m_prompter.databaseError();
    m_chart->setFigure(figure);
}

} // namespace figures::ui
