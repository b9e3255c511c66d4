#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The catalogue of per-user settings: every value name with its subkey, type and default. A
// missing value means its default (0, empty text, or the default given here); nothing is written
// until something sets the value.
namespace settings {

enum class Kind { Dword, Text };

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

// Reads a value of the catalogue, falling back to its default.
int number(const QString &name);
QString text(const QString &name);
bool flag(const QString &name);
// Writes a value of the catalogue under its own subkey.
bool setNumber(const QString &name, int value);
bool setText(const QString &name, const QString &value);

// The values the main view keeps a copy of, loaded at start and after the settings dialog.
struct HubSettings {
    int melkiAmount = 0;
    int tabloyeeAmount = 0;
    int excHourPrice = 0;
    int b2ExcHourPrice = 0;
    QString studentPhotoPath;
    int autoLogOffTime = 0;
    int theoTotalPrice = 0;
    int b2TheoTotalPrice = 0;
    bool allowTS = false;
    QString virayeshgarPath;
    bool theoryDebitWarning = false;
    int lateUpdateDate = 0;
    int defSessionCount = 0;
};
HubSettings loadHubSettings();

} // namespace settings
