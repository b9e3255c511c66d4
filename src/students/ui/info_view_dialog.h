#pragma once
#include "data/tables.h"
#include "students/student_info.h"

#include <QDialog>

class Database;
class Prompter;
class QTableWidget;

namespace students::ui {

// "نمایش اطلاعات": one student's columns in a two-column grid, edited in place.
class InfoViewDialog : public QDialog
{
public:
    InfoViewDialog(Database &db, Prompter &prompter, qint64 key, const StudentRow &row, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QVector<InfoLine> lines() const;
    void accept() override;

private:
    Database &m_db;
    Prompter &m_prompter;
    qint64 m_key;
    StudentRow m_row;
    QVector<InfoLine> m_lines;
    QTableWidget *m_grid = nullptr;
};

} // namespace students::ui
