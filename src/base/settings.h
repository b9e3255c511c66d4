#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The catalogue of per-user settings: every value name with its subkey, type and default. A
// missing value means its default (0, empty text, or the default given here); nothing is written
// until something sets the value.
namespace settings {

// Dword: a flag or a small number, kept as a 32-bit value. Money: an amount of rials, kept as a
// 64-bit value. Text: a string.
enum class Kind { Dword, Money, Text };

struct Value {
    QString name;
    QString subkey; // RegistryKey subkey, e.g. "\\Setting"
    Kind kind;
    QString defaultText; // for texts
    int defaultNumber = 0;
};

// Every value the program keeps under its key (and the browser font size).
const std::vector<Value> &catalogue();
const Value *find(const QString &name);

// Licence-grade prefixes ("" for grade 3, "P2", "P1", "MO", "V", "VSW", "VW", "VHW") and the
// eight suffixes of the price and course values of each grade.
const QStringList &gradePrefixes();
const QStringList &gradeSuffixes();

// Reads a value of the catalogue, falling back to its default. Numbers come as 64-bit values:
// amounts of money are never cut to 32 bits.
qint64 number(const QString &name);
QString text(const QString &name);
bool flag(const QString &name);
// Writes a value of the catalogue under its own subkey. A Dword value outside the 32-bit range is
// refused (false, nothing written).
bool setNumber(const QString &name, qint64 value);
bool setText(const QString &name, const QString &value);

// The values the main view keeps a copy of, loaded at start and after the settings dialog.
struct HubSettings {
    qint64 melkiAmount = 0;
    qint64 tabloyeeAmount = 0;
    qint64 excHourPrice = 0;
    qint64 b2ExcHourPrice = 0;
    QString studentPhotoPath;
    int autoLogOffTime = 0;
    qint64 theoTotalPrice = 0;
    qint64 b2TheoTotalPrice = 0;
    bool allowTS = false;
    QString virayeshgarPath;
    bool theoryDebitWarning = false;
    int lateUpdateDate = 0;
    int defSessionCount = 0;
};
HubSettings loadHubSettings();

} // namespace settings
