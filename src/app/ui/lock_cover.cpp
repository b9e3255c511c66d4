/*
 * A child widget that covers its window with a message and a re-login button. An event filter on
 * the window keeps it the window's full size and raised above everything the window adds later.
 */
#include "lock_cover.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LockCover::LockCover(QWidget *window, const QString &text, std::function<void()> unlock)
    : QWidget(window), m_window(window)
{
    setObjectName(QStringLiteral("lockCover"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    // Strong focus plus the setFocus below move keyboard focus onto the cover, away from the
    // widgets beneath it.
    setFocusPolicy(Qt::StrongFocus);
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    auto *button = new QPushButton(QStringLiteral("ورود دوباره"), this);
    button->setObjectName(QStringLiteral("unlockButton"));
    // The callback is copied into the lambda; when it is empty, the button does nothing.
    connect(button, &QPushButton::clicked, this, [unlock] {
        if (unlock)
            unlock();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addStretch();
    setGeometry(window->rect());
    window->installEventFilter(this);
    show();
    raise();
    setFocus();
}

bool LockCover::eventFilter(QObject *watched, QEvent *event)
{
    // The cover keeps the window's size and stays above the window's own parts.
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        // A child added later would be stacked above the cover, so every addition and every resize
        // refits the cover and raises it again.
        setGeometry(m_window->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}
