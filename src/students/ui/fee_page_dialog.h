#pragma once
#include "students/fee_settings.h"

#include <QDialog>
#include <array>

class Prompter;
class QLineEdit;
class QTabBar;

namespace students::ui {

// The per-class fee page: eight tabs of hours, prices and totals. A change of hours or hourly
// price recomputes the totals and the default sessions, which may then be typed over; switching
// tabs keeps the shown values; "تائید" stores every tab, "خروج" none.
class FeePageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FeePageDialog(Prompter &prompter, QWidget *parent = nullptr);

    QTabBar *tabs() const { return m_tabs; }
    QLineEdit *field(int f) const { return m_fields[std::size_t(f)]; }

public slots:
    void accept() override;

private:
    void showTab(int index);
    GradeFees shownValues() const;
    void edited(int field);

    Prompter &m_prompter;
    FeePage m_page;
    QTabBar *m_tabs = nullptr;
    std::array<QLineEdit *, GradeFees::FieldCount> m_fields = {};
    bool m_showing = false;
};

} // namespace students::ui
