/*
 * Shows due planner entries. AlertWindow is a non-modal dialog that deletes itself on close and
 * shows the alert date, time and subject. On each check, AlertPresenter asks its AlertWatcher for
 * the next due entry and opens one window for it. The QPointer in m_window becomes null once that
 * window closes and is deleted, which lets a later check show the next alert.
 */
#include "alert_window.h"

#include "calendar/solar_date.h"
#include "calendar/time_value.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tools::ui {

AlertWindow::AlertWindow(const MeetingEntry &entry, QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("یادآوری قرار ملاقات"));
    setObjectName(QStringLiteral("alertWindow"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Because the window is deleted on close, the presenter's QPointer clears and the next due
    // entry can be shown.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *when = new QLabel(SolarDate::ToText(entry.alertDate) + QStringLiteral("  ")
                                + timevalue::TimeToText(entry.alertTime, false),
                            this);
    m_subject = new QLabel(entry.subject, this);
    m_subject->setObjectName(QStringLiteral("subject"));
    // Plain text keeps a subject that contains markup from being rendered as rich text.
    m_subject->setTextFormat(Qt::PlainText);
    m_subject->setWordWrap(true);
    QFont big = m_subject->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_subject->setFont(big);
    auto *ok = new QPushButton(QStringLiteral("تائید"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(when);
    layout->addWidget(m_subject, 1);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    resize(320, 160);
}

QString AlertWindow::subjectText() const
{
    return m_subject->text();
}

void AlertPresenter::check(Database &db, Prompter &prompter, int today, int now, QWidget *parent)
{
    // A message shown by the watcher runs its own event loop in which the tick fires again.
    if (m_busy || m_window)
        return;
    // m_busy blocks reentry while next() runs, since a message it shows can run an event loop that
    // calls check again.
    m_busy = true;
    const std::optional<MeetingEntry> due = m_watcher.next(db, prompter, today, now);
    m_busy = false;
    if (!due)
        return;
    // Above an open modal dialog, where it can be reached and closed.
    QWidget *above = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
    m_window = new AlertWindow(*due, above);
    m_window->setWindowModality(Qt::NonModal);
    m_window->show();
    m_window->raise();
    QApplication::beep();
}

} // namespace tools::ui
