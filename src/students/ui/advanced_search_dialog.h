#pragma once
#include "students/search_condition.h"

#include <QDialog>

class Database;
class Prompter;
class QLineEdit;
class QPlainTextEdit;

namespace students::ui {

// "جستجوی پیشرفته": a condition on the students written by hand, saved to and read from search
// scripts. "اجراء" accepts the window once the condition passes the parser.
class AdvancedSearchDialog : public QDialog
{
public:
    AdvancedSearchDialog(Database &main, Prompter &prompter, QWidget *parent = nullptr);

    QString conditionText() const;
    void setConditionText(const QString &text);
    const ParsedCondition &parsed() const { return m_parsed; }

    // The file commands, also for tests (no file window).
    bool saveTo(const QString &path);
    bool loadFrom(const QString &path);

    void accept() override;

private:
    void save();
    void load();
    void keepConditionLength();

    Database &m_main;
    Prompter &m_prompter;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_description = nullptr;
    QPlainTextEdit *m_condition = nullptr;
    ParsedCondition m_parsed;
    int m_insertedEnd = 0; // where the last change of the condition's text ended
};

} // namespace students::ui
