#include "main_frame.h"
#include "calendar/persian_date_text.h"

#include "app/clock.h"
#include "app/prompter.h"
#include "app/texts.h"
#include "calendar/solar_date.h"
#include "users/permissions.h"
#include "zorvand_view.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

CMainFrame::CMainFrame(CZorvandView *view, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_view(view), m_prompter(prompter)
{
    setObjectName(QStringLiteral("mainFrame"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(127));
    setCentralWidget(view);
    m_toolBar = addToolBar(QStringLiteral("ابزار"));
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setMovable(false);

    m_time = new QLabel(this);
    m_date = new QLabel(this);
    m_user = new QLabel(this);
    m_time->setObjectName(QStringLiteral("timePane"));
    m_date->setObjectName(QStringLiteral("datePane"));
    m_user->setObjectName(QStringLiteral("userPane"));
    for (QLabel *pane : {m_time, m_date, m_user}) {
        pane->setFrameShape(QFrame::StyledPanel);
        pane->setContentsMargins(6, 0, 6, 0);
    }
    statusBar()->addPermanentWidget(m_user);
    statusBar()->addPermanentWidget(m_date);
    statusBar()->addPermanentWidget(m_time);
    refreshStatus();
}

QMenu *CMainFrame::menu(const QString &title)
{
    for (QAction *a : menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return menuBar()->addMenu(title);
}

QAction *CMainFrame::addCommand(QMenu *menu, const QString &text, const QKeySequence &shortcut,
                                int right, std::function<void()> action, bool onToolBar)
{
    auto *a = new QAction(text, this);
    a->setShortcut(shortcut);
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    a->setStatusTip(keys.isEmpty() ? text : text + QStringLiteral(" \n") + keys);
    a->setToolTip(a->statusTip());
    connect(a, &QAction::triggered, this, [this, right, action] {
        if (right >= 0 && !users::hasPermission(right)) {
            m_prompter.accessDenied();
            return;
        }
        action();
    });
    menu->addAction(a);
    if (onToolBar)
        m_toolBar->addAction(a);
    return a;
}

void CMainFrame::refreshStatus()
{
    const QTime now = Clock::current().time();
    m_time->setText(now.toString(QStringLiteral("HH:mm:ss")));
    m_date->setText(persianLongDate(SolarDate::TodayValue()));
}

void CMainFrame::setUserPane(const QString &user, const QString &group)
{
    m_user->setText(user + QStringLiteral(" / ") + group);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    if (onClose && !onClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
