#include "window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace controls {

namespace {
// What a desktop's frame and title bar take around a window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
} // namespace

void resizeWithinScreen(QWidget *window, const QSize &wanted)
{
    QScreen *screen = window->parentWidget() ? window->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSizeHint().boundedTo(room)));
}

} // namespace controls
