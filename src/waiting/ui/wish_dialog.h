#pragma once
#include "waiting/waiting_list.h"

#include <QDialog>
#include <QVector>

class Database;
class DateField;
class Prompter;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace waiting::ui {

// "افزودن به لیست انتظار": a student's wish: the wanted educators (one or several checked, or any
// educator of a car type), the weekdays and slot positions (none checked: any), the date range,
// the number of sessions and a note. Saving stores it through waiting::addWish.
class WishDialog : public QDialog
{
    Q_OBJECT
public:
    WishDialog(Database &db, Prompter &prompter, int studentId, QWidget *parent = nullptr);

    QLineEdit *studentField() const { return m_student; }
    QListWidget *educatorList() const { return m_educators; }
    QRadioButton *byEducatorChoice() const { return m_byEducator; }
    QRadioButton *byCarChoice() const { return m_byCar; }
    QLineEdit *carTypeField() const { return m_carType; }
    const QVector<QCheckBox *> &weekdayBoxes() const { return m_weekdays; }
    const QVector<QCheckBox *> &positionBoxes() const { return m_positions; }
    DateField *fromField() const { return m_from; }
    DateField *toField() const { return m_to; }
    QSpinBox *countField() const { return m_count; }
    QPlainTextEdit *noteField() const { return m_note; }

    // The wish as the fields give it (not stored).
    Wish wish() const;
    // Stores the wish; true and the dialog accepted when it was stored.
    bool save();
    int savedId() const { return m_savedId; }

private:
    Database &m_db;
    Prompter &m_prompter;
    QLineEdit *m_student = nullptr;
    QListWidget *m_educators = nullptr;
    QRadioButton *m_byEducator = nullptr;
    QRadioButton *m_byCar = nullptr;
    QLineEdit *m_carType = nullptr;
    QVector<QCheckBox *> m_weekdays;
    QVector<QCheckBox *> m_positions;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    QSpinBox *m_count = nullptr;
    QPlainTextEdit *m_note = nullptr;
    int m_savedId = 0;
};

// Opens the wish dialog for a student (0: typed in the dialog) after the right of the waiting
// list (154, 14062 without it); true when a wish was stored.
bool openWishDialog(QWidget *parent, Database &db, Prompter &prompter, int studentId);

} // namespace waiting::ui
