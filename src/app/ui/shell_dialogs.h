#pragma once
#include <QDialog>

class QPlainTextEdit;

// "درباره ولمورا": the program's name, the institute, the version and its release date.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

// "یادداشتهای مهم": the school's important notes (the ImportantNote setting), saved on OK.
class NotesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NotesDialog(QWidget *parent = nullptr);
    QPlainTextEdit *editor() const { return m_text; }
    void accept() override;

private:
    QPlainTextEdit *m_text;
};
