#pragma once
#include "staff/salary.h"

#include <QDialog>
#include <QMap>

class Database;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "تعیین حقوق مربیان": the terms of one educator's month. Choosing the educator, month or year
// loads that month's row (for a month without one, what the month before hands on); saving
// writes the one row of the month.
class SalaryTermsDialog : public QDialog
{
    Q_OBJECT
public:
    SalaryTermsDialog(Database &db, Prompter &prompter, int educatorId, int year, int month, QWidget *parent = nullptr);

    QComboBox *educatorList() const { return m_educators; }
    QComboBox *monthList() const { return m_months; }
    QComboBox *yearList() const { return m_years; }
    QLineEdit *field(const QString &name) const { return m_fields.value(name); }
    QCheckBox *carryFeeBox() const { return m_carryFee; }
    QCheckBox *carryTermsBox() const { return m_carryTerms; }
    staff::SalaryTerms terms() const;

public slots:
    void load();
    bool save();

private:
    Database &m_db;
    Prompter &m_prompter;
    QComboBox *m_educators = nullptr;
    QComboBox *m_months = nullptr;
    QComboBox *m_years = nullptr;
    QMap<QString, QLineEdit *> m_fields;
    QCheckBox *m_carryFee = nullptr;
    QCheckBox *m_carryTerms = nullptr;
};

// Fills a list with the educators ("ID,NAME,FAMILY" order) as person labels with their numbers as
// data; activeOnly keeps those with Active set. Selects selectedId when listed.
bool fillEducatorList(Database &db, QComboBox *list, int selectedId, bool activeOnly = false);
