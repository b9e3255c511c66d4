#pragma once
#include <QWidget>

#include <functional>

class QLabel;

// While the program is temporarily exited, a cover over each of its windows: it fills the
// window (menus and all) and follows its size, so that nothing of the school shows until the
// user logs in again. Its button asks for the login.
class LockCover : public QWidget
{
    Q_OBJECT
public:
    LockCover(QWidget *window, const QString &text, std::function<void()> unlock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
