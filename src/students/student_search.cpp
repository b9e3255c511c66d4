#include "student_search.h"

#include "base/persian_text.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/dialect.h"
#include "student_classes.h"

#include <QHash>
#include <QSqlQuery>

namespace students {

namespace {

// The nine searched columns; numbers (the code) compare as text, names in either spelling.
enum class Kind { Number, Digits, Letters };
struct SearchColumn {
    const char *column;
    Kind kind;
};
constexpr SearchColumn kColumns[] = {
    {"ID", Kind::Number},          {"Name", Kind::Letters},      {"Family", Kind::Letters},
    {"Tel", Kind::Digits},         {"CellPhone", Kind::Digits},  {"IdentyNum", Kind::Digits},
    {"FatherName", Kind::Letters}, {"NationalID", Kind::Digits}, {"ZipCode", Kind::Digits},
};

// The first text after every text that begins with prefix, in code point order (its last
// character one higher); empty when the typed text is no plain prefix: the user's wildcards (% and
// _), Latin letters (matched without case) or a last character that has no next one.
QString prefixUpperBound(const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    for (const QChar c : prefix)
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || (c.unicode() < 0x80 && c.isLetter()))
            return {};
    const char16_t last = prefix.back().unicode();
    if (QChar::isSurrogate(last) || last >= 0xD7FF)
        return {};
    QString upper = prefix;
    upper.back() = QChar(char16_t(last + 1));
    return upper;
}

// "column LIKE ?" for typed text, and its pattern.
void addPart(const Dialect &dialect, const SearchColumn &c, const QString &typed, QStringList &parts,
             QVariantList &params)
{
    const QString column = QString::fromLatin1(c.column);
    switch (c.kind) {
    case Kind::Number:
        parts << dialect.asText(column) + QLatin1Char(' ') + dialect.like() + QStringLiteral(" ?");
        params << normalizeDigits(typed) + QLatin1Char('%');
        break;
    case Kind::Digits:
        parts << column + QLatin1Char(' ') + dialect.like() + QStringLiteral(" ?");
        params << normalizeDigits(typed) + QLatin1Char('%');
        break;
    case Kind::Letters: {
        // A plain prefix (no wildcard of the user's, no Latin letters, whose case LIKE ignores) is
        // a range on the searchable form, served by its index in either spelling.
        const QString prefix = normalizeText(typed);
        const QString upper = prefixUpperBound(prefix);
        if (!upper.isEmpty()) {
            const QString key = dialect.searchKey(column);
            parts << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(key);
            params << prefix << upper;
            break;
        }
        // Otherwise the plain column first, with "_" for the letters that have two spellings: a
        // cheap test that lets through only the rows worth comparing in either spelling.
        const QString pattern = prefix + QLatin1Char('%');
        QString loose = pattern;
        for (QChar c : {QChar(0x06CC), QChar(0x06A9)})
            loose.replace(c, QLatin1Char('_'));
        parts << QStringLiteral("(%1 %2 ? AND %3 %2 ?)").arg(column, dialect.like(), dialect.searchable(column));
        params << loose << pattern;
        break;
    }
    }
}

Condition joinOr(const QStringList &parts, const QVariantList &params)
{
    return {parts.join(QStringLiteral(" OR ")), params};
}

struct Sort {
    QString label;
    QString order;
};

const QVector<Sort> &quickSorts()
{
    static const QVector<Sort> s = {
        {QStringLiteral("کد"), QStringLiteral("ID DESC, Name, Family")},
        {QStringLiteral("تاریخ ثبت نام"), QStringLiteral("RegDate DESC, Name, Family")},
        {QStringLiteral("نام"), QStringLiteral("Name, Family, ID DESC")},
        {QStringLiteral("نام خانوادگی"), QStringLiteral("Family, Name, ID DESC")},
        {QStringLiteral("تلفن"), QStringLiteral("Tel, Name, Family")},
        {QStringLiteral("جنسیت"), QStringLiteral("Sex DESC, Name, Family")},
        {QStringLiteral("کد ملی"), QStringLiteral("NationalID, ID DESC, Name, Family")},
        {QStringLiteral("بدهکاری"), QStringLiteral("Debit DESC, Credit, ID DESC, Name, Family")},
        {QStringLiteral("بستانکاری"), QStringLiteral("Credit DESC, Debit, ID DESC, Name, Family")},
    };
    return s;
}

const QVector<Sort> &tableSorts()
{
    static const QVector<Sort> s = {
        {QStringLiteral("  تاریخ ثبت نام   "), QStringLiteral("RegDate DESC, ID DESC")},
        {QStringLiteral("  کد"), QStringLiteral("ID DESC, Family, Name")},
        {QStringLiteral("   نام"), QStringLiteral("Name, Family, ID DESC")},
        {QStringLiteral("  نام خانوادگی"), QStringLiteral("Family, Name, ID DESC")},
        {QStringLiteral("  تلفن"), QStringLiteral("Tel, Family, Name")},
        {QStringLiteral("  جنسیت"), QStringLiteral("Sex DESC, Family, Name")},
        {QStringLiteral("  کد ملی"), QStringLiteral("NationalID, ID DESC, Family, Name")},
        {QStringLiteral("  بدهکاری"), QStringLiteral("Debit DESC, Credit, ID DESC, Family, Name")},
        {QStringLiteral("  بستانکاری"), QStringLiteral("Credit DESC, Debit, ID DESC, Family, Name")},
    };
    return s;
}

QStringList labelsOf(const QVector<Sort> &sorts)
{
    QStringList out;
    for (const Sort &s : sorts)
        out << s.label;
    return out;
}

} // namespace

Condition quickSearchCondition(const Dialect &dialect, const SearchFields &f)
{
    const QString typed[] = {f.code,      f.name,       f.family,     f.tel,    f.cellPhone,
                             f.identyNum, f.fatherName, f.nationalId, f.zipCode};
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < 9; ++i)
        if (!typed[i].isEmpty())
            addPart(dialect, kColumns[i], typed[i], parts, params);
    if (parts.isEmpty())
        return {QStringLiteral("1 = 0"), {}};
    return joinOr(parts, params);
}

Condition textSearchCondition(const Dialect &dialect, const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList parts;
    QVariantList params;
    for (const SearchColumn &c : kColumns)
        addPart(dialect, c, text, parts, params);
    return joinOr(parts, params);
}

QStringList quickSearchSortLabels()
{
    return labelsOf(quickSorts());
}

QString quickSearchOrder(int index)
{
    if (index < 0 || index >= quickSorts().size())
        return quickSorts().first().order;
    return quickSorts().at(index).order;
}

QStringList viewLabels()
{
    return {QStringLiteral("  همه هنرجویان"),   QStringLiteral(" هنرجویان فعال"),
            QStringLiteral(" هنرجویان خانم"),   QStringLiteral(" هنرجویان آقا"),
            QStringLiteral(" هنرجویان بدهکار"), QStringLiteral(" هنرجویان بستانکار"),
            QStringLiteral("  هنرجویان غیر فعال"), QStringLiteral(" نمایش خاص"),
            QStringLiteral("  بازنشانی")};
}

QStringList tableSortLabels()
{
    return labelsOf(tableSorts());
}

QStringList periodLabels()
{
    return {QStringLiteral("همه"),     QStringLiteral("این ماه"),   QStringLiteral("ماه گذشته"),
            QStringLiteral("امسال"),   QStringLiteral("سال گذشته"), QStringLiteral("تاریخ تعیین شده")};
}

QString tableOrder(int index)
{
    if (index < 0 || index >= tableSorts().size())
        return tableSorts().first().order;
    return tableSorts().at(index).order;
}

bool periodRange(Period period, int today, int from, int to, int *outFrom, int *outTo)
{
    const int year = today / 10000;
    const int month = today / 100 % 100;
    DateRange r;
    switch (period) {
    case Period::All:
        return false;
    case Period::ThisMonth:
        r = DateRange::month(year, month);
        break;
    case Period::LastMonth:
        r = month == 1 ? DateRange::month(year - 1, 12) : DateRange::month(year, month - 1);
        break;
    case Period::ThisYear:
        r = DateRange::year(year);
        break;
    case Period::LastYear:
        r = DateRange::year(year - 1);
        break;
    case Period::Dates:
        if (from <= 0 && to <= 0)
            return false;
        r = DateRange::days(from > 0 ? from : 0, to > 0 ? to : 99999999);
        break;
    }
    *outFrom = r.first;
    *outTo = r.last;
    return true;
}

Condition tableCondition(const Dialect &dialect, const TableFilter &filter, int today)
{
    Condition out{QStringLiteral("ID > 0"), {}};
    auto add = [&out](const QString &part, const QVariantList &params = {}) {
        out.sql += QStringLiteral(" AND (") + part + QStringLiteral(")");
        out.params += params;
    };
    const Condition text = textSearchCondition(dialect, filter.text);
    if (!text.isEmpty())
        add(text.sql, text.params);
    switch (filter.view) {
    case View::Active:
    case View::Special:
        add(QStringLiteral("Active <> 0"));
        break;
    case View::Women:
        add(QStringLiteral("Sex = 0"));
        break;
    case View::Men:
        add(QStringLiteral("Sex <> 0"));
        break;
    case View::Debtors:
        add(QStringLiteral("Credit = 0 AND Debit > 0"));
        break;
    case View::Creditors:
        add(QStringLiteral("Credit > 0 AND Debit = 0"));
        break;
    case View::Inactive:
        add(QStringLiteral("Active = 0"));
        break;
    case View::All:
    case View::Reset:
        break;
    }
    if (filter.classIndex >= 1 && filter.classIndex <= licenceClasses().size())
        add(QStringLiteral("MilitaryStatus = ?"), {licenceClasses().at(filter.classIndex - 1).code});
    int from = 0, to = 0;
    if (periodRange(filter.period, today, filter.from, filter.to, &from, &to))
        add(DateRange::days(from, to).condition(QStringLiteral("RegDate")), {from, to});
    return out;
}

namespace {

const QString kListColumns = QStringLiteral("zkey, ID, Name, Family, Tel, CellPhone, RegDate, MilitaryStatus, "
                                            "Debit, Credit, Active, Sex");

StudentListRow listRow(const QSqlQuery &q)
{
    StudentListRow r;
    r.key = q.value(0).toLongLong();
    r.id = q.value(1).toInt();
    r.name = q.value(2).toString();
    r.family = q.value(3).toString();
    r.tel = q.value(4).toString();
    r.cellPhone = q.value(5).toString();
    r.regDate = q.value(6).toInt();
    r.classCode = q.value(7).toInt();
    r.debit = q.value(8).toLongLong();
    r.credit = q.value(9).toLongLong();
    r.active = q.value(10).toLongLong() != 0;
    r.male = q.value(11).toLongLong() != 0;
    return r;
}

QString selectOf(const QString &columns, const Condition &condition, const QString &order)
{
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM tStudents");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.sql;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

} // namespace

QVector<StudentListRow> findStudents(Database &db, const Condition &condition, const QString &order,
                                     bool *ok)
{
    QVector<StudentListRow> rows;
    QSqlQuery q(db.handle());
    const bool done = db.exec(selectOf(kListColumns, condition, order), condition.params, &q);
    if (ok)
        *ok = done;
    if (!done)
        return rows;
    while (q.next())
        rows.append(listRow(q));
    return rows;
}

bool StudentPages::load(Database &db, const Condition &condition, const QString &order)
{
    m_db = &db;
    m_keys.clear();
    m_pages.clear();
    QSqlQuery q(db.handle());
    if (!db.exec(selectOf(QStringLiteral("zkey"), condition, order), condition.params, &q))
        return false;
    while (q.next())
        m_keys.append(q.value(0).toLongLong());
    m_pages.resize((m_keys.size() + kPageSize - 1) / kPageSize);
    return true;
}

void StudentPages::setRows(Database &db, const QVector<StudentListRow> &rows)
{
    m_db = &db;
    m_keys.clear();
    m_pages.clear();
    for (int i = 0; i < rows.size(); i += kPageSize)
        m_pages.append(rows.mid(i, kPageSize));
    for (const StudentListRow &r : rows)
        m_keys.append(r.key);
}

const StudentListRow &StudentPages::row(int index)
{
    if (index < 0 || index >= m_keys.size() || !m_db)
        return m_none;
    const int page = index / kPageSize;
    QVector<StudentListRow> &rows = m_pages[page];
    if (rows.isEmpty()) {
        const int first = page * kPageSize;
        const int count = qMin(kPageSize, int(m_keys.size()) - first);
        QStringList marks;
        QVariantList params;
        for (int i = 0; i < count; ++i) {
            marks << QStringLiteral("?");
            params << m_keys.at(first + i);
        }
        QHash<qint64, StudentListRow> read;
        QSqlQuery q(m_db->handle());
        if (m_db->exec(QStringLiteral("SELECT ") + kListColumns + QStringLiteral(" FROM tStudents WHERE zkey IN (") +
                           marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       params, &q)) {
            while (q.next()) {
                StudentListRow r = listRow(q);
                read.insert(r.key, std::move(r));
            }
        }
        rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            const qint64 key = m_keys.at(first + i);
            StudentListRow r = read.value(key);
            r.key = key;
            rows.append(std::move(r));
        }
    }
    return rows.at(index % kPageSize);
}

int StudentPages::indexOfKey(qint64 key) const
{
    return key == 0 ? -1 : int(m_keys.indexOf(key));
}

int StudentPages::indexOfId(int id)
{
    if (!m_db)
        return -1;
    QSqlQuery q(m_db->handle());
    if (!m_db->exec(QStringLiteral("SELECT zkey FROM tStudents WHERE ID = ?"), {id}, &q))
        return -1;
    while (q.next()) {
        const int i = indexOfKey(q.value(0).toLongLong());
        if (i >= 0)
            return i;
    }
    return -1;
}

} // namespace students
