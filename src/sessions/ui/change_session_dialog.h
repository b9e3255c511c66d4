#pragma once
#include <QDialog>
#include <array>
#include <optional>

class QListWidget;
class QPushButton;

// "تغییر جلسه": the eight codes a session (or a row without a student) can be given from a list
// or the board, in their fixed order, and the button "تائید". A double click on an entry
// confirms it too; closing the dialog chooses nothing.
class ChangeSessionDialog : public QDialog
{
    Q_OBJECT
public:
    // The codes of the list, in their order.
    static const std::array<int, 8> &codes();

    explicit ChangeSessionDialog(QWidget *parent = nullptr);

    // The code of the selected entry; nullopt when none is selected.
    std::optional<int> selectedCode() const;
    QListWidget *list() const { return m_list; }
    QPushButton *confirmButton() const { return m_confirm; }

    // Shows the dialog modally; the chosen code, or nullopt when it was closed without one.
    static std::optional<int> pickCode(QWidget *parent);

public slots:
    void accept() override;

private:
    QListWidget *m_list = nullptr;
    QPushButton *m_confirm = nullptr;
};
