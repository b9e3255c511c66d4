#pragma once
#include "tools/phone_book.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Database;
class Prompter;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tools::ui {

// "دفترچه تلفن": the names (with a search), the numbers and address of the one selected, add and
// delete.
class PhoneBookWindow : public QDialog
{
    Q_OBJECT
public:
    PhoneBookWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    void reload();
    // The entry selected in the list (nothing for "خالی است" or no selection).
    const PhoneEntry *selectedEntry() const;
    QListWidget *list() const { return m_list; }
    QLineEdit *searchEdit() const { return m_search; }
    QString detailText() const;
    // The add dialog, replaceable by tests (returns true when an entry was added).
    std::function<bool()> openAddDialog;

    void addEntry();
    void deleteSelected();

private:
    void showSelected();
    Database &m_db;
    Prompter &m_prompter;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_tel = nullptr;
    QLabel *m_necTel = nullptr;
    QLabel *m_cell = nullptr;
    QLabel *m_address = nullptr;
    QVector<PhoneEntry> m_rows;
};

// "افزودن شماره تلفن": written on OK; a refusal keeps the dialog open with what was typed.
class AddNumberDialog : public QDialog
{
    Q_OBJECT
public:
    AddNumberDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    QLineEdit *field(const char *name) const;
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
};

} // namespace tools::ui
