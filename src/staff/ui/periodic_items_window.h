#pragma once
#include "staff/periodic_items.h"

#include <QDialog>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// "حساب دوره ای": the active educators' list, the chosen educator's periodic items and the
// fields of a new item. Enter adds (right 62); deleting the selected item needs right 63.
class PeriodicItemsWindow : public QDialog
{
    Q_OBJECT
public:
    PeriodicItemsWindow(Database &db, Prompter &prompter, int educatorId, QWidget *parent = nullptr);

    QComboBox *educatorList() const { return m_educators; }
    DateField *dateField() const { return m_date; }
    QLineEdit *amountEdit() const { return m_amount; }
    QLineEdit *titleEdit() const { return m_title; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *heading() const { return m_heading; }
    const QVector<staff::PeriodicItem> &items() const { return m_items; }

public slots:
    void fill();
    void addItem();
    void deleteItem();

private:
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_educators = nullptr;
    DateField *m_date = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_note = nullptr;
    QLabel *m_heading = nullptr;
    QTableWidget *m_grid = nullptr;
    QVector<staff::PeriodicItem> m_items;
};
