/*
 * Edits the fee settings of several tabs through one shared form of eight line edits, with FeePage
 * m_page holding the values of every tab. showTab writes one tab's numbers into the fields. A tab
 * change first hands the shown values to m_page.switchTo and then shows the new tab. Editing a
 * field that drives the totals reads all fields, recomputes and writes back only the three totals
 * and the default session count. accept stores the shown tab, looks across all tabs for an invalid
 * value and jumps to it with a message; otherwise it saves and closes.
 */
#include "fee_page_dialog.h"

#include "base/number_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "controls/ui/dialog_buttons.h"

#include <QFormLayout>
#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace students::ui {

namespace {

// Indexed by GradeFees field number, in the same order as kNames and m_fields.
const char16_t *const kLabels[GradeFees::FieldCount] = {
    u"آموزش عملی (ساعت):", u"هزینه ساعتی:", u"هزینه کل:",        u"آموزش تئوری (ساعت):",
    u"هزینه ساعتی:",       u"هزینه کل:",    u"هزینه کل آموزش:", u"تعداد جلسات پیش فرض:"};

const char *const kNames[GradeFees::FieldCount] = {"excDurationEdit",  "excHourPriceEdit",   "excTotalPriceEdit",
                                                   "theoDurationEdit", "theoHourPriceEdit",  "theoTotalPriceEdit",
                                                   "totalPriceEdit",   "defSessionCountEdit"};

// These five fields are shown as formatted money; the hour fields and the session count are shown
// as plain numbers.
bool isMoney(int f)
{
    return f == GradeFees::ExcHourPrice || f == GradeFees::ExcTotalPrice || f == GradeFees::TheoHourPrice
           || f == GradeFees::TheoTotalPrice || f == GradeFees::TotalPrice;
}

} // namespace

FeePageDialog::FeePageDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), m_prompter(prompter)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("هزینه های آموزش"));
    setObjectName(QStringLiteral("feePageDialog"));
    // The stored fees are loaded before anything is shown, so showTab(0) at the end has values to
    // display.
    m_page.load();

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("feeTabs"));
    m_tabs->setUsesScrollButtons(false);
    for (const FeeTab &t : feeTabs())
        m_tabs->addTab(t.label);

    auto *form = new QFormLayout;
    for (int f = 0; f < GradeFees::FieldCount; ++f) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(kNames[f]));
        e->setLayoutDirection(Qt::LeftToRight);
        // Numbers are written left-to-right but aligned to the right edge of the right-to-left
        // form.
        e->setAlignment(Qt::AlignRight);
        m_fields[std::size_t(f)] = e;
        form->addRow(QString::fromUtf16(kLabels[f]), e);
        // textEdited fires only on user typing, not on setText, so the writes in showTab and
        // edited do not call edited again.
        connect(e, &QLineEdit::textEdited, this, [this, f] { edited(f); });
    }
    // Connected only after all tabs are added, so the currentChanged fired when the first tab is
    // added cannot reach switchTo before the fields exist.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_showing)
            return;
        // The fields still show the old tab here, so their values go to m_page before the new
        // tab's values replace them.
        m_page.switchTo(index, shownValues());
        showTab(index);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج")));
    resize(900, 340);
    showTab(0);
}

void FeePageDialog::showTab(int index)
{
    m_showing = true;
    const GradeFees &fees = m_page.tab(index);
    for (int f = 0; f < GradeFees::FieldCount; ++f)
        m_fields[std::size_t(f)]->setText(isMoney(f) ? numbertext::format(fees[f]) : QString::number(fees[f]));
    m_showing = false;
}

GradeFees FeePageDialog::shownValues() const
{
    GradeFees fees;
    for (int f = 0; f < GradeFees::FieldCount; ++f) {
        // A field that does not read as a number is kept as -1 and refused when storing.
        const QString text = m_fields[std::size_t(f)]->text().trimmed();
        const numbertext::TypedMoney v = numbertext::parseMoney(text);
        // An empty field counts as 0 and a valid one as its value. A too-long number becomes
        // kMoneyLimit + 1, just past the limit, and any other unreadable text, such as "abc",
        // becomes -1, so findInvalid later catches both.
        fees[f] = text.isEmpty() ? 0 : v.ok() ? v.value : v.status == numbertext::Money::TooLong ? numbertext::kMoneyLimit + 1 : -1;
    }
    return fees;
}

void FeePageDialog::edited(int field)
{
    // Only fields that drivesTotals accepts trigger a recompute; typing into a total itself leaves
    // the other fields alone.
    if (!drivesTotals(field))
        return;
    GradeFees fees = shownValues();
    recomputeTotals(fees);
    m_showing = true;
    // Only the computed fields are rewritten; the field being typed in keeps its text and its
    // cursor.
    for (int f : {int(GradeFees::ExcTotalPrice), int(GradeFees::TheoTotalPrice), int(GradeFees::TotalPrice)})
        m_fields[std::size_t(f)]->setText(numbertext::format(fees[f]));
    m_fields[GradeFees::DefSessionCount]->setText(QString::number(fees[GradeFees::DefSessionCount]));
    m_showing = false;
}

void FeePageDialog::accept()
{
    // The shown tab is stored too, not only the ones left by switching.
    m_page.switchTo(m_page.current(), shownValues());
    int tab = 0;
    int field = 0;
    if (m_page.findInvalid(&tab, &field)) {
        // Shows the tab that holds the invalid value, so the field focused below displays that
        // tab's values.
        m_tabs->setCurrentIndex(tab);
        // The two messages differ: a value that fails numbertext::isMoney gets the too-long text,
        // and anything else gets the general message.
        const bool tooLong = !numbertext::isMoney(m_page.tab(tab)[field]);
        m_prompter.showText(tooLong ? QStringLiteral("«%1» در برگه «%2»: ")
                                              .arg(QString::fromUtf16(kLabels[field]), feeTabs().at(tab).label.trimmed())
                                          + numbertext::tooLongText()
                                    : QStringLiteral("مقدار «%1» در برگه «%2» قابل قبول نیست.")
                                          .arg(QString::fromUtf16(kLabels[field]), feeTabs().at(tab).label.trimmed()),
                            texts::TitleError, Icon::Stop, Buttons::Ok, tooLong ? 15100 : 0);
        // Focusing and selecting the whole field lets the user type the correction over it at
        // once.
        m_fields[std::size_t(field)]->setFocus();
        m_fields[std::size_t(field)]->selectAll();
        return;
    }
    // A failed save keeps the dialog open with every edit still in place.
    if (!m_page.save()) {
        m_prompter.showText(QStringLiteral("ذخیره هزینه ها ممکن نشد."), texts::TitleError, Icon::Stop);
        return;
    }
    QDialog::accept();
}

} // namespace students::ui
