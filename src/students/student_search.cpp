#include "student_search.h"

#include "base/persian_text.h"
#include "data/database.h"
#include "data/date_range.h"
#include "data/dialect.h"
#include "data/row_cursor.h"
#include "data/schema.h"
#include "student_classes.h"

#include <QSqlQuery>

#include <algorithm>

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

struct TableSort {
    QString label;
    QVector<SortKey> keys;
};

// The table's orders. Each ends in ID (unique), so ties fall in one order on both engines, and
// the ID > 0 of every table condition is answered from the same index as the order
// (schema::indexes has one for each, with the same directions).
const QVector<TableSort> &tableSorts()
{
    const auto up = [](const char *c) { return SortKey{QLatin1String(c), false}; };
    const auto down = [](const char *c) { return SortKey{QLatin1String(c), true}; };
    static const QVector<TableSort> s = {
        {QStringLiteral("  تاریخ ثبت نام   "), {down("RegDate"), down("ID")}},
        {QStringLiteral("  کد"), {down("ID")}},
        {QStringLiteral("   نام"), {up("Name"), up("Family"), down("ID")}},
        {QStringLiteral("  نام خانوادگی"), {up("Family"), up("Name"), down("ID")}},
        {QStringLiteral("  تلفن"), {up("Tel"), up("Family"), up("Name"), up("ID")}},
        {QStringLiteral("  جنسیت"), {down("Sex"), up("Family"), up("Name"), up("ID")}},
        {QStringLiteral("  کد ملی"), {up("NationalID"), down("ID")}},
        {QStringLiteral("  بدهکاری"), {down("Debit"), up("Credit"), down("ID")}},
        {QStringLiteral("  بستانکاری"), {down("Credit"), up("Debit"), down("ID")}},
    };
    return s;
}

template <class S>
QStringList labelsOf(const QVector<S> &sorts)
{
    QStringList out;
    for (const S &s : sorts)
        out << s.label;
    return out;
}

// "a, b DESC" of keys; reversed, every direction turned.
QString orderText(const QVector<SortKey> &keys, bool reversed = false, const QString &alias = QString())
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = alias.isEmpty() ? keys.at(i).column : alias + QString::number(i);
        parts << (keys.at(i).descending != reversed ? column + QStringLiteral(" DESC") : column);
    }
    return parts.join(QStringLiteral(", "));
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

QVector<SortKey> tableSortKeys(int index)
{
    if (index < 0 || index >= tableSorts().size())
        return tableSorts().first().keys;
    return tableSorts().at(index).keys;
}

QString tableOrder(int index)
{
    return orderText(tableSortKeys(index));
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

StudentListRow listRow(const RowCursor &c)
{
    StudentListRow r;
    r.key = c.integer(0);
    r.id = c.number(1);
    r.name = c.text(2);
    r.family = c.text(3);
    r.tel = c.text(4);
    r.cellPhone = c.text(5);
    r.regDate = c.number(6);
    r.classCode = c.number(7);
    r.debit = c.integer(8);
    r.credit = c.integer(9);
    r.active = c.flag(10);
    r.male = c.flag(11);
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
    RowCursor c;
    bool done = db.read(selectOf(kListColumns, condition, order), condition.params, &c);
    while (done && c.next())
        rows.append(listRow(c));
    done = done && c.ok();
    if (ok)
        *ok = done;
    if (!done)
        rows.clear();
    return rows;
}

namespace {

// Runs of keys with one direction: a run compares as one row value, which an index of the same
// directions answers as one range.
QVector<QVector<int>> directionRuns(const QVector<SortKey> &keys)
{
    QVector<QVector<int>> runs;
    for (int i = 0; i < keys.size(); ++i) {
        if (runs.isEmpty() || keys.at(runs.last().first()).descending != keys.at(i).descending)
            runs.append(QVector<int>());
        runs.last().append(i);
    }
    return runs;
}

QString rowValue(const QVector<SortKey> &keys, const QVector<int> &run, bool marks)
{
    QStringList parts;
    for (int i : run)
        parts << (marks ? QStringLiteral("?") : keys.at(i).column);
    return parts.size() == 1 ? parts.first() : QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The rows strictly after the keys' values v in the order (reversed: strictly before), one part
// for each run: the runs before it equal to v, and the run itself past v. The parts exclude each
// other, and each is one index range.
QVector<Condition> pastParts(const QVector<SortKey> &keys, const QVariantList &v, bool reversed)
{
    QVector<Condition> parts;
    const QVector<QVector<int>> runs = directionRuns(keys);
    for (int r = 0; r < runs.size(); ++r) {
        Condition c;
        QStringList terms;
        for (int before = 0; before < r; ++before)
            for (int i : runs.at(before)) {
                terms << keys.at(i).column + QStringLiteral(" = ?");
                c.params << v.at(i);
            }
        const bool down = keys.at(runs.at(r).first()).descending != reversed;
        terms << rowValue(keys, runs.at(r), false) + (down ? QStringLiteral(" < ") : QStringLiteral(" > "))
                     + rowValue(keys, runs.at(r), true);
        for (int i : runs.at(r))
            c.params << v.at(i);
        c.sql = terms.join(QStringLiteral(" AND "));
        parts.append(c);
    }
    return parts;
}

// The first run at or past its values in v: where a read past v starts in the index.
Condition leadingRange(const QVector<SortKey> &keys, const QVariantList &v, bool reversed)
{
    const QVector<int> run = directionRuns(keys).first();
    Condition c;
    const bool down = keys.at(run.first()).descending != reversed;
    c.sql = rowValue(keys, run, false) + (down ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + rowValue(keys, run, true);
    for (int i : run)
        c.params << v.at(i);
    return c;
}

// Any of the parts, as a filter of the rows an index range gives: inside COALESCE, so that
// SQLite does not read each part from its own index and sort their union instead of walking the
// order's index.
Condition anyOf(const QVector<Condition> &parts)
{
    Condition out;
    QStringList sql;
    for (const Condition &c : parts) {
        sql << QLatin1Char('(') + c.sql + QLatin1Char(')');
        out.params += c.params;
    }
    out.sql = QStringLiteral("COALESCE(") + sql.join(QStringLiteral(" OR ")) + QStringLiteral(", FALSE)");
    return out;
}

// "WHERE a AND b ..." of the parts that are not empty.
Condition whereOf(const QVector<Condition> &parts)
{
    Condition out;
    QStringList sql;
    for (const Condition &c : parts)
        if (!c.isEmpty()) {
            sql << QLatin1Char('(') + c.sql + QLatin1Char(')');
            out.params += c.params;
        }
    if (!sql.isEmpty())
        out.sql = QStringLiteral(" WHERE ") + sql.join(QStringLiteral(" AND "));
    return out;
}

} // namespace

void StudentPages::clear()
{
    m_inMemory = false;
    m_size = 0;
    m_pages.clear();
}

bool StudentPages::load(Database &db, const Condition &condition, const QVector<SortKey> &keys)
{
    m_db = &db;
    clear();
    m_condition = condition;
    m_keys = keys;
    const Condition where = whereOf({condition});
    QSqlQuery q(db.handle());
    if (!db.exec(QStringLiteral("SELECT COUNT(*) FROM tStudents") + where.sql, where.params, &q) || !q.next())
        return false;
    const int count = q.value(0).toInt();
    m_pages.resize((count + kPageSize - 1) / kPageSize);
    m_size = count;
    if (count > 0 && !readPage(0)) {
        clear();
        return false;
    }
    return true;
}

void StudentPages::setRows(Database &db, const QVector<StudentListRow> &rows)
{
    m_db = &db;
    clear();
    m_inMemory = true;
    m_size = rows.size();
    for (int i = 0; i < rows.size(); i += kPageSize) {
        Page p;
        p.read = true;
        p.rows = rows.mid(i, kPageSize);
        m_pages.append(p);
    }
}

namespace {

// "zk0, zk1, ...": the sort keys' columns as the page reads name them.
QString keyColumns(const QVector<SortKey> &keys)
{
    QStringList columns;
    for (int i = 0; i < keys.size(); ++i)
        columns << keys.at(i).column + QStringLiteral(" AS zk%1").arg(i);
    return columns.join(QStringLiteral(", "));
}

// The WHERE of a walk along the order's index from past seek.from (the list's start when empty),
// strictly before seek.bound: with one run of keys the rows past from are one index range; with
// several the walk starts at the first run's range and the parts are a filter of it.
Condition walkWhere(const Condition &condition, const QVector<SortKey> &keys, const PageSeek &seek)
{
    Condition bound;
    if (!seek.bound.isEmpty())
        bound = anyOf(pastParts(keys, seek.bound, !seek.reversed));
    if (seek.from.isEmpty())
        return whereOf({condition, bound});
    if (directionRuns(keys).size() == 1)
        return whereOf({condition, bound, pastParts(keys, seek.from, seek.reversed).first()});
    return whereOf({condition, bound, leadingRange(keys, seek.from, seek.reversed),
                    anyOf(pastParts(keys, seek.from, seek.reversed))});
}

} // namespace

Condition pageStatement(const Condition &condition, const QVector<SortKey> &keys, const PageSeek &seek)
{
    const QString select = QStringLiteral("SELECT ") + kListColumns + QStringLiteral(", ") + keyColumns(keys)
                           + QStringLiteral(" FROM tStudents");
    Condition out;
    if (seek.from.isEmpty() || seek.skip > 0 || directionRuns(keys).size() == 1) {
        // A jump skips rows anyway: one walk of the order's index rather than a read of every
        // skipped row in each part.
        const Condition where = walkWhere(condition, keys, seek);
        out = {select + where.sql + QStringLiteral(" ORDER BY ") + orderText(keys, seek.reversed), where.params};
    } else {
        // Past a row, one read for each run of keys, each its own index range, merged in order.
        Condition bound;
        if (!seek.bound.isEmpty())
            bound = anyOf(pastParts(keys, seek.bound, !seek.reversed));
        const QVector<Condition> parts = pastParts(keys, seek.from, seek.reversed);
        QStringList branches;
        for (int i = 0; i < parts.size(); ++i) {
            const Condition where = whereOf({condition, bound, parts.at(i)});
            const QString branch = select + where.sql + QStringLiteral(" ORDER BY ") + orderText(keys, seek.reversed);
            out.params += where.params;
            branches << QStringLiteral("SELECT * FROM (%1 LIMIT %2) AS zb%3").arg(branch).arg(seek.limit).arg(i);
        }
        out.sql = branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ")
                  + orderText(keys, seek.reversed, QStringLiteral("zk"));
    }
    out.sql += QStringLiteral(" LIMIT %1").arg(seek.limit);
    if (seek.skip > 0)
        out.sql += QStringLiteral(" OFFSET %1").arg(seek.skip);
    return out;
}

Condition skipStatement(const Condition &condition, const QVector<SortKey> &keys, const PageSeek &seek)
{
    // The walk is a plain index range, with no test of each row against the bound or the row
    // from (such tests cost SQLite as much again as the walk): a boundary past the bound reads
    // no page later, since the page read is bounded. Past a row in an order of several runs the
    // range is the first run from its value on, and the rows of it that are not past the row (its
    // ties on the first run that come before it, and itself) are counted and skipped too: ranges
    // of the same index, one per later run.
    const QString order = QStringLiteral(" ORDER BY ") + orderText(keys, seek.reversed);
    const QString select = QStringLiteral("SELECT ") + keyColumns(keys) + QStringLiteral(" FROM tStudents");
    const QString offset = QStringLiteral(" LIMIT 1 OFFSET %1").arg(qMax(0, seek.skip - 1));
    if (seek.from.isEmpty()) {
        const Condition where = whereOf({condition});
        return {select + where.sql + order + offset, where.params};
    }
    const QVector<QVector<int>> runs = directionRuns(keys);
    if (runs.size() == 1) {
        const Condition where = whereOf({condition, pastParts(keys, seek.from, seek.reversed).first()});
        return {select + where.sql + order + offset, where.params};
    }
    const Condition where = whereOf({condition, leadingRange(keys, seek.from, seek.reversed)});
    Condition out{select + where.sql + order + offset, where.params};
    for (int r = 1; r < runs.size(); ++r) {
        Condition tie;
        QStringList terms;
        for (int before = 0; before < r; ++before)
            for (int i : runs.at(before)) {
                terms << keys.at(i).column + QStringLiteral(" = ?");
                tie.params << seek.from.at(i);
            }
        const bool down = keys.at(runs.at(r).first()).descending != seek.reversed;
        const bool last = r == runs.size() - 1;
        terms << rowValue(keys, runs.at(r), false)
                     + (down ? (last ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                             : (last ? QStringLiteral(" <= ") : QStringLiteral(" < ")))
                     + rowValue(keys, runs.at(r), true);
        for (int i : runs.at(r))
            tie.params << seek.from.at(i);
        tie.sql = terms.join(QStringLiteral(" AND "));
        const Condition w = whereOf({condition, tie});
        out.sql += QStringLiteral(" + (SELECT COUNT(*) FROM tStudents") + w.sql + QLatin1Char(')');
        out.params += w.params;
    }
    return out;
}


QVariantList StudentPages::keyValues(const RowCursor &c, int first) const
{
    // Each in its column's kind (NULL kept), to bind in later page reads.
    const schema::Table &table = *schema::findMain(QStringLiteral("tStudents"));
    QVariantList v;
    for (int i = 0; i < m_keys.size(); ++i) {
        const int column = table.indexOf(m_keys.at(i).column);
        const bool text = column < 0 || table.columns.at(size_t(column)).type == schema::Type::Text;
        v << (c.isNull(first + i) ? QVariant() : text ? QVariant(c.text(first + i)) : QVariant(c.integer(first + i)));
    }
    return v;
}

bool StudentPages::readRows(const PageSeek &seek, QVector<StudentListRow> *rows, QVector<QVariantList> *keyValues)
{
    const Condition statement = pageStatement(m_condition, m_keys, seek);
    RowCursor c;
    if (!m_db->read(statement.sql, statement.params, &c))
        return false;
    const int first = kListColumns.count(QLatin1Char(',')) + 1;
    while (c.next()) {
        rows->append(listRow(c));
        keyValues->append(this->keyValues(c, first));
    }
    return c.ok();
}

bool StudentPages::readSkipped(const PageSeek &seek, QVariantList *keys)
{
    const Condition statement = skipStatement(m_condition, m_keys, seek);
    RowCursor c;
    if (!m_db->read(statement.sql, statement.params, &c))
        return false;
    if (c.next())
        *keys = keyValues(c, 0);
    return c.ok();
}

bool StudentPages::readPage(int page)
{
    Page &p = m_pages[page];
    const int length = qMin(kPageSize, m_size - page * kPageSize);
    // The nearest pages read on either side that hold a row: the new page lies between them.
    int below = page - 1, above = page + 1;
    while (below >= 0 && m_pages.at(below).first.isEmpty())
        --below;
    while (above < m_pages.size() && m_pages.at(above).first.isEmpty())
        ++above;
    const bool hasBelow = below >= 0, hasAbove = above < m_pages.size();
    // Forward from the page below (or the start), or backward from the page above (or the end),
    // whichever skips fewer rows.
    const int forwardSkip = (page - below - 1) * kPageSize;
    const int backwardSkip = (hasAbove ? above * kPageSize : m_size) - (page * kPageSize + length);
    PageSeek seek;
    seek.limit = length;
    seek.reversed = backwardSkip < forwardSkip;
    if (!seek.reversed) {
        seek.skip = forwardSkip;
        if (hasBelow)
            seek.from = m_pages.at(below).last;
        if (hasAbove)
            seek.bound = m_pages.at(above).first;
    } else {
        seek.skip = backwardSkip;
        if (hasAbove)
            seek.from = m_pages.at(above).first;
        if (hasBelow)
            seek.bound = m_pages.at(below).last;
    }
    QVector<StudentListRow> rows;
    QVector<QVariantList> keyValues;
    const bool hasSkipped = seek.skip > 0;
    if (hasSkipped) {
        // A jump: the last row skipped, found along the index alone, then the page past it.
        // No such row (rows deleted since the count): the page's places read empty.
        QVariantList skipped;
        if (!readSkipped(seek, &skipped))
            return false;
        seek.from = skipped;
        seek.skip = 0;
    }
    if (!(hasSkipped && seek.from.isEmpty()) && !readRows(seek, &rows, &keyValues))
        return false;
    if (seek.reversed) {
        std::reverse(rows.begin(), rows.end());
        std::reverse(keyValues.begin(), keyValues.end());
    }
    // Rows deleted since the count leave empty places: at the end of a page read forward, at its
    // start when read backward.
    const int missing = length - int(rows.size());
    p.rows = seek.reversed ? QVector<StudentListRow>(missing) + rows : rows + QVector<StudentListRow>(missing);
    p.read = true;
    if (!keyValues.isEmpty()) {
        p.first = keyValues.first();
        p.last = keyValues.last();
    }
    return true;
}

const StudentListRow &StudentPages::row(int index)
{
    if (index < 0 || index >= m_size || !m_db)
        return m_none;
    const int page = index / kPageSize;
    if (!m_pages.at(page).read && !readPage(page)) {
        // A failed read shows empty rows; the next refresh reads again.
        m_pages[page].read = true;
        m_pages[page].rows = QVector<StudentListRow>(qMin(kPageSize, m_size - page * kPageSize));
    }
    return m_pages.at(page).rows.at(index % kPageSize);
}

int StudentPages::indexOfKey(qint64 key)
{
    if (key == 0)
        return -1;
    for (int page = 0; page < m_pages.size(); ++page)
        for (int i = 0; i < m_pages.at(page).rows.size(); ++i)
            if (m_pages.at(page).rows.at(i).key == key)
                return page * kPageSize + i;
    if (m_inMemory || !m_db)
        return -1;
    // The row's sort keys, if it meets the list's condition, and the number of rows before them.
    QStringList columns;
    for (const SortKey &k : m_keys)
        columns << k.column;
    const Condition where = whereOf({m_condition, {QStringLiteral("zkey = ?"), {key}}});
    QSqlQuery q(m_db->handle());
    if (!m_db->exec(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM tStudents")
                        + where.sql,
                    where.params, &q)
        || !q.next())
        return -1;
    QVariantList v;
    for (int i = 0; i < m_keys.size(); ++i)
        v << q.value(i);
    QStringList counts;
    QVariantList params;
    for (const Condition &part : pastParts(m_keys, v, true)) {
        const Condition w = whereOf({m_condition, part});
        counts << QStringLiteral("(SELECT COUNT(*) FROM tStudents") + w.sql + QLatin1Char(')');
        params += w.params;
    }
    if (!m_db->exec(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), params, &q) || !q.next())
        return -1;
    const int position = q.value(0).toInt();
    if (position >= m_size)
        return -1;
    // The page of that place; rows changed since the count may have moved him within it.
    row(position);
    const Page &p = m_pages.at(position / kPageSize);
    for (int i = 0; i < p.rows.size(); ++i)
        if (p.rows.at(i).key == key)
            return position / kPageSize * kPageSize + i;
    return -1;
}

int StudentPages::indexOfId(int id)
{
    if (m_inMemory) {
        for (int page = 0; page < m_pages.size(); ++page)
            for (int i = 0; i < m_pages.at(page).rows.size(); ++i)
                if (m_pages.at(page).rows.at(i).id == id)
                    return page * kPageSize + i;
        return -1;
    }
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
