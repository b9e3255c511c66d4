#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QIcon;
class QListWidget;

// The option panel inside the side bar: a title box choosing one of the five pages and the large
// icons of that page's commands (from the command table).
class OptionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit OptionPanel(QWidget *parent = nullptr);

    // Fills the icons with page n's items, selects n in the title box and shows the table page
    // of n (unless showTable is false). Any other n is ignored.
    void setPanelPage(int n, bool showTable = true);
    int panelPage() const { return m_page; }
    QListWidget *items() const { return m_items; }
    QComboBox *titleBox() const { return m_title; }

    // Shows the table page of a page code (the view's SetPage).
    std::function<void(int code)> showPage;
    // Runs an item: the page code it belongs to and its target.
    std::function<void(int code, const QString &target)> runItem;

    // Activates the item at index of the current page; an index beyond the items does nothing.
    void activate(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QComboBox *m_title;
    QListWidget *m_items;
    int m_page = -1;
};

// A square picture for a command: its first letter on a coloured tile (the colour of its page).
QIcon commandIcon(const QString &caption, int colourIndex, int size = 48);
