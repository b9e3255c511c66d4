/*
 * Keeps windows and table columns within bounds. resizeWithinScreen clamps a requested size to the
 * screen's available area less an allowance for the frame. fitColumnsToContents widens columns up
 * to a cap and stretches the last one.
 */
#include "window_size.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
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
    // The wanted size is capped by room and then raised to the minimum size hint, itself capped by
    // room. For an available area of 1366 x 728, room is 1350 x 688, and a wanted 1400 x 900
    // becomes 1350 x 688.
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSizeHint().boundedTo(room)));
}

void fitColumnsToContents(QTableView *table, int maxWidth)
{
    QHeaderView *header = table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        // QTableView makes sizeHintForColumn protected; calling it through QAbstractItemView,
        // where it is public, still reaches the table's override.
        const int wanted = qMax(static_cast<QAbstractItemView *>(table)->sizeHintForColumn(c), header->sectionSizeHint(c));
        if (wanted > header->sectionSize(c))
            header->resizeSection(c, qMin(wanted, maxWidth));
    }
    header->setStretchLastSection(true);
}

} // namespace controls
