#pragma once
#include <QDialog>
#include <functional>

class CHolydaysSet;
class Prompter;
class QComboBox;
class QTableWidget;
class QToolButton;

// "تقویم": the holidays of a year (or of all years), with add, delete and the reading of a
// calendar update file.
class HolidayDialog : public QDialog
{
    Q_OBJECT
public:
    struct NewHoliday {
        bool confirmed = false;
        int date = 0;
        int type = 0;
    };
    // Asks for a new holiday (the add dialog by default).
    using AddAsker = std::function<NewHoliday(QWidget *parent)>;
    // Asks for a calendar update file (a file-open dialog by default); empty: cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;

    HolidayDialog(CHolydaysSet &holidays, Prompter &prompter, QWidget *parent = nullptr);

    void setAddAsker(AddAsker asker) { m_askAdd = std::move(asker); }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    QComboBox *yearList() const { return m_years; }
    QTableWidget *grid() const { return m_grid; }
    // The year shown (0: all years).
    int shownYear() const;

    void refresh();
    void addHoliday();
    void deleteHoliday();
    void readUpdateFile();

private:
    CHolydaysSet &m_set;
    Prompter &m_prompter;
    QComboBox *m_years = nullptr;
    QTableWidget *m_grid = nullptr;
    AddAsker m_askAdd;
    FileChooser m_chooseFile;
};
