#pragma once
#include <QSize>

class QWidget;

namespace controls {

// Gives a window the size it would like, but no larger than the screen it opens on leaves room
// for (the screen of its parent, else the primary one), its frame and title bar included, so
// that its buttons stay in sight on a 1366 x 768 office screen. Tables inside scroll; the
// window does not grow past the screen.
void resizeWithinScreen(QWidget *window, const QSize &wanted);

} // namespace controls
