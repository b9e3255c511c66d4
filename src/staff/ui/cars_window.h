#pragma once
#include "data/tables.h"

#include <QDialog>
#include <QVector>
#include <functional>

class Database;
class Prompter;
class QLineEdit;
class QTableWidget;

// "افزودن خودرو" / "تغییر مشخصات خودرو": one car of tCars. The number is typed for a new car and
// read-only when editing; saving runs the checks of staff/cars.h.
class CarDialog : public QDialog
{
    Q_OBJECT
public:
    // id 0: a new car.
    CarDialog(Database &db, Prompter &prompter, int id, QWidget *parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *colorEdit() const { return m_color; }
    QLineEdit *plateEdit() const { return m_plate; }
    const CarRow &savedRow() const { return m_saved; }

    // A new car added through the dialog (right 85 first); its row, or none (ID 0).
    static CarRow addNew(Database &db, Prompter &prompter, QWidget *parent);

public slots:
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    bool m_new;
    bool m_loaded = true;
    CarRow m_before;
    CarRow m_saved;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_color = nullptr;
    QLineEdit *m_plate = nullptr;
};

// "خودروها": the school's cars by number, with add, edit and delete (right 85, checked by the
// command that opens it). Double-click or Enter edits the selected car.
class CarsWindow : public QDialog
{
    Q_OBJECT
public:
    CarsWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    const QVector<CarRow> &rows() const { return m_rows; }
    int selectedId() const;
    bool selectId(int id);

    // The car dialog: replaceable by tests (it runs the dialog and says whether a car was saved).
    std::function<bool(int id)> openCarDialog;

public slots:
    void reload();
    void addCar();
    void editCar();
    void deleteCar();

private:
    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_grid = nullptr;
    QVector<CarRow> m_rows;
};
