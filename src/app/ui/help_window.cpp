/*
 * A help viewer made of a QTextBrowser over local pages, with back, forward, home, an in-page
 * search and close. showPage keeps one window per parent through a static guarded pointer.
 * showFile records the first page as home and resolves links against that page's folder. findNext
 * searches from the cursor and wraps to the top.
 */
#include "help_window.h"

#include "controls/ui/window_size.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("راهنما"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Pages of the help open here; nothing outside the help folder is fetched.
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);

    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Auto-default is off so that Enter in the search field runs the search and does not also
        // press a dialog button.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *back = button(QStringLiteral("قبلی"), "backButton");
    QPushButton *forward = button(QStringLiteral("بعدی"), "forwardButton");
    QPushButton *home = button(QStringLiteral("صفحه اول"), "homeButton");
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("searchLineEdit"));
    m_search->setPlaceholderText(QStringLiteral("جستجو در این صفحه"));
    QPushButton *find = button(QStringLiteral("جستجو"), "findButton");
    QPushButton *close = button(QStringLiteral("خروج"), "cancelButton");
    // Both buttons start disabled, then follow the browser's history signals.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // Home returns to the first page this window showed. Before any page has been shown it does
    // nothing.
    connect(home, &QPushButton::clicked, this, [this] {
        if (!m_home.isEmpty())
            m_browser->setSource(QUrl::fromLocalFile(m_home));
    });
    connect(find, &QPushButton::clicked, this, &HelpWindow::findNext);
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(home);
    bar->addSpacing(12);
    bar->addWidget(m_search, 1);
    bar->addWidget(find);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    controls::resizeWithinScreen(this, QSize(900, 680));
}

HelpWindow *HelpWindow::showPage(const QString &page, QWidget *parent)
{
    static QPointer<HelpWindow> shown;
    // A new window is made when none exists (the guarded pointer becomes null once a closed window
    // is deleted) or when the parent differs. In that case the window of the other parent stays
    // open.
    if (!shown || shown->parentWidget() != parent) {
        shown = new HelpWindow(parent);
        shown->setAttribute(Qt::WA_DeleteOnClose);
    }
    shown->showFile(page);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

void HelpWindow::showFile(const QString &page)
{
    // Only the first page becomes home; later calls keep it.
    if (m_home.isEmpty())
        m_home = page;
    // The search path is the page's own folder, so relative links and images load from beside the
    // page.
    m_browser->setSearchPaths({QFileInfo(page).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(page));
}

bool HelpWindow::findNext()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return false;
    // find starts at the cursor. When it fails, one more try from the top covers the part of the
    // page above the cursor.
    bool found = m_browser->find(text);
    if (!found) {
        m_browser->moveCursor(QTextCursor::Start);
        found = m_browser->find(text);
    }
    // A search that finds nothing marks the field rather than opening a message over the page.
    m_search->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #FFD6D6; }"));
    return found;
}
