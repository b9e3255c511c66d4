#pragma once
#include "figures/figures.h"

#include <QDialog>
#include <QMap>

class Database;
class Prompter;
class QComboBox;
class QLabel;
class QSpinBox;

namespace figures::ui {

class FigureChart;

constexpr int kRightFigures = 155;

// "نمودارها": one of the school's four figures over a chosen solar year as a chart (the
// educator's lessons for a chosen educator), with print, PNG and PDF.
class FiguresWindow : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Money = 0, Lessons = 1, Passes = 2, Registrations = 3 };

    FiguresWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QComboBox *kindBox() const { return m_kind; }
    QSpinBox *yearBox() const { return m_year; }
    QComboBox *educatorBox() const { return m_educator; }
    FigureChart *chart() const { return m_chart; }

public slots:
    // Reads the chosen figure of the chosen year and draws it; a database error is shown.
    void reload();

private:
    void fillEducators();

    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_kind = nullptr;
    QSpinBox *m_year = nullptr;
    QLabel *m_educatorLabel = nullptr;
    QComboBox *m_educator = nullptr;
    FigureChart *m_chart = nullptr;
    // The year's lessons of every educator, read once a year.
    QMap<int, LessonsByMonth> m_lessons;
    int m_lessonsYear = 0;
};

} // namespace figures::ui
