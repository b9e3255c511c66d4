// The calendars: our writer's folding and escaping, and whole calendars read back with libical
// (times across Tehran's daylight-saving changes of 1399, UIDs, cancelled events, hostile names).
#include "outreach_school.h"

#include "base/clock.h"
#include "outreach/calendar_export.h"
#include "outreach/ical_writer.h"
#include "support/temp_database.h"

#include <QDateTime>
#include <QMap>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <memory>

using namespace outreach;
using namespace outreach_school;

namespace {

// Every physical line of a calendar: ended by CRLF, at most 75 octets, whole UTF-8 characters.
void expectWellFormedLines(const QByteArray &text)
{
    // Dropping the final CRLF before splitting on '\n' leaves every piece ending in '\r' except
    // the last. For example, "A\r\nB\r\n" becomes "A\r\nB", which splits into "A\r" and "B".
    ASSERT_TRUE(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.left(text.size() - 2).split('\n');
    for (const QByteArray &raw : lines) {
        SCOPED_TRACE(raw.toStdString());
        const QByteArray line = raw.endsWith('\r') ? raw.left(raw.size() - 1) : raw;
        // The last piece lost its CR together with the final CRLF, so it alone may end without
        // one.
        EXPECT_TRUE(raw.endsWith('\r') || &raw == &lines.last()) << "a line without CR";
        EXPECT_LE(line.size(), 75);
        EXPECT_FALSE(line.contains('\r'));
        // A fresh stateless decoder per line means a multibyte character cut by a fold shows up as
        // an error in that line, not as bytes carried into the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        EXPECT_FALSE(utf8.hasError()) << "a character split by a fold";
        Q_UNUSED(decoded);
    }
}

// Removes CRLF followed by one space, the fold marker, so the result can be compared with the line
// before folding.
QString unfold(const QByteArray &text)
{
    return QString::fromUtf8(QByteArray(text).replace("\r\n ", ""));
}

// Start and end are seconds since the epoch in UTC; -1 means the time's zone was not resolved.
struct Parsed {
    QString uid, summary, description;
    qint64 startUtc = 0, endUtc = 0;
    bool cancelled = false;
};

// Reads the events with libical; its own count of errors must be 0.
QMap<QString, Parsed> parseWithLibical(const QByteArray &text, int *errors = nullptr)
{
    // Keyed by UID, so two events sharing a UID would collapse into one and change the counts the
    // tests check.
    QMap<QString, Parsed> out;
    icalcomponent *cal = icalparser_parse_string(text.constData());
    // A failed parse returns an empty map and leaves *errors unchanged, so callers that start it
    // at -1 see the failure.
    if (!cal)
        return out;
    if (errors)
        *errors = icalcomponent_count_errors(cal);
    for (icalcomponent *ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        Parsed p;
        p.uid = QString::fromUtf8(icalcomponent_get_uid(ev));
        p.summary = QString::fromUtf8(icalcomponent_get_summary(ev));
        p.description = QString::fromUtf8(icalcomponent_get_description(ev));
        const icaltimetype start = icalcomponent_get_dtstart(ev);
        const icaltimetype end = icalcomponent_get_dtend(ev);
        // A time whose TZID was not resolved has no zone: it would read as UTC and fail below.
        p.startUtc = start.zone ? icaltime_as_timet_with_zone(start, start.zone) : -1;
        p.endUtc = end.zone ? icaltime_as_timet_with_zone(end, end.zone) : -1;
        p.cancelled = icalcomponent_get_status(ev) == ICAL_STATUS_CANCELLED;
        out.insert(p.uid, p);
    }
    icalcomponent_free(cal);
    return out;
}

qint64 utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

// A CR LF pair becomes a single \n escape. A literal backslash followed by n gets its backslash
// doubled, so it cannot be read back as a newline.
TEST(IcalWriter, EscapesTextValues)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain", "plain"},
        {"a,b", "a\\,b"},
        {"a;b", "a\\;b"},
        {"back\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines"},
        {"crlf\r\nend", "crlf\\nend"},
        {"\\n is not a newline", "\\\\n is not a newline"},
        {"=HYPERLINK(\"x\";\"y\")", "=HYPERLINK(\"x\"\\;\"y\")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ical::escapeText(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST(IcalWriter, FoldsAt75OctetsWithoutSplittingACharacter)
{
    const QString persian = QStringLiteral("DESCRIPTION:") + QString(QStringLiteral("آموزش عملی رانندگی ")).repeated(20);
    const QString latin = QStringLiteral("SUMMARY:") + QString(200, QLatin1Char('x'));
    // The repeated group mixes characters of different widths, so the 75-octet limit falls inside
    // multibyte characters at varying offsets.
    const QString mixed = QStringLiteral("X:") + QString(QStringLiteral("a😀ب")).repeated(40); // 1, 4 and 2 octets
    for (const QString &line : {persian, latin, mixed, QStringLiteral("SHORT:1")}) {
        SCOPED_TRACE(line.left(20).toStdString());
        const QByteArray folded = ical::foldLine(line);
        expectWellFormedLines(folded);
        // Unfolding must give back the input plus one CRLF, so foldLine adds only "CRLF space"
        // inside the line and one terminator at its end.
        EXPECT_EQ(unfold(folded), line + QStringLiteral("\r\n"));
    }
    // A line of exactly 75 octets stays whole; one more folds.
    EXPECT_EQ(ical::foldLine(QString(75, QLatin1Char('a'))).count("\r\n"), 1);
    EXPECT_EQ(ical::foldLine(QString(76, QLatin1Char('a'))).count("\r\n"), 2);
}

class CalendarTest : public ::testing::TestWithParam<Backend>
{
protected:
    // Members are built in declaration order, so the clock exists before guard takes it and
    // outlives it.
    FixedClock clock{QDate(2026, 12, 12), QTime(10, 0)};
    ClockOverride guard{clock};

    // Educator 7's sessions around Tehran's daylight-saving changes of 1399: it began on
    // 1399/01/02 (2020-03-21) and ended on 1399/06/31 (2020-09-21).
    void writeSchool(Database &db)
    {
        addEducator(db, 7, QStringLiteral("رضا"), QStringLiteral("کاظمی"), QStringLiteral("پراید"));
        addEducator(db, 8, QStringLiteral("علی"), QStringLiteral("دیگری"));
        addStudent(db, 1001, hostileName, QStringLiteral("خانواده"), QStringLiteral("09120000001"));
        addStudent(db, 1002, QStringLiteral("مریم"), QStringLiteral("احمدی"), QStringLiteral("09120000002"));
        // keys keeps each session's row key, which the tests later find inside the event UIDs.
        keys["before"] = addSession(db, 1, 7, 1001, 13990101, 1000, 1200);
        keys["after"] = addSession(db, 2, 7, 1002, 13990103, 1000, 1200);
        keys["lastDst"] = addSession(db, 3, 7, 1001, 13990630, 1000, 1200);
        keys["afterEnd"] = addSession(db, 4, 7, 1002, 13990631, 1000, 1200);
        // Inactive with a cancelled code, yet still expected as an event, marked cancelled.
        keys["cancelled"] = addSession(db, 5, 7, 1002, 13990103, 1400, 1600, sessions::CancelledByStudent, false);
        // Not events: a row replaced in its slot, a blocked slot, another educator's session.
        addSession(db, 6, 7, 1001, 13990103, 1400, 1600, sessions::Booked, false);
        addSession(db, 7, 7, 0, 13990104, 800, 1000, sessions::TimeRestriction);
        addSession(db, 8, 8, 1001, 13990104, 800, 1000);
    }

    // Zero for from and to gives every session of the owner, as the student test shows with three
    // events.
    QByteArray exportOf(Database &db, CalendarOwner owner, int id, int from = 0, int to = 0)
    {
        QByteArray text;
        CalendarRequest r;
        r.owner = owner;
        r.id = id;
        r.from = from;
        r.to = to;
        EXPECT_TRUE(exportCalendar(db, r, &text)) << db.lastError().toStdString();
        return text;
    }

    // Mixes the characters text escaping must handle (comma, semicolon, backslash, newline) with a
    // leading '=' and double quotes.
    const QString hostileName = QStringLiteral("=x, y; z\\ \"a b\"\nنام");
    QMap<QString, qint64> keys;
};

TEST_P(CalendarTest, TimesAcrossTehransDaylightSavingChangesAreRightInUtc)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QByteArray text = exportOf(tdb.db(), CalendarOwner::Educator, 7);
    expectWellFormedLines(text);
    // Once as written, once with the zone renamed so that libical can only use our VTIMEZONE.
    for (const QByteArray &variant : {text, QByteArray(text).replace("Asia/Tehran", "Zorvand-Test/Zone")}) {
        int errors = -1;
        const QMap<QString, Parsed> events = parseWithLibical(variant, &errors);
        EXPECT_EQ(errors, 0);
        ASSERT_EQ(events.size(), 5);
        QMap<qint64, Parsed> byKey;
        for (const Parsed &p : events)
            byKey.insert(p.uid.section(QLatin1Char('-'), 2, 2).section(QLatin1Char('@'), 0, 0).toLongLong(), p);
        const struct {
            const char *name;
            qint64 start, end;
            bool cancelled;
        } want[] = {
            {"before", utc(2020, 3, 20, 6, 30), utc(2020, 3, 20, 8, 30), false},    // +03:30
            {"after", utc(2020, 3, 22, 5, 30), utc(2020, 3, 22, 7, 30), false},     // +04:30
            {"lastDst", utc(2020, 9, 20, 5, 30), utc(2020, 9, 20, 7, 30), false},   // +04:30
            {"afterEnd", utc(2020, 9, 21, 6, 30), utc(2020, 9, 21, 8, 30), false},  // +03:30
            {"cancelled", utc(2020, 3, 22, 9, 30), utc(2020, 3, 22, 11, 30), true},
        };
        for (const auto &w : want) {
            SCOPED_TRACE(w.name);
            ASSERT_TRUE(byKey.contains(keys.value(QLatin1String(w.name))));
            const Parsed &p = byKey.value(keys.value(QLatin1String(w.name)));
            EXPECT_EQ(p.startUtc, w.start);
            EXPECT_EQ(p.endUtc, w.end);
            EXPECT_EQ(p.cancelled, w.cancelled);
        }
    }
}

TEST_P(CalendarTest, UidsStayTheSameOnTheNextExportAndFromAnotherWorkstation)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QMap<QString, Parsed> first = parseWithLibical(exportOf(tdb.db(), CalendarOwner::Educator, 7));
    ASSERT_EQ(first.size(), 5);
    // The lesson after the change is cancelled meanwhile; another workstation exports a day later.
    ASSERT_TRUE(tdb.db().exec(QStringLiteral("UPDATE tTimeSheet SET TransactID = ?, Active = 0 WHERE zkey = ?"),
                              {int(sessions::CancelledBySchool), keys.value(QStringLiteral("after"))}));
    // A later clock and a new connection show that UIDs depend on neither the export time nor the
    // connection.
    clock.setDate(QDate(2026, 12, 13));
    std::unique_ptr<Database> other = tdb.connectAgain();
    ASSERT_TRUE(other);
    const QMap<QString, Parsed> second = parseWithLibical(exportOf(*other, CalendarOwner::Educator, 7));
    // Identical UID sets, and two cancelled events: session 5 and the lesson just cancelled, which
    // stays in the calendar instead of vanishing.
    EXPECT_EQ(second.keys(), first.keys());
    int cancelled = 0;
    for (const Parsed &p : second)
        cancelled += p.cancelled;
    EXPECT_EQ(cancelled, 2);
    // Each UID names its session's key and one school.
    QSet<QString> schools;
    for (const QString &uid : first.keys())
        schools.insert(uid.section(QLatin1Char('@'), 1));
    EXPECT_EQ(schools.size(), 1);
    EXPECT_FALSE(schools.values().first().isEmpty());
}

// Student 1001 has two sessions with educator 7, so exactly two summaries end with the full name.
// Their descriptions must also carry the name and educator 7's car model.
TEST_P(CalendarTest, HostileNamesComeBackAsTheSameText)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QString full = hostileName + QStringLiteral(" خانواده");
    const QMap<QString, Parsed> educator = parseWithLibical(exportOf(tdb.db(), CalendarOwner::Educator, 7));
    int named = 0;
    for (const Parsed &p : educator) {
        if (p.summary.endsWith(full)) {
            ++named;
            EXPECT_TRUE(p.description.contains(full)) << p.description.toStdString();
            EXPECT_TRUE(p.description.contains(QStringLiteral("پراید")));
        }
    }
    EXPECT_EQ(named, 2);
}

// Student 1001 has sessions 1 and 3 with educator 7 and session 8 with educator 8. Session 6 is
// inactive and is left out.
TEST_P(CalendarTest, AStudentsCalendarHoldsHisSessionsWithEveryEducatorInTheRange)
{
    ZV_OPEN_TEMP_DB(tdb, GetParam());
    writeSchool(tdb.db());
    const QMap<QString, Parsed> all = parseWithLibical(exportOf(tdb.db(), CalendarOwner::Student, 1001));
    EXPECT_EQ(all.size(), 3); // 1399/01/01 and 1399/06/30 with educator 7, 1399/01/04 with educator 8
    const QMap<QString, Parsed> spring =
        parseWithLibical(exportOf(tdb.db(), CalendarOwner::Student, 1001, 13990101, 13990131));
    EXPECT_EQ(spring.size(), 2);
    for (const Parsed &p : spring)
        EXPECT_LT(p.startUtc, utc(2020, 4, 20, 0, 0));
    // An empty calendar is still a calendar.
    int errors = -1;
    // Student 4242 has no row, yet the export still succeeds and libical reads it with no errors.
    EXPECT_TRUE(parseWithLibical(exportOf(tdb.db(), CalendarOwner::Student, 4242), &errors).isEmpty());
    EXPECT_EQ(errors, 0);
}

// Every test runs once on each engine, and each instance is named after its backend.
INSTANTIATE_TEST_SUITE_P(Engines, CalendarTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &info) { return backendName(info.param).toStdString(); });
