#pragma once
#include <QDialog>
#include <QVector>

#include "staff/document_expiry.h"

class Database;
class Prompter;
class QCheckBox;
class QLabel;
class QTableWidget;

namespace staff::ui {

// The educators' documents that run out within 30 days or have run out, one row each: the
// educator, the document, its end date and the days left, sortable by any column and printable.
// Opened over the main window at login (once a day unless asked again) and by its command.
class DocumentAlertsWindow : public QDialog
{
    Q_OBJECT
public:
    DocumentAlertsWindow(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    // Reads the list again; false (with the database message) when it cannot be read.
    bool fill();
    const QVector<DocumentAlert> &alerts() const { return m_alerts; }
    QTableWidget *grid() const { return m_grid; }
    QCheckBox *notAgainToday() const { return m_notAgain; }

    // At login: opens the window over parent when there is something to show and the user has
    // not put it away for today. Returns the window opened, or nullptr.
    static DocumentAlertsWindow *openAtLogin(Database &db, Prompter &prompter, QWidget *parent);

public slots:
    void print();

protected:
    void done(int result) override;

private:
    Database &m_db;
    Prompter &m_prompter;
    int m_today = 0;
    QVector<DocumentAlert> m_alerts;
    QLabel *m_heading = nullptr;
    QTableWidget *m_grid = nullptr;
    QCheckBox *m_notAgain = nullptr;
};

} // namespace staff::ui
