#pragma once
#include <QString>
#include <QVector>

class Database;
class Prompter;

// The phone book (tPhoneBook): names with three numbers and an address.
namespace tools {

struct PhoneEntry {
    qint64 key = 0; // the row's hidden key: deletes act on exactly this row
    int id = 0;
    QString name;
    QString tel;
    QString necTel; // urgent number
    QString cellPhone;
    QString address;
};

// Longest texts the add dialog takes.
constexpr int kNameMax = 255;
constexpr int kTelMax = 12;
constexpr int kCellPhoneMax = 15;
constexpr int kAddressMax = 255;

// The entries sorted by name; with a search text, only the names that contain it (either
// spelling of yeh and kaf, the text bound as a parameter).
bool loadPhoneBook(Database &db, const QString &search, QVector<PhoneEntry> *out);

// Adds an entry (its ID from the phone book's counter). A text longer than its field is refused
// with a message naming the field, nothing written; 14000 when the row cannot be written.
bool addPhoneEntry(Database &db, Prompter &prompter, const PhoneEntry &entry);

// Asks 14100 ("اخطار"; "No" is the default) and deletes the entry shown, by its key, while it still
// has the name shown. True when it was deleted; every refusal is shown.
bool deletePhoneEntry(Database &db, Prompter &prompter, const PhoneEntry &shown);

} // namespace tools
