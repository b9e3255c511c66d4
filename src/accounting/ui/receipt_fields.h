#pragma once

class Database;
class DateField;
class Prompter;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TimeField;

// The fields every receipt window shares, made once here.
namespace accounting {

// Date (today), time of day (now), the amount in rials with its toman text beside it.
struct AmountFields {
    DateField *date = nullptr;
    TimeField *time = nullptr;
    QLineEdit *amount = nullptr;
    QLabel *amountText = nullptr;
    QHBoxLayout *amountRow = nullptr; // the amount and its text, for the form
};
AmountFields makeAmountFields(QWidget *owner);

// The description line and the button that offers the predefined sentences.
QHBoxLayout *makeDescriptionRow(QWidget *owner, Database &db, Prompter &prompter, QLineEdit *&description);

} // namespace accounting
