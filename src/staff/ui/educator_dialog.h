#pragma once
#include "data/tables.h"

#include <QDialog>
#include <QMap>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "افزودن مربی" / "تغییر مشخصات مربی": the educator's record in five pages. The number is typed
// for a new educator and read-only when editing; saving runs the checks of staff/educators.h and
// then warns of the documents that run out.
class EducatorDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new educator.
    EducatorDialog(Database &db, Prompter &prompter, int id, QWidget *parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *textField(const QString &column) const { return m_texts.value(column); }
    DateField *dateField(const QString &column) const { return m_dates.value(column); }
    QLineEdit *moneyField(const QString &column) const { return m_money.value(column); }
    const EducatorRow &savedRow() const { return m_saved; }
    QComboBox *carList() const { return m_car; }

    // Opens the dialog (edit: the educator's record; 14009 when it cannot be read). True when a
    // row was saved.
    static bool run(Database &db, Prompter &prompter, int id, QWidget *parent);

public slots:
    void accept() override;
    // "افزودن خودرو": a new car (right 85), added and chosen for the educator.
    void addCar();

private:
    // The record as the fields hold it; false (and -1 in the date) for a date that is no date.
    EducatorRow fromFields() const;
    void show(const EducatorRow &row);
    // The car list: none, then the school's cars; carId chosen.
    void fillCars(int carId);
    void carChosen();

    Database &m_db;
    Prompter &m_prompter;
    bool m_new;
    bool m_loaded = true;
    EducatorRow m_before;
    EducatorRow m_saved;
    QLineEdit *m_number = nullptr;
    QMap<QString, QLineEdit *> m_texts;
    QMap<QString, DateField *> m_dates;
    QMap<QString, QLineEdit *> m_money;
    QMap<QString, QCheckBox *> m_flags;
    QComboBox *m_car = nullptr;
    QVector<CarRow> m_cars;
    QComboBox *m_sex = nullptr;
    QComboBox *m_married = nullptr;
    QSpinBox *m_percents[5] = {};
};
