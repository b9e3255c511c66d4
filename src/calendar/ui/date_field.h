#pragma once
#include "calendar/solar_date.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// A masked date field ("____/__/__") with the button that opens the month calendar. Its text is
// read with SolarDate::ParseText.
class DateField : public QWidget
{
    Q_OBJECT
public:
    // Opens a calendar at the given text and returns the picked date text (empty: no choice).
    using CalendarOpener = std::function<QString(QWidget *parent, const QString &text)>;

    explicit DateField(QWidget *parent = nullptr);

    // The text as shown, with "_" in the positions not typed ("1394/05/12", "____/__/__").
    QString text() const;
    void setText(const QString &text);
    SolarDate::Parsed parsed() const { return SolarDate::ParseText(text()); }
    // The date value when the text parses (0 for an empty field or a text that does not).
    int value() const;
    // Shows a date value; 0 empties the field.
    void setValue(int value);
    void clear();

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *calendarButton() const { return m_button; }
    // Replaces the month calendar (tests use it to stand in for the modal dialog).
    void setCalendarOpener(CalendarOpener opener) { m_opener = std::move(opener); }

    void openCalendar();

signals:
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    CalendarOpener m_opener;
};

// A masked time field: "__:__" (hours and minutes) or "__:__:__" (with seconds).
class TimeField : public QWidget
{
    Q_OBJECT
public:
    enum Form { Short, Long };
    explicit TimeField(Form form = Short, QWidget *parent = nullptr);

    Form form() const { return m_form; }
    QString text() const;
    void setText(const QString &text);
    // The time in the field's form (hhmm or hhmmss); false when the text is not a time of day.
    bool value(int *time) const;
    void setValue(int time);
    void clear();
    QLineEdit *lineEdit() const { return m_edit; }

signals:
    void textChanged(const QString &text);

private:
    Form m_form;
    QLineEdit *m_edit = nullptr;
};
