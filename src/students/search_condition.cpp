/*
 * Turns a typed search condition on the students table into a parameterised SQL fragment and runs
 * it. tokenize splits the text and stops at the first character it cannot accept. Parser walks the
 * tokens by precedence (OR, AND, NOT, comparisons, + and -, * / % MOD, signs, then literals,
 * columns and parentheses). It accepts only tStudents column names, and binds every typed number
 * and text as a "?" parameter. parseCondition caps the length, runs both steps and reports where
 * it failed; runCondition executes the fragment under a read-only, time-limited run and returns
 * rows only for a finished search.
 */
#include "search_condition.h"

#include "base/persian_text.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/schema.h"

namespace students {

namespace {

// Bad ends tokenizing at the offending character; End is the sentinel appended after the last
// token of a fully split text.
enum class Tok { End, Ident, Number, String, Op, LParen, RParen, Comma, Bad };

struct Token {
    Tok kind = Tok::End;
    QString text; // identifiers upper-cased for keywords; strings unquoted
    // pos is an index into the typed text and length the characters the token covers;
    // parseCondition uses both to quote a refused string as typed.
    int pos = 0;
    int length = 0;
};

// The digits a number may be typed in: ASCII, Persian and Arabic-Indic, all read as ASCII
// (normalizeDigits). Digits of other scripts (fullwidth, Devanagari...) start no token and are
// refused where they stand.
bool isTypedDigit(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII 0-9, the extended Arabic-Indic (Persian) digits U+06F0-U+06F9 and the Arabic-Indic
    // digits U+0660-U+0669.
    return (u >= u'0' && u <= u'9') || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669);
}

// Splits the text; a character that starts no token gives a Bad token (";", quotes left open,
// comment marks, brackets).
QVector<Token> tokenize(const QString &s)
{
    QVector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        // A name starts with a letter or underscore, so it may be a Persian word; after the first
        // character digits of any script are allowed.
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (isTypedDigit(c)) {
            int j = i;
            while (j < n && isTypedDigit(s.at(j)))
                ++j;
            // One decimal point with optional digits after it: "3.5" and "12." both stay one
            // Number token.
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && isTypedDigit(s.at(j)))
                    ++j;
            }
            // A number runs up to a blank, an operator or a bracket; a letter or a digit of
            // another script glued to it is refused with it.
            if (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_'))) {
                t.kind = Tok::Bad;
                t.text = s.mid(i, j - i + 1);
                out.append(t);
                return out;
            }
            t.kind = Tok::Number;
            t.text = normalizeDigits(s.mid(i, j - i));
            i = j;
        } else if (c == QLatin1Char('\'')) {
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s.at(j) == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'O''Neil' gives
                    // O'Neil.
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            // A quote left open is reported by the opening quote alone, at its position.
            if (!closed) {
                t.kind = Tok::Bad;
                t.text = s.mid(i, 1);
                out.append(t);
                return out;
            }
            t.kind = Tok::String;
            t.text = value;
            i = j;
        } else if (c == QLatin1Char('(')) {
            t.kind = Tok::LParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Tok::RParen;
            t.text = c;
            ++i;
        } else if (c == QLatin1Char(',')) {
            t.kind = Tok::Comma;
            t.text = c;
            ++i;
        } else {
            const QString two = s.mid(i, 2);
            // Two-character operators are tried first so that "<=" does not split into "<" and
            // "=".
            if (two == QLatin1String("<>") || two == QLatin1String("!=") || two == QLatin1String("<=") ||
                two == QLatin1String(">=")) {
                t.kind = Tok::Op;
                t.text = two;
                i += 2;
            } else if (QStringLiteral("=<>+*%").contains(c) ||
                       (c == QLatin1Char('-') && two != QLatin1String("--")) ||
                       (c == QLatin1Char('/') && two != QLatin1String("/*"))) {
                t.kind = Tok::Op;
                t.text = c;
                ++i;
            } else {
                t.kind = Tok::Bad;
                t.text = two == QLatin1String("--") || two == QLatin1String("/*") ? two : QString(c);
                out.append(t);
                return out;
            }
        }
        // length is taken after i has moved past the token, for every token kind that reaches this
        // line.
        t.length = i - t.pos;
        out.append(t);
    }
    Token end;
    // The sentinel sits at the text's length, so a condition that stops early is reported just
    // past its last character.
    end.pos = n;
    out.append(end);
    return out;
}

// A recursive-descent parser without backtracking. Each part knows whether it is a condition
// (AND / OR / NOT, comparisons) or a value (columns, literals, arithmetic); a condition is needed
// where the grammar asks for one, a value elsewhere.
class Parser
{
public:
    Parser(const Dialect &d, QVector<Token> tokens) : m_dialect(d), m_tokens(std::move(tokens)) {}

    bool parse(QString *sql)
    {
        Part top;
        // The whole text must be a condition: a bare value such as one column fails.
        if (!orExpr(&top) || !top.condition)
            return fail();
        // Tokens left after a complete condition fail at the first of them.
        if (peek().kind != Tok::End)
            return fail();
        *sql = top.sql;
        return true;
    }

    // With no recorded failure m_error is -1, and the first token is returned.
    const Token &errorToken() const { return m_tokens.at(qMax(0, m_error)); }
    // One value per "?" in the order the literals were read, which is their order in the built
    // SQL.
    QVariantList params;

private:
    struct Part {
        QString sql;
        bool condition = false;
        bool numberColumn = false; // a bare number column (matched as text by LIKE)
    };

    const Token &peek() const { return m_tokens.at(m_i); }
    bool keywordAt(int offset, const char *k) const
    {
        // The bounds check lets keywordAt look past the end without throwing.
        const int j = m_i + offset;
        return j < m_tokens.size() && m_tokens.at(j).kind == Tok::Ident &&
               m_tokens.at(j).text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    }
    bool keyword(const char *k) const { return keywordAt(0, k); }
    bool isOp(const char *op) const { return peek().kind == Tok::Op && peek().text == QLatin1String(op); }
    bool fail()
    {
        // Only the first failure is recorded; the fails that return through the callers keep its
        // position.
        if (m_error < 0)
            m_error = m_i;
        return false;
    }
    // Nesting is bounded so that no input can exhaust the stack.
    bool enter() { return ++m_depth <= 64 || fail(); }
    void leave() { --m_depth; }

    bool needCondition(const Part &p) { return p.condition || fail(); }
    bool needValue(const Part &p) { return !p.condition || fail(); }

    bool orExpr(Part *out)
    {
        if (!enter() || !andExpr(out))
            return false;
        // Both sides of OR must be conditions: in "1 OR x = 2" the failure is recorded at OR.
        while (keyword("OR")) {
            if (!needCondition(*out))
                return false;
            ++m_i;
            Part right;
            if (!andExpr(&right) || !needCondition(right))
                return false;
            out->sql += QStringLiteral(" OR ") + right.sql;
        }
        leave();
        return true;
    }

    bool andExpr(Part *out)
    {
        if (!notExpr(out))
            return false;
        // An AND that belongs to BETWEEN is taken inside predicate, so this loop never sees it.
        while (keyword("AND")) {
            if (!needCondition(*out))
                return false;
            ++m_i;
            Part right;
            if (!notExpr(&right) || !needCondition(right))
                return false;
            out->sql += QStringLiteral(" AND ") + right.sql;
        }
        return true;
    }

    bool notExpr(Part *out)
    {
        // NOT is a prefix only here; "x NOT LIKE" is handled in predicate, after its left value
        // has been read.
        if (!keyword("NOT"))
            return predicate(out);
        ++m_i;
        Part inner;
        if (!enter() || !notExpr(&inner) || !needCondition(inner))
            return false;
        leave();
        out->sql = QStringLiteral("NOT ") + inner.sql;
        out->condition = true;
        return true;
    }

    // A bare number column is turned into text through the dialect so that LIKE can match its
    // digits.
    QString matchText(const Part &p) const { return p.numberColumn ? m_dialect.asText(p.sql) : p.sql; }

    bool predicate(Part *out)
    {
        Part left;
        if (!sum(&left))
            return false;
        QString neg;
        // NOT after a value counts only before LIKE, BETWEEN or IN; any other NOT is left and
        // later fails as a leftover token.
        if (keyword("NOT") && (keywordAt(1, "LIKE") || keywordAt(1, "BETWEEN") || keywordAt(1, "IN"))) {
            neg = QStringLiteral("NOT ");
            ++m_i;
        }
        out->condition = true;
        if (keyword("LIKE")) {
            ++m_i;
            Part pattern;
            if (!needValue(left) || !sum(&pattern) || !needValue(pattern))
                return false;
            out->sql = matchText(left) + QLatin1Char(' ') + neg + m_dialect.like() + QLatin1Char(' ') + matchText(pattern);
            return true;
        }
        if (keyword("BETWEEN")) {
            ++m_i;
            Part low, high;
            if (!needValue(left) || !sum(&low) || !needValue(low))
                return false;
            // BETWEEN requires its own AND, which is taken here.
            if (!keyword("AND"))
                return fail();
            ++m_i;
            if (!sum(&high) || !needValue(high))
                return false;
            out->sql = left.sql + QLatin1Char(' ') + neg + QStringLiteral("BETWEEN ") + low.sql + QStringLiteral(" AND ") + high.sql;
            return true;
        }
        if (keyword("IN")) {
            ++m_i;
            if (!needValue(left))
                return false;
            if (peek().kind != Tok::LParen)
                return fail();
            ++m_i;
            QStringList items;
            for (;;) {
                Part item;
                // An IN list takes only literals, never columns or arithmetic; "IN ()" fails at
                // the closing bracket.
                if (!literal(&item))
                    return false;
                items << item.sql;
                if (peek().kind == Tok::Comma) {
                    ++m_i;
                    continue;
                }
                if (peek().kind != Tok::RParen)
                    return fail();
                ++m_i;
                break;
            }
            out->sql = left.sql + QLatin1Char(' ') + neg + QStringLiteral("IN (") + items.join(QStringLiteral(", ")) + QLatin1Char(')');
            return true;
        }
        if (!neg.isEmpty())
            return fail();
        static const QStringList comparisons = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("!="),
                                                QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral(">"),
                                                QStringLiteral(">=")};
        if (peek().kind == Tok::Op && comparisons.contains(peek().text)) {
            // "!=" is written as "<>" in the SQL; every other comparison is kept as typed.
            const QString op = peek().text == QLatin1String("!=") ? QStringLiteral("<>") : peek().text;
            ++m_i;
            Part right;
            if (!needValue(left) || !sum(&right) || !needValue(right))
                return false;
            out->sql = left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
            return true;
        }
        *out = left; // a value, or a condition in parentheses
        return true;
    }

    bool sum(Part *out)
    {
        if (!term(out))
            return false;
        while (isOp("+") || isOp("-")) {
            const QString op = peek().text;
            if (!needValue(*out))
                return false;
            ++m_i;
            Part right;
            if (!term(&right) || !needValue(right))
                return false;
            out->sql += QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
            // The result is arithmetic, not a bare column, so LIKE no longer converts it.
            out->numberColumn = false;
        }
        return true;
    }

    bool term(Part *out)
    {
        if (!unary(out))
            return false;
        for (;;) {
            QString op;
            if (isOp("*") || isOp("/") || isOp("%"))
                op = peek().text;
            else if (keyword("MOD"))
                op = QStringLiteral("%");
            else
                break;
            if (!needValue(*out))
                return false;
            ++m_i;
            Part right;
            if (!unary(&right) || !needValue(right))
                return false;
            out->sql += QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
            out->numberColumn = false;
        }
        return true;
    }

    bool unary(Part *out)
    {
        if (!isOp("-") && !isOp("+"))
            return primary(out);
        // A negative number is one bound value (the server cannot type "-?").
        if (isOp("-") && m_tokens.at(m_i + 1).kind == Tok::Number)
            return literal(out);
        const QString sign = peek().text;
        ++m_i;
        // Two signs in a row are refused: written together, "- -" would be the comment mark "--".
        if (isOp("-") || isOp("+"))
            return fail();
        Part inner;
        if (!enter() || !unary(&inner) || !needValue(inner))
            return false;
        leave();
        // Other signed parts keep their sign in front: "-(a)" stays "-(a)", "+x" stays "+x".
        out->sql = sign + inner.sql;
        return true;
    }

    // A number or a quoted text (an IN list also takes negative numbers): a bound value.
    bool literal(Part *out)
    {
        QString sign;
        // The minus joins the literal only when a number follows it directly.
        if (isOp("-") && m_i + 1 < m_tokens.size() && m_tokens.at(m_i + 1).kind == Tok::Number) {
            sign = QStringLiteral("-");
            ++m_i;
        }
        const Token &t = peek();
        if (t.kind == Tok::Number) {
            bool isInt = false;
            // "-5" binds as the integer -5; "2.5", or digits too long for 64 bits, fail toLongLong
            // and bind as a double.
            const qint64 v = (sign + t.text).toLongLong(&isInt);
            params << (isInt ? QVariant(v) : QVariant((sign + t.text).toDouble()));
        } else if (t.kind == Tok::String && sign.isEmpty()) {
            // Codes are stored in ASCII digits, and a search script keeps digits as ASCII: typed
            // Persian digits in a text bind as ASCII, before and after a save.
            params << normalizeText(normalizeDigits(t.text));
        } else {
            // A signed string, and any token that is not a literal, fails here.
            return fail();
        }
        ++m_i;
        // Every literal becomes a placeholder, so typed values enter the query only through
        // params.
        out->sql = QStringLiteral("?");
        return true;
    }

    bool primary(Part *out)
    {
        const Token &t = peek();
        switch (t.kind) {
        case Tok::Number:
        case Tok::String:
            return literal(out);
        case Tok::LParen: {
            ++m_i;
            Part inner;
            if (!orExpr(&inner))
                return false;
            if (peek().kind != Tok::RParen)
                return fail();
            ++m_i;
            out->sql = QLatin1Char('(') + inner.sql + QLatin1Char(')');
            // Parentheses keep the inner kind: "(a = 1)" is a condition, "(a + 1)" a value.
            out->condition = inner.condition;
            return true;
        }
        case Tok::Ident: {
            const schema::Table &table = *schema::findMain(QStringLiteral("tStudents"));
            const int c = table.indexOf(t.text);
            // Only the table's columns; a name followed by "(" would be a function call.
            if (c < 0 || m_tokens.at(m_i + 1).kind == Tok::LParen)
                return fail();
            const schema::Column &col = table.columns.at(c);
            const QString name = QString::fromLatin1(col.name);
            const bool text = col.type == schema::Type::Text;
            out->numberColumn = !text;
            // A two-valued column never narrows a search enough to walk an index for it. SQLite
            // keeps no statistics and would take the sex order's index for "Sex = 1", walking half
            // the school; a unary plus keeps its planner on the search's other terms.
            const bool flagInSqlite = col.type == schema::Type::Bool && &m_dialect == &Dialect::sqlite();
            // Text columns are wrapped by the dialect's searchable form; other columns are written
            // by name.
            out->sql = text ? m_dialect.searchable(name) : flagInSqlite ? QLatin1Char('+') + name : name;
            ++m_i;
            return true;
        }
        default:
            return fail();
        }
    }

    const Dialect &m_dialect;
    QVector<Token> m_tokens;
    // Index of the next token to read.
    int m_i = 0;
    // Index of the first failing token, or -1.
    int m_error = -1;
    // Current nesting level checked by enter.
    int m_depth = 0;
};

} // namespace

ParsedCondition parseCondition(const Dialect &dialect, const QString &text)
{
    ParsedCondition out;
    // A text over the length cap is never split; the error points at the cap and shows up to 10
    // characters from there.
    if (text.size() > kMaxConditionLength) {
        out.errorPosition = kMaxConditionLength;
        out.errorToken = text.mid(kMaxConditionLength, 10);
        return out;
    }
    Parser p(dialect, tokenize(text));
    QString sql;
    if (!p.parse(&sql)) {
        out.errorPosition = p.errorToken().pos;
        // For a refused string the token's text is its unquoted value, so the typed span with its
        // quotes is quoted instead.
        out.errorToken = p.errorToken().kind == Tok::String ? text.mid(p.errorToken().pos, p.errorToken().length)
                                                            : p.errorToken().text;
        return out;
    }
    out.ok = true;
    // The bracket keeps an OR inside the fragment grouped when it is joined to other SQL.
    out.condition = {QStringLiteral("(") + sql + QStringLiteral(")"), p.params};
    return out;
}

QString conditionErrorText(const ParsedCondition &parsed)
{
    // An empty error token means the failure was at the end sentinel, so the condition is
    // unfinished; positions are shown counting from 1.
    if (parsed.errorToken.isEmpty())
        return QStringLiteral("شرط جستجو ناتمام است (محل %1).").arg(parsed.errorPosition + 1);
    return QStringLiteral("شرط جستجو در محل %1 قابل قبول نیست: %2")
        .arg(parsed.errorPosition + 1)
        .arg(parsed.errorToken);
}

QVector<StudentListRow> runCondition(Database &db, const ParsedCondition &parsed, const QString &order, bool *ok,
                                     RunStatus *status, int timeLimitMs)
{
    // ok and status are optional and start as failure, so every early return reports failure.
    if (ok)
        *ok = false;
    if (status)
        *status = RunStatus::Failed;
    // A condition that did not parse returns no rows and status Failed.
    if (!parsed.ok)
        return {};
    QVector<StudentListRow> rows;
    bool done = false;
    bool timedOut = false;
    {
        ReadOnlyRun run(db, timeLimitMs);
        if (run.ok()) {
            rows = findStudents(db, parsed.condition, order, &done);
            timedOut = run.timedOut(done);
            // A search that ran out of time counts as not done even when findStudents finished.
            done = done && !timedOut;
        }
    }
    // Rows of an unfinished search are dropped, so the caller gets every row or none.
    if (!done)
        rows.clear();
    if (ok)
        *ok = done;
    if (status)
        *status = done ? RunStatus::Ok : timedOut ? RunStatus::TimedOut : RunStatus::Failed;
    return rows;
}

QString conditionTimedOutText()
{
    return QStringLiteral("اجرای این شرط بیش از حد مجاز طول کشید و متوقف شد؛ شرط را محدودتر کنید.");
}

} // namespace students
