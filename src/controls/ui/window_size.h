#pragma once
#include <QSize>

class QTableView;
class QWidget;

namespace controls {

// Gives a window the size it would like, but no larger than the screen it opens on leaves room
// for (the screen of its parent, else the primary one), its frame and title bar included, so
// that its buttons stay in sight on a 1366 x 768 office screen. Tables inside scroll; the
// window does not grow past the screen.
void resizeWithinScreen(QWidget *window, const QSize &wanted);

// Widens each column of a table to what its header and cells show (never narrower than it is,
// never wider than maxWidth), and gives the room left over to the last column. Meant for short
// tables; a long one would read every row.
void fitColumnsToContents(QTableView *table, int maxWidth = 320);

} // namespace controls
