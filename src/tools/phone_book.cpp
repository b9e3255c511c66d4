/*
 * Reads and writes tPhoneBook rows for the phone book tools. loadPhoneBook builds a name search
 * from a bound LIKE pattern. addPhoneEntry checks field lengths, takes the next ID from the phone
 * book counter and inserts the normalized row in one transaction. deletePhoneEntry asks first,
 * then deletes by key only while the stored name still matches the one shown. Messages go through
 * the Prompter passed in.
 */
#include "phone_book.h"

#include "row_numbers.h"

#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "data/database.h"
#include "data/tables.h"

#include <QSqlQuery>

namespace tools {

bool loadPhoneBook(Database &db, const QString &search, QVector<PhoneEntry> *out)
{
    QString sql = QStringLiteral("SELECT zkey, ID, Name, Tel, NecTel, CellPhone, Address FROM tPhoneBook");
    QVariantList params;
    // The search text gets the same normalizeText that addPhoneEntry applies to stored names, so
    // both are compared in one form; a blank or all-space search lists every row.
    const QString typed = normalizeText(search.trimmed());
    if (!typed.isEmpty()) {
        QString pattern = typed;
        // The backslash is escaped first, then the LIKE wildcards, so a typed '%' or '_' matches
        // itself: "50%" becomes the pattern "%50\%%". Escaping the backslash last would double the
        // escapes just added.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        sql += QStringLiteral(" WHERE ") + db.dialect().searchable(QStringLiteral("Name"))
               + QLatin1Char(' ') + db.dialect().like() + QStringLiteral(" ? ESCAPE '\\'");
        params << QStringLiteral("%") + pattern + QStringLiteral("%");
    }
    // zkey breaks ties between equal names, so the order, and the list rows built from it, stay
    // stable.
    sql += QStringLiteral(" ORDER BY Name, zkey");
    QSqlQuery q(db.handle());
    if (!db.exec(sql, params, &q))
        return false;
    // out is cleared only after the query has run, so a failed query leaves the caller's rows
    // untouched.
    out->clear();
    while (q.next()) {
        PhoneEntry e;
        e.key = q.value(0).toLongLong();
        e.id = q.value(1).toInt();
        e.name = q.value(2).toString();
        e.tel = q.value(3).toString();
        e.necTel = q.value(4).toString();
        e.cellPhone = q.value(5).toString();
        e.address = q.value(6).toString();
        out->append(e);
    }
    return true;
}

bool addPhoneEntry(Database &db, Prompter &prompter, const PhoneEntry &entry)
{
    const struct {
        const QString &text;
        int max;
        const char16_t *label;
    } fields[] = {{entry.name, kNameMax, u"نام"},
                  {entry.tel, kTelMax, u"تلفن"},
                  {entry.necTel, kTelMax, u"تلفن ضروری"},
                  {entry.cellPhone, kCellPhoneMax, u"تلفن همراه"},
                  {entry.address, kAddressMax, u"نشانی"}};
    // Lengths are checked before anything is written. The first field over its limit is named in
    // the message and the add stops there.
    for (const auto &f : fields)
        if (f.text.size() > f.max) {
            prompter.showText(QStringLiteral("متن «%1» بیش از %2 نویسه است؛ آن را کوتاه کنید.")
                                  .arg(QString::fromUtf16(f.label))
                                  .arg(f.max),
                              texts::TitleMessage, Icon::Exclamation);
            return false;
        }
    Transaction tx(db);
    // The counter step runs inside tx, so the ID taken and the row inserted are committed
    // together. A failed transaction or counter gives 0 here, which skips the write.
    const int id = tx.ok() ? nextRowId(db, SettingRows::CounterPhoneBook, "tPhoneBook") : 0;
    CPhoneBookSet set(db);
    bool written = false;
    if (id > 0 && set.OpenEmpty()) {
        set.AddNew();
        set.ID = id;
        set.Name = normalizeText(entry.name.trimmed());
        set.Tel = normalizeDigits(entry.tel.trimmed());
        set.NecTel = normalizeDigits(entry.necTel.trimmed());
        set.CellPhone = normalizeDigits(entry.cellPhone.trimmed());
        set.Address = normalizeText(entry.address.trimmed());
        // Commit only follows a successful Update; otherwise tx is left uncommitted and message
        // 14000 is shown.
        written = set.Update() && tx.commit();
    }
    if (!written)
        prompter.show(14000, texts::TitleError, Icon::Stop);
    return written;
}

bool deletePhoneEntry(Database &db, Prompter &prompter, const PhoneEntry &shown)
{
    // A zero key (the PhoneEntry default) means no stored row, so nothing is asked.
    if (shown.key <= 0)
        return false;
    if (prompter.show(14100, texts::TitleWarning, Icon::Question, Buttons::YesNo) != Answer::Yes)
        return false;
    CPhoneBookSet set(db);
    // The Name pair makes the delete depend on the row still holding the name that was shown.
    return reportWriteResult(prompter, set.DeleteByKey(shown.key, {{QStringLiteral("Name"), shown.name}}));
}

} // namespace tools
