/*
 * Builds the side-bar option panel: a title box listing the table pages and an icon list of the
 * chosen page's commands. setPanelPage fills the list from commands::panelItems and records the
 * page in m_page; activate later reads m_page and the item's stored target back and hands both to
 * the runItem hook. The two hooks, showPage and runItem, are set by the owner and may be empty, in
 * which case choosing a page or an item only changes the panel. Until setPanelPage succeeds once,
 * m_page is -1 and activation does nothing.
 */
#include "option_panel.h"

#include "app/command_table.h"

#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QIcon commandIcon(const QString &caption, int colourIndex, int size)
{
    // The colour index is clamped into this six-entry table, so -1 uses the first colour and 9
    // uses the last.
    static const QColor colours[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xef, 0x6c, 0x00),
                                     QColor(0x6a, 0x1b, 0x9a), QColor(0x45, 0x5a, 0x64), QColor(0x00, 0x83, 0x8f)};
    const QColor colour = colours[qBound(0, colourIndex, int(std::size(colours)) - 1)];
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // For the default size 48 the tile spans 1..47 with a corner radius of 9.6 and the letter is
    // 24 pixels high; an empty or blank caption leaves the tile without a letter.
    tile.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    p.fillPath(tile, colour);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size / 2);
    p.setFont(font);
    const QString letter = caption.trimmed().left(1);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

OptionPanel::OptionPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("optionPanel"));
    setLayoutDirection(Qt::RightToLeft);
    m_title = new QComboBox(this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    QFont titleFont(QStringLiteral("samim bold fd"));
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    m_title->setFont(titleFont);
    // Row n of the title box is taken as panel page n by setPanelPage and the activated handler.
    for (const commands::TablePage &page : commands::tablePages())
        m_title->addItem(page.title);
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("panelItems"));
    m_items->setViewMode(QListView::IconMode);
    m_items->setIconSize(QSize(44, 44));
    m_items->setResizeMode(QListView::Adjust);
    m_items->setMovement(QListView::Static);
    m_items->setWordWrap(true);
    m_items->setGridSize(QSize(98, 100));
    m_items->setTextElideMode(Qt::ElideNone);
    m_items->setSpacing(4);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_title);
    layout->addWidget(m_items, 1);

    // activated is emitted only for user choices, so the setCurrentIndex call in setPanelPage does
    // not call back into setPanelPage.
    connect(m_title, qOverload<int>(&QComboBox::activated), this, [this](int n) { setPanelPage(n); });
    connect(m_items, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { activate(m_items->row(item)); });
}

// An n that pageByPanel rejects returns before anything changes, leaving m_page and the old items
// in place.
void OptionPanel::setPanelPage(int n, bool showTable)
{
    const commands::TablePage *page = commands::pageByPanel(n);
    if (!page)
        return;
    m_page = n;
    m_items->clear();
    for (const commands::Command &c : commands::panelItems(n)) {
        auto *item = new QListWidgetItem(commandIcon(c.caption, n), c.caption, m_items);
        // The target is kept on the item so activate can run it without another table lookup.
        item->setData(Qt::UserRole, c.target);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_title->setCurrentIndex(n);
    // The table page is shown only when the caller asks for it and the owner has set the hook.
    if (showTable && showPage)
        showPage(page->code);
}

void OptionPanel::activate(int index)
{
    // The page is looked up again from m_page, so before the first setPanelPage this returns
    // without running anything.
    const commands::TablePage *page = commands::pageByPanel(m_page);
    if (!page || index < 0 || index >= m_items->count())
        return;
    const QString target = m_items->item(index)->data(Qt::UserRole).toString();
    if (runItem)
        runItem(page->code, target);
}

void OptionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Icon mode with Adjust resizing re-flows the grid to the new width here.
    m_items->doItemsLayout();
}
