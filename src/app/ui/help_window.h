#pragma once
#include <QDialog>

class QLineEdit;
class QTextBrowser;

// The program's help, read inside the program (no browser needed): the packaged pages with their
// links, back, forward and the first page, and a search of the page shown. One window, reused.
class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows page (a help file's path) in the program's help window over parent, opening the window
    // when it is not open yet; the window opened or reused.
    static HelpWindow *showPage(const QString &page, QWidget *parent);

    void showFile(const QString &page);
    QTextBrowser *browser() const { return m_browser; }
    QLineEdit *searchField() const { return m_search; }

public slots:
    // Finds the search field's text after the cursor, from the top again at the end; false
    // (and the field marked) when the page does not hold it.
    bool findNext();

private:
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_search = nullptr;
    QString m_home;
};
