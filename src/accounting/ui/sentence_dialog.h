#pragma once
#include <QDialog>

class Database;
class Prompter;
class QLineEdit;
class QTableWidget;

// "شرح": the twenty predefined sentences; a cell edited in place or the typed sentence put into
// the selected row is stored at once; OK returns the selected sentence.
class SentenceDialog : public QDialog
{
    Q_OBJECT
public:
    SentenceDialog(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }
    QLineEdit *sentenceEdit() const { return m_edit; }
    // The selected sentence (empty when none).
    QString sentence() const;

    // Opens the window; the chosen sentence, or an empty text when cancelled.
    static QString choose(Database &db, Prompter &prompter, QWidget *parent);

public slots:
    void putTypedSentence();

private:
    void store(int row, const QString &text);

    Database &m_db;
    Prompter &m_prompter;
    QTableWidget *m_table = nullptr;
    QLineEdit *m_edit = nullptr;
    bool m_loading = false;
};
