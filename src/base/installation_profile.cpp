/*
 * Reads and writes the installation's profile file in the installation folder and turns its
 * connect strings into ServerConnection parts. load() splits the file into lines, keeps only the
 * known keys of the Installation section and refuses the whole file at the first malformed line.
 * save() rewrites the file, replacing known key lines and copying every other line byte for byte.
 * mainServer() and archiveServer() parse the stored strings and put the database password in for
 * the token. One profile is held process-wide for current().
 */
#include "installation_profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QByteArrayList>
#include <QStringList>

namespace {
InstallationProfile g_current;

const QString kSection = QStringLiteral("Installation");
const QString kPasswordToken = QStringLiteral("[pw]");

// The order of Key must match kKeys here and the values and members arrays in load() and save();
// KeyCount sizes all of them.
enum Key { ConnectString, ArchiveConnectString, DatabasePassword, DatabaseName, BackupDeviceName, InstituteName,
           DatabaseModeKey, KeyCount };
const QString kKeys[KeyCount] = {QStringLiteral("ConnectString"),    QStringLiteral("ArchiveConnectString"),
                                 QStringLiteral("DatabasePassword"), QStringLiteral("DatabaseName"),
                                 QStringLiteral("BackupDeviceName"), QStringLiteral("InstituteName"),
                                 QStringLiteral("DatabaseMode")};

int keyIndex(const QString &key)
{
    // Case-insensitive; -1 marks a key that load() skips and save() copies unchanged.
    for (int k = 0; k < KeyCount; ++k)
        if (key.compare(kKeys[k], Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// One line of the file as its text; bad when its bytes are not UTF-8.
struct FileLine {
    QByteArray bytes; // as in the file, without its end of line
    QString text;
    bool bad = false;
};

struct FileLines {
    QList<FileLine> lines;
    bool crlf = false; // the file's lines end in CR LF
};

// Drops a leading UTF-8 byte order mark and the empty piece after a final newline, takes the line
// ending from the first line only, and strips a CR from every line.
FileLines splitLines(QByteArray data)
{
    FileLines out;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QList<QByteArray> raw = data.split('\n');
    if (!raw.isEmpty() && raw.last().isEmpty())
        raw.removeLast(); // the end of the last line
    out.crlf = !raw.isEmpty() && raw.first().endsWith('\r');
    for (QByteArray &bytes : raw) {
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A fresh decoder per line, so a bad byte sequence marks only its own line.
        QStringDecoder utf8(QStringDecoder::Utf8);
        FileLine line;
        line.bytes = bytes;
        line.text = utf8(bytes);
        line.bad = utf8.hasError();
        out.lines << line;
    }
    return out;
}

bool isComment(const QString &trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The section a "[Name]" line opens, or a null string for any other line.
QString sectionOf(const QString &trimmed)
{
    // Example: "[ Installation ]" gives Installation, with the blanks inside the brackets dropped.
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return {};
}

// The value as written after "=": whole, or between double quotes. False with the reason when a
// quoted value does not end where its line does.
bool readValue(const QString &written, QString *value, QString *why)
{
    const QString raw = written.trimmed();
    if (!raw.startsWith(QLatin1Char('"'))) {
        *value = raw;
        return true;
    }
    QString out;
    // Example: "a \"b\" c" in quotes gives a "b" c; a backslash before any other character stays,
    // so "C:\dir" gives C:\dir. An unquoted value keeps its quotes and backslashes as written.
    for (int i = 1; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('\\') && i + 1 < raw.size()
            && (raw.at(i + 1) == QLatin1Char('"') || raw.at(i + 1) == QLatin1Char('\\'))) {
            out += raw.at(++i);
        } else if (c == QLatin1Char('"')) {
            if (!raw.mid(i + 1).trimmed().isEmpty()) {
                *why = QStringLiteral("has text after its closing quote");
                return false;
            }
            *value = out;
            return true;
        } else {
            out += c;
        }
    }
    *why = QStringLiteral("has a quote left open");
    return false;
}

// The value as save() writes it: whole when it reads back so, else quoted.
bool writtenValue(const QString &value, QString *out)
{
    // A line break cannot be kept in a one-line value, so save() fails on it.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return false;
    // Quoted only when bare text would read back differently: blanks at an end or a leading quote.
    // Escaping backslash and quote lets readValue() return the value unchanged.
    if (value == value.trimmed() && !value.startsWith(QLatin1Char('"'))) {
        *out = value;
        return true;
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    *out = QLatin1Char('"') + quoted + QLatin1Char('"');
    return true;
}

QString withPassword(QString value, const QString &password)
{
    return value.replace(kPasswordToken, password);
}

// A braced value of a connect string from position i (at "{"): up to the "}" not doubled.
QString bracedValue(const QString &s, int *i)
{
    // Example: from "{a;b}}c};x" it returns a;b}c and leaves i just past the closing brace; with
    // no closing brace it takes the rest, and i ends at the string's size.
    QString out;
    int j = *i + 1;
    for (; j < s.size(); ++j) {
        if (s.at(j) == QLatin1Char('}')) {
            if (j + 1 < s.size() && s.at(j + 1) == QLatin1Char('}')) {
                out += QLatin1Char('}');
                ++j;
                continue;
            }
            ++j;
            break;
        }
        out += s.at(j);
    }
    *i = j;
    return out;
}
} // namespace

ServerConnection parseConnectString(const QString &connect)
{
    ServerConnection p;
    int i = 0;
    const int n = connect.size();
    while (i < n) {
        const int eq = connect.indexOf(QLatin1Char('='), i);
        const int semi = connect.indexOf(QLatin1Char(';'), i);
        // Example: in "ODBC;DSN=X", "ODBC" has its ";" before any "=", so it is skipped; a last
        // part with no "=" ends the loop.
        if (eq < 0 || (semi >= 0 && semi < eq)) { // a part without a value ("ODBC")
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        // Keys are compared in lower case; an unknown key is read past and dropped, and a key
        // given twice keeps its last value.
        const QString key = connect.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && connect.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && connect.at(i) == QLatin1Char('{')) {
            value = bracedValue(connect, &i);
            // Text between the closing brace and the next ";" is dropped.
            const int end = connect.indexOf(QLatin1Char(';'), i);
            i = end < 0 ? n : end + 1;
        } else {
            const int end = connect.indexOf(QLatin1Char(';'), i);
            value = connect.mid(i, (end < 0 ? n : end) - i);
            i = end < 0 ? n : end + 1;
            // Blanks around a password are kept as part of it; other values are trimmed.
            if (key != QLatin1String("pwd") && key != QLatin1String("password"))
                value = value.trimmed();
        }
        // A port that is not a number becomes 0 through toInt().
        if (key == QLatin1String("dsn"))
            p.dsn = value;
        else if (key == QLatin1String("host") || key == QLatin1String("server"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.toInt();
        else if (key == QLatin1String("dbname") || key == QLatin1String("database"))
            p.dbname = value;
        else if (key == QLatin1String("uid") || key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("pwd") || key == QLatin1String("password"))
            p.password = value;
    }
    return p;
}

InstallationProfile InstallationProfile::load(const QString &installFolder, bool *ok)
{
    InstallationProfile p;
    if (ok)
        *ok = false;
    QFile file(QDir(installFolder).filePath(QString::fromLatin1(kFileName)));
    // A missing file leaves the defaults with ok false and problem empty, which tells it apart
    // from an unreadable file.
    if (!file.exists())
        return p;
    if (!file.open(QIODevice::ReadOnly)) {
        p.problem = QStringLiteral("%1 cannot be read: %2").arg(QString::fromLatin1(kFileName), file.errorString());
        return p;
    }
    const FileLines lines = splitLines(file.readAll());
    // Sets problem with a one-based line number; the string fields keep their defaults, since
    // values are copied in only after the loop.
    auto refuse = [&](int line, const QString &what) {
        p.problem = QStringLiteral("%1, line %2: %3").arg(QString::fromLatin1(kFileName)).arg(line + 1).arg(what);
        return p;
    };
    QString values[KeyCount];
    bool given[KeyCount] = {};
    // Lines before any header or under another section are skipped; only an Installation header,
    // in any case, turns reading on.
    bool inSection = false;
    for (int l = 0; l < lines.lines.size(); ++l) {
        const QString trimmed = lines.lines[l].text.trimmed();
        if (isComment(trimmed))
            continue;
        const QString section = sectionOf(trimmed);
        if (!section.isNull()) {
            inSection = section.compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // Refused when the line has no "=" or begins with one, since then there is no key.
        if (eq <= 0)
            return refuse(l, QStringLiteral("\"%1\" is not a line of the form Key=value").arg(trimmed.left(40)));
        const int k = keyIndex(trimmed.left(eq).trimmed());
        // Unknown keys are skipped before the duplicate and UTF-8 checks, so they may repeat or
        // hold any bytes.
        if (k < 0)
            continue; // a key of another version of the program
        if (given[k])
            return refuse(l, QStringLiteral("%1 is given twice").arg(kKeys[k]));
        if (lines.lines[l].bad)
            return refuse(l, QStringLiteral("the value of %1 is not UTF-8 text").arg(kKeys[k]));
        QString why;
        if (!readValue(trimmed.mid(eq + 1), &values[k], &why))
            return refuse(l, QStringLiteral("the value of %1 %2").arg(kKeys[k], why));
        given[k] = true;
        // The mode is read by name in any case or by its enum number, 4 or 8; an empty value means
        // SingleUser.
        if (k == DatabaseModeKey) {
            const QString &mode = values[k];
            if (mode.compare(QStringLiteral("Network"), Qt::CaseInsensitive) == 0 || mode == QStringLiteral("4"))
                p.databaseMode = DatabaseMode::Network;
            else if (mode.isEmpty() || mode.compare(QStringLiteral("SingleUser"), Qt::CaseInsensitive) == 0
                     || mode == QStringLiteral("8"))
                p.databaseMode = DatabaseMode::SingleUser;
            else
                return refuse(l, QStringLiteral("the value of DatabaseMode is neither SingleUser nor Network"));
        }
    }
    // The mode has no string member, so its slot is nullptr; it was already set in the loop. Only
    // keys present in the file replace their defaults.
    QString *const members[KeyCount] = {&p.connectString,    &p.archiveConnectString, &p.databasePassword,
                                        &p.databaseName,     &p.backupDeviceName,     &p.instituteName,
                                        nullptr};
    for (int k = 0; k < KeyCount; ++k)
        if (given[k] && members[k])
            *members[k] = values[k];
    if (ok)
        *ok = true;
    return p;
}

bool InstallationProfile::save(const QString &installFolder) const
{
    const QString path = QDir(installFolder).filePath(QString::fromLatin1(kFileName));
    FileLines file;
    {
        QFile in(path);
        if (in.exists()) {
            // An existing file that cannot be read fails the save before anything is written; a
            // missing one starts from no lines.
            if (!in.open(QIODevice::ReadOnly))
                return false;
            file = splitLines(in.readAll());
        }
    }
    const QString values[KeyCount] = {connectString,
                                      archiveConnectString,
                                      databasePassword,
                                      databaseName,
                                      backupDeviceName,
                                      instituteName,
                                      databaseMode == DatabaseMode::Network ? QStringLiteral("Network")
                                                                            : QStringLiteral("SingleUser")};
    QByteArray lineOf[KeyCount];
    for (int k = 0; k < KeyCount; ++k) {
        QString written;
        if (!writtenValue(values[k], &written))
            return false;
        lineOf[k] = (kKeys[k] + QLatin1Char('=') + written).toUtf8();
    }
    // The keys found in the section are rewritten where they stand; the others follow the
    // section's last key. Every other line is written back byte for byte.
    QByteArrayList out;
    bool done[KeyCount] = {};
    bool inSection = false;
    // An index in out just after the section's header or its last non-comment line, so comments
    // and blank lines closing the section stay below the inserted keys.
    int sectionEnd = -1; // where missing keys go
    for (const FileLine &line : file.lines) {
        const QString trimmed = line.text.trimmed();
        const QString section = sectionOf(trimmed);
        if (!section.isNull()) {
            inSection = section.compare(kSection, Qt::CaseInsensitive) == 0;
            out << line.bytes;
            if (inSection)
                sectionEnd = out.size();
            continue;
        }
        const int eq = trimmed.indexOf(QLatin1Char('='));
        // Each known key line in the section is replaced by its fresh line, even when the key is
        // repeated; the same key in another section is copied unchanged.
        const int k = inSection && !isComment(trimmed) && eq > 0 ? keyIndex(trimmed.left(eq).trimmed()) : -1;
        if (k >= 0) {
            out << lineOf[k];
            done[k] = true;
        } else {
            out << line.bytes;
        }
        if (inSection && !isComment(trimmed))
            sectionEnd = out.size();
    }
    // With no Installation section, the file gains one at its end, holding every key.
    if (sectionEnd < 0) {
        out << (QLatin1Char('[') + kSection + QLatin1Char(']')).toUtf8();
        sectionEnd = out.size();
    }
    QByteArrayList missing;
    // An empty archive connect string is not added when absent, so the next load keeps deriving
    // it; a line already present is rewritten empty.
    for (int k = 0; k < KeyCount; ++k)
        if (!done[k] && !(k == ArchiveConnectString && archiveConnectString.isEmpty()))
            missing << lineOf[k];
    for (int i = 0; i < missing.size(); ++i)
        out.insert(sectionEnd + i, missing.at(i));
    // The file keeps its line ending, a new file gets LF, and the last line ends with one.
    const QByteArray eol = file.crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QSaveFile save(path);
    // QSaveFile writes a temporary file and replaces the old one only on commit(), so a failed
    // write leaves the old file as it was.
    return save.open(QIODevice::WriteOnly) && save.write(out.join(eol) + eol) >= 0 && save.commit();
}

ServerConnection InstallationProfile::mainServer() const
{
    ServerConnection c = parseConnectString(connectString);
    c.password = withPassword(c.password, databasePassword);
    return c;
}

ServerConnection InstallationProfile::archiveServer() const
{
    if (!archiveConnectString.isEmpty()) {
        ServerConnection c = parseConnectString(archiveConnectString);
        c.password = withPassword(c.password, databasePassword);
        return c;
    }
    // The archive uses the same server, user and password as the main database: the main
    // database's data source name for the archive, or a database named beside it, NAME_archive.
    ServerConnection c = mainServer();
    // Example: with no archive string and main database school, the archive is school_archive on
    // the same host and user; the main data source name is swapped for the archive's, and any
    // other is kept.
    if (c.dsn.compare(QStringLiteral("DB10_MNXZVD"), Qt::CaseInsensitive) == 0)
        c.dsn = QStringLiteral("DB10_ARCHZVD");
    if (!c.dbname.isEmpty())
        c.dbname += QStringLiteral("_archive");
    return c;
}

const InstallationProfile &InstallationProfile::current()
{
    return g_current;
}

void InstallationProfile::setCurrent(const InstallationProfile &profile)
{
    g_current = profile;
}
