#pragma once
#include "app/settings_form.h"

#include <QDialog>
#include <QHash>
#include <functional>

class Prompter;
class QTabWidget;

// "تنظیمات": the general, institute and reports pages over the settings store. OK checks every
// value and writes all of them in one batch (the dialog stays open on a refusal, with what was
// typed); "خروج" discards. After a save, saved() is emitted: the main view takes the settings and
// folders again.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(Prompter &prompter, QWidget *parent = nullptr);

    // The control that edits a value (a QCheckBox, QComboBox, QLineEdit, QPlainTextEdit or
    // DateField), by the value's name.
    QWidget *field(const QString &name) const { return m_fields.value(name); }
    QTabWidget *pages() const { return m_pages; }
    QTabWidget *gradeTabs() const { return m_grades; }
    // The values as shown; false (and the refusal shown) when a number field does not read as one.
    bool collect(settings::SettingsForm *form);
    void accept() override;

    // The rule for the colour-from date: a complete solar date.
    static bool isCompleteDateText(const QString &text);

signals:
    void saved();

private:
    QWidget *generalPage();
    QWidget *institutePage();
    QWidget *gradePage(const QString &prefix);
    QWidget *reportsPage();
    QWidget *remindersPage();
    void showForm(const settings::SettingsForm &form);
    void recomputeGrade(const QString &prefix);
    void chooseFolder(const QString &name);
    void chooseEditor();
    void chooseReminderProgram();

    Prompter &m_prompter;
    QTabWidget *m_pages = nullptr;
    QTabWidget *m_grades = nullptr;
    QHash<QString, QWidget *> m_fields;
    settings::SettingsForm m_loaded;
};
