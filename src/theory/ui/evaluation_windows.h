#pragma once
#include "theory/exam_statistics.h"
#include "theory/post_list.h"
#include "theory/ui/theory_widgets.h"

#include <QDialog>
#include <functional>

class Database;
class DateField;
class Prompter;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class QListWidget;
namespace reports {
struct GridReportRequest;
}

namespace theory::ui {

constexpr int kRightStatistics = 73;

// The common frame of the three statistics windows: a day range pre-filled with the current
// month, a grid, and the commands F2 (the grid as a report), F3 (the form) and Enter (recompute).
class RangeWindow : public QDialog
{
    Q_OBJECT
public:
    DateField *fromField() const { return m_from; }
    DateField *toField() const { return m_to; }
    QTableView *table() const { return m_table; }

    // A panel at the left of the grid, made for each statistics window as it is built by the
    // maker a subsystem above this one installs (the figures' chart); none without a maker, or
    // when the maker gives none.
    using SidePanelMaker = std::function<QWidget *(RangeWindow &window, Prompter &prompter)>;
    static void setSidePanelMaker(SidePanelMaker maker);

signals:
    // After each recompute that read its range.
    void recomputed();

public slots:
    virtual void recompute() = 0;
    void printGrid();
    virtual void printForm() {}

protected:
    RangeWindow(Database &db, Prompter &prompter, const QString &title, const QString &formTip, QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;
    // Adds widgets under the range fields.
    void addBelow(QWidget *widget);
    QString gridSubject;
    QString gridOutput;

    Database &m_db;
    Prompter &m_prompter;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    QTableView *m_table = nullptr;

private:
    reports::GridReportRequest reportRequest() const; // the grid's right and title for printing and export
    QVBoxLayout *m_layout = nullptr;
};

// "ارزیابی و آمار قبولی مربیان".
class EducatorEvaluationWindow : public RangeWindow
{
    Q_OBJECT
public:
    EducatorEvaluationWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    QSpinBox *manThreshold() const { return m_man; }
    QSpinBox *womanThreshold() const { return m_woman; }
    QTableView *totalsTable() const { return m_totals; }
    const EducatorEvaluation &evaluation() const { return m_eval; }

public slots:
    void recompute() override;
    void printForm() override;

private:
    QSpinBox *m_man = nullptr;
    QSpinBox *m_woman = nullptr;
    QTableView *m_totals = nullptr;
    TextModel *m_model = nullptr;
    TextModel *m_totalModel = nullptr;
    EducatorEvaluation m_eval;
};

// "ارزیابی و آمار قبولی آموزشگاه".
class InstituteEvaluationWindow : public RangeWindow
{
    Q_OBJECT
public:
    InstituteEvaluationWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    const InstituteEvaluation &evaluation() const { return m_eval; }

public slots:
    void recompute() override;
    void printForm() override;

private:
    TextModel *m_model = nullptr;
    InstituteEvaluation m_eval;
};

// "قبولی آزمونها": the students who passed a stage in the range.
class AcceptanceWindow : public RangeWindow
{
    Q_OBJECT
public:
    AcceptanceWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    QComboBox *stageBox() const { return m_stage; }

public slots:
    void recompute() override;

private:
    QComboBox *m_stage = nullptr;
    TextModel *m_model = nullptr;
};

// "فهرست آزمون": the four exam lists.
class ExamMenuDialog : public QDialog
{
    Q_OBJECT
public:
    ExamMenuDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);
    // Opens the list of entry 0..3.
    void open(int entry);

private:
    Database &m_db;
    Prompter &m_prompter;
    QListWidget *m_list = nullptr;
};

} // namespace theory::ui
