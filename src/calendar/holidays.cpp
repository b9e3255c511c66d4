/*
 * Keeps the school's holidays in table tHolydays through a CHolydaysSet. select narrows and sorts
 * the set, add and removeAt change one row after a check or a confirmation, and importFile
 * replaces every row with the dates of a calendar update file read through kcf. Writes that can
 * collide with another workstation run inside a Transaction holding the holidays lock. Results
 * reach the user through a Prompter by text id, so the constants below are ids for texts::get, not
 * error codes.
 */
#include "holidays.h"

#include "data/date_range.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "formats/kcf_file.h"
#include "solar_date.h"

#include "data/tables.h"

#include <QRandomGenerator>

namespace {

// Message ids shown through the Prompter; 13020 is a title id outside the texts::Title enum.
constexpr int kDatabaseError = 14001;
constexpr int kAskDelete = 14004;
constexpr int kAdded = 14093;
constexpr int kBadCalendarFile = 14170;
constexpr int kTitleConfirmDelete = 13020; // "تایید حذف"

// Also true when the count query gives no valid result, so a database failure never lets an ID
// pass as free.
bool idTaken(CHolydaysSet &set, int id)
{
    const QVariant n = set.database().scalar(QStringLiteral("SELECT COUNT(*) FROM tHolydays WHERE ID = ?"),
                                             {id});
    return !n.isValid() || n.toInt() > 0;
}

// A pseudo-random ID in the range of the C library's generator that no holiday uses yet.
int freeRandomId(CHolydaysSet &set)
{
    // Sixty-four random tries, then the set's NextID; with an unreadable table every try counts as
    // taken, so the fallback is reached.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // bounded(32767) yields 0..32766, so IDs run from 1 to 32767.
        const int id = 1 + int(QRandomGenerator::global()->bounded(32767));
        if (!idTaken(set, id))
            return id;
    }
    return set.NextID();
}

} // namespace

namespace holidays {

QString typeName(int type)
{
    switch (type) {
    case Official:
        return QStringLiteral("تعطیل رسمی");
    case School:
        return QStringLiteral("تعطیلی آموزشگاه");
    default:
        return QStringLiteral("نامشخص");
    }
}

bool select(CHolydaysSet &set, int year)
{
    // A positive year filters by DateRange; 0 or a negative year clears the filter and lists every
    // year.
    if (year > 0)
        set.SetFilter(DateRange::year(year).condition(), DateRange::year(year).params());
    else
        set.SetFilter(QString());
    set.m_strSort = QStringLiteral("Date");
    return set.Requery();
}

bool add(CHolydaysSet &set, int date, int type, Prompter &prompter)
{
    // The free ID is chosen and used under the holidays lock, so two workstations adding at
    // once never pick the same one.
    Database &db = set.database();
    Transaction tx(db);
    bool ok = tx.ok() && db.lock(Database::Lock::Holidays);
    if (ok) {
        // A day is a holiday once: a second row would be listed twice and deleted once.
        const QVariant taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tHolydays WHERE Date = ?"), {date});
        // A failed count query is treated as a database error, not as a free date.
        if (!taken.isValid()) {
            ok = false;
        } else if (taken.toInt() > 0) {
            prompter.showText(QStringLiteral("این تاریخ پیش از این به عنوان تعطیل ثبت شده است."),
                              texts::TitleMessage, Icon::Information);
            return false;
        }
    }
    if (ok) {
        set.AddNew();
        set.ID = freeRandomId(set);
        set.Date = date;
        // Any type other than Official or School is stored as 0, which typeName shows as unknown.
        set.Type = (type == Official || type == School) ? type : 0;
        set.Description.clear();
        // commit runs only after Update succeeds; a failure at either step shows 14001.
        ok = set.Update() && tx.commit();
    }
    if (!ok) {
        prompter.show(kDatabaseError, texts::TitleError, Icon::Stop);
        return false;
    }
    prompter.show(kAdded, texts::TitleMessage, Icon::Information);
    return true;
}

bool removeAt(CHolydaysSet &set, int index, Prompter &prompter)
{
    // An out-of-range index, such as 3 in a three-row selection, returns false without asking.
    if (index < 0 || index >= set.GetRecordCount())
        return false;
    const Answer a = prompter.show(kAskDelete, kTitleConfirmDelete, Icon::Exclamation, Buttons::YesNo);
    if (a != Answer::Yes)
        return false;
    // The set is positioned only after a Yes.
    set.MoveToIndex(index);
    if (!set.Delete()) {
        prompter.show(kDatabaseError, texts::TitleError, Icon::Stop);
        return false;
    }
    return true;
}

ImportResult importFile(CHolydaysSet &set, const QString &path)
{
    ImportResult result;
    const KcfReadResult file = kcf::readFile(path);
    if (file.status != KcfStatus::Ok) {
        result.status = ImportResult::FileProblem;
        return result;
    }
    // Every date is checked before the transaction starts, so a file holding one impossible date
    // such as 13940931 leaves the table untouched.
    for (qint32 date : file.file.dates) {
        if (!SolarDate::IsDay(date)) {
            result.status = ImportResult::FileProblem;
            return result;
        }
    }

    Database &db = set.database();
    // Cleared so that the Requery inside the transaction reads every year's holidays before
    // DeleteAll.
    set.SetFilter(QString());
    bool ok = false;
    {
        Transaction tx(db);
        // Another workstation importing at the same moment waits here; otherwise each would
        // delete only the rows it saw and both lists would stay.
        ok = tx.ok() && db.lock(Database::Lock::Holidays) && set.Requery() && set.DeleteAll();
        // The loop runs only while ok, so a failed lock or DeleteAll writes nothing, and the first
        // failed Update stops it.
        for (int i = 0; ok && i < file.file.dates.size(); ++i) {
            set.AddNew();
            // IDs restart at 1 on each import: three dates get IDs 1, 2 and 3.
            set.ID = i + 1;
            set.Date = file.file.dates.at(i);
            set.Type = Official;
            set.Description.clear();
            ok = set.Update();
        }
        // Any failed step skips the commit.
        ok = ok && tx.commit();
    }
    set.Requery(); // the snapshot follows what the database holds now
    if (!ok) {
        result.status = ImportResult::DatabaseError;
        return result;
    }
    result.status = ImportResult::Imported;
    result.count = int(file.file.dates.size());
    return result;
}

ImportResult importFile(CHolydaysSet &set, const QString &path, Prompter &prompter)
{
    // An Imported result shows nothing here.
    const ImportResult result = importFile(set, path);
    if (result.status == ImportResult::FileProblem)
        prompter.show(kBadCalendarFile, texts::TitleError, Icon::Stop);
    else if (result.status == ImportResult::DatabaseError)
        prompter.show(kDatabaseError, texts::TitleError, Icon::Stop);
    return result;
}

} // namespace holidays
