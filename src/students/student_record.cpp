/*
 * Validates, cleans and writes a student's registration fields, either as a new tStudents row or
 * as an edit of one loaded row. Both paths run check first, then clean to bring texts and dates to
 * their stored form, then preparePhoto to stage any chosen picture. Only after the row is written
 * does placePhoto give the copy its final name. registerStudent repeats the uniqueness checks
 * inside a transaction under the students lock. StudentEditor keeps an open record set for one
 * code, writes through it, copies a changed name or sex into other tables in the same transaction,
 * and reloads the row after every save.
 */
#include "student_record.h"

#include "base/folders.h"
#include "base/number_text.h"
#include "base/persian_text.h"
#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "student_photo.h"

#include <QSqlQuery>
#include <limits>

namespace students {

// The typed values in the form they are stored: blanks trimmed where the record keeps them so,
// digits of number fields in ASCII, dates as yyyymmdd (acceptDate has passed them).
struct Cleaned {
    // The input with names, phones and codes in their stored spelling; dates stay as typed here.
    StudentFields f;
    // The four typed dates as acceptDate parses them; clean runs only after check has accepted all
    // four.
    int birthDate = 0, regDate = 0, rahgoshaDate = 0, agreeDate = 0;
};

namespace {

// The lowest code proposeCode offers, even when the tables are empty or hold only smaller codes.
constexpr int kFirstCode = 1000;

// Leading and trailing blanks (the space character only) removed.
QString trimBlanks(const QString &text)
{
    // Unlike QString::trimmed, this keeps tabs and other whitespace; for example " \tx " becomes
    // "\tx".
    int from = 0;
    int to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// True when the query finds a row; failed (optional) tells a database error from no row.
bool anyRow(Database &db, const QString &sql, const QVariantList &params, bool *failed = nullptr,
            int *firstValue = nullptr)
{
    // failed is set on every call and is false when the query ran, so "ran but found no row"
    // returns false with failed false. firstValue is written only when a row is found.
    QSqlQuery q(db.handle());
    const bool ok = db.exec(sql, params, &q);
    if (failed)
        *failed = !ok;
    if (!ok || !q.next())
        return false;
    if (firstValue)
        *firstValue = q.value(0).toInt();
    return true;
}

bool codeUsed(Database &db, int id, bool *failed = nullptr)
{
    return anyRow(db, QStringLiteral("SELECT ID FROM tStudents WHERE ID = ?"), {id}, failed);
}

bool nationalIdUsed(Database &db, const QString &nationalId, bool *failed = nullptr)
{
    return anyRow(db, QStringLiteral("SELECT ID FROM tStudents WHERE NationalID = ?"), {nationalId},
                  failed);
}

// The code of the first student with exactly this name and family name (both already in the
// stored spelling), or 0.
int codeOfName(Database &db, const QString &name, const QString &family)
{
    int id = 0;
    // The return value is not used; id stays 0 both when no row matches and when the query fails.
    anyRow(db, QStringLiteral("SELECT ID FROM tStudents WHERE Name = ? AND Family = ? ORDER BY ID"),
           {name, family}, nullptr, &id);
    return id;
}

Cleaned clean(const StudentFields &in)
{
    Cleaned c;
    c.f = in;
    StudentFields &f = c.f;
    // Name and family are trimmed and normalised here, and registerStudent's same-name lookup
    // compares these stored spellings.
    f.name = normalizeText(trimBlanks(in.name));
    f.family = normalizeText(trimBlanks(in.family));
    f.tel = normalizeDigits(trimBlanks(in.tel));
    f.nationalId = normalizeDigits(trimBlanks(in.nationalId));
    f.zipCode = normalizeDigits(trimBlanks(in.zipCode));
    // These three have their digits normalised but keep their blanks, while tel, nationalId and
    // zipCode are trimmed as well.
    f.cellPhone = normalizeDigits(in.cellPhone);
    f.neccTel = normalizeDigits(in.neccTel);
    f.identyNum = normalizeDigits(in.identyNum);
    // The results are not checked because check has already refused any date acceptDate rejects.
    acceptDate(in.birthDate, &c.birthDate);
    acceptDate(in.regDate, &c.regDate);
    acceptDate(in.rahgoshaDate, &c.rahgoshaDate);
    acceptDate(in.agreeDate, &c.agreeDate);
    return c;
}

// The columns the registration window owns.
void writeOwned(StudentRow &r, const Cleaned &c)
{
    // ID and Active are not set here; each caller sets them. URL takes f.photo, which
    // registerStudent always replaces and StudentEditor::write replaces when a photo is staged or
    // removed.
    const StudentFields &f = c.f;
    r.Name = f.name;
    r.Family = f.family;
    r.Tel = f.tel;
    r.CellPhone = f.cellPhone;
    r.NeccTel = f.neccTel;
    r.Address = f.address;
    r.IdentyNum = f.identyNum;
    r.IDExpCity = f.idExpCity;
    r.BirthCity = f.birthCity;
    r.BirthDate = c.birthDate;
    r.EduDegree = f.eduDegree;
    r.FatherName = f.fatherName;
    r.Sex = f.male;
    r.RestAdd = f.restAdd;
    r.RegDate = c.regDate;
    r.AmountFee = f.hourFee;
    r.NationalID = f.nationalId;
    r.ZipCode = f.zipCode;
    r.IndexID = f.indexId;
    r.RahgoshaID = f.rahgoshaId;
    r.RahgoshaDate = c.rahgoshaDate;
    r.AgreeID = f.agreeId;
    r.AgreeDate = c.agreeDate;
    r.URL = f.photo;
    r.TheoryFee = f.theoryFee;
    r.Description = f.description;
    r.MilitaryStatus = f.classCode;
}

// The checks both modes make, in their order: code, (creating: code here), archive, (creating:
// national code), dates, age.
Outcome check(Database &main, Database *archive, Prompter &prompter, const StudentFields &f,
              bool creating)
{
    // A code of 0 or less is refused before any query runs.
    if (f.id <= 0) {
        prompter.showText(badCodeText(), texts::TitleWarning, Icon::Exclamation);
        return Outcome::refused(Field::Code);
    }
    // failed is shared by the lookups: once one query fails, the later lookups are skipped and the
    // database error is shown below.
    bool failed = false;
    if (creating && codeUsed(main, f.id, &failed)) {
        prompter.show(14069, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::Code);
    }
    if (!failed && archive && codeUsed(*archive, f.id, &failed)) {
        prompter.show(14134, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::Code);
    }
    // Cleaned the same way clean does, so the lookup matches the stored spelling; an empty
    // national code is never checked for reuse.
    const QString nationalId = normalizeDigits(trimBlanks(f.nationalId));
    if (!failed && creating && !nationalId.isEmpty() && nationalIdUsed(main, nationalId, &failed)) {
        prompter.show(14077, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::NationalId);
    }
    if (failed) {
        prompter.databaseError();
        return Outcome::refused();
    }
    // Either fee failing numbertext::isMoney is refused as too long.
    if (!numbertext::isMoney(f.hourFee) || !numbertext::isMoney(f.theoryFee)) {
        numbertext::refuseTooLong(prompter);
        return Outcome::refused();
    }
    int birth = 0;
    int ignored = 0;
    // All four dates must pass acceptDate, but only the birth date is kept, for the age test.
    if (!acceptDate(f.agreeDate, &ignored) || !acceptDate(f.birthDate, &birth) ||
        !acceptDate(f.rahgoshaDate, &ignored) || !acceptDate(f.regDate, &ignored)) {
        prompter.show(14003, texts::TitleMessage, Icon::Information);
        return Outcome::refused(Field::Dates);
    }
    // A birth date of 0 skips the age question. Otherwise a minor is stored only when the user
    // answers Yes.
    if (birth > 0 && !isAdult(birth, SolarDate::TodayValue()) &&
        prompter.show(14176, texts::TitleAlert, Icon::Exclamation, Buttons::YesNo) != Answer::Yes)
        return Outcome::refused(Field::BirthDate);
    return Outcome::done();
}

// Copies a chosen picture next to its place before the row is written; false (and said) when it
// cannot be stored.
bool preparePhoto(Prompter &prompter, const StudentFields &f, PendingPhoto &photo)
{
    // With no chosen picture there is nothing to stage, and nothing is refused.
    if (f.newPhoto.isEmpty())
        return true;
    switch (photo.prepare(Folders::current().photos, f.id, f.newPhoto)) {
    case PendingPhoto::Status::Ok:
        return true;
    case PendingPhoto::Status::NoFolder:
        prompter.showText(noPhotoFolderText(), texts::TitleError, Icon::Stop);
        return false;
    case PendingPhoto::Status::CannotCopy:
        break;
    }
    prompter.showText(photoNotCopiedText(), texts::TitleError, Icon::Stop);
    return false;
}

// After the row named the photo: the copy takes its place, or the row gets back the name it had.
void placePhoto(Database &db, Prompter &prompter, int id, PendingPhoto &photo, const QString &previousUrl)
{
    // Does nothing without a staged copy. When the rename fails, the row is pointed back at
    // previousUrl so that it does not name a file that was never placed.
    if (!photo.isPrepared() || photo.place())
        return;
    db.exec(QStringLiteral("UPDATE tStudents SET URL = ? WHERE ID = ?"), {previousUrl, id});
    prompter.showText(photoNotCopiedText(), texts::TitleWarning, Icon::Exclamation);
}

} // namespace

QString badCodeText()
{
    return QStringLiteral("امکان ورود اطلاعات با کد 0 وجود ندارد، لطفا کد یکتا و غیر صفر وارد نمائید.");
}

int proposeCode(Database &main, Database *archive)
{
    int largest = 0;
    // archive may be null and is then skipped. A failed read of either table returns 0 rather than
    // a partial maximum.
    for (Database *db : {&main, archive}) {
        if (!db)
            continue;
        QSqlQuery q(db->handle());
        if (!db->exec(QStringLiteral("SELECT MAX(ID) FROM tStudents"), {}, &q) || !q.next())
            return 0;
        largest = qMax(largest, q.value(0).toInt());
    }
    // At the int maximum there is no next code, so 0 is returned. For example, a largest code of
    // 1500 gives 1501, and a largest code of 20 gives 1000.
    if (largest == std::numeric_limits<int>::max())
        return 0;
    return qMax(kFirstCode, largest + 1);
}

QString contractNumber(int code, qint64 difference)
{
    // Added in 64 bits; for example, code 1200 with difference 5000 gives "6200".
    return QString::number(qint64(code) + difference);
}

bool isAdult(int birthDate, int today)
{
    int by, bm, bd, y, m, d;
    SolarDate::SplitValue(birthDate, by, bm, bd);
    SolarDate::SplitValue(today, y, m, d);
    const int years = y - by;
    // A person born on month 3, day 10 is not adult 18 years later on month 3, day 10, and is
    // adult on day 11. Any difference of 19 years or more is adult whatever the month and day.
    return years >= 19 || (years == 18 && (m > bm || (m == bm && d > bd)));
}

StudentFields newStudent(Database &main, Database *archive)
{
    StudentFields f;
    f.id = proposeCode(main, archive);
    // The fees start from the general settings ExcHourPrice and TheoTotalPrice.
    f.hourFee = settings::number(QStringLiteral("ExcHourPrice"));
    f.theoryFee = settings::number(QStringLiteral("TheoTotalPrice"));
    const QString today = SolarDate::ToText(SolarDate::TodayValue());
    // The contract number is derived from the proposed code, which is 0 when a table could not be
    // read.
    if (settings::flag(QStringLiteral("AutoAgreeNum")))
        f.agreeId = contractNumber(f.id, settings::number(QStringLiteral("AutoAgreeDiff")));
    if (settings::flag(QStringLiteral("AutoAgreeDate")))
        f.agreeDate = today;
    f.regDate = today;
    f.active = true;
    f.male = false;
    return f;
}

Outcome registerStudent(Database &main, Database *archive, Prompter &prompter,
                        const StudentFields &fields, int *idOut)
{
    // check runs in creating mode, so the code and national code are tested against the main table
    // before any question is asked.
    Outcome checked = check(main, archive, prompter, fields, true);
    if (!checked.ok)
        return checked;
    const Cleaned c = clean(fields);

    // Questions come before the write's transaction, never inside it.
    if (const int same = codeOfName(main, c.f.name, c.f.family)) {
        QString text = texts::get(14146);
        // The [NAME] placeholder is filled with the matching student's code.
        text.replace(QLatin1String("[NAME]"), QString::number(same));
        if (prompter.showText(text, texts::TitleError, Icon::Exclamation, Buttons::YesNo, 14146) != Answer::Yes)
            return Outcome::refused(Field::Name);
    }
    if (archive) {
        if (const int same = codeOfName(*archive, c.f.name, c.f.family)) {
            QString text = texts::get(14147);
            text.replace(QLatin1String("[NAME]"), QString::number(same));
            if (prompter.showText(text, texts::TitleError, Icon::Exclamation, Buttons::YesNo, 14147) != Answer::Yes)
                return Outcome::refused(Field::Name);
        }
    }

    // Staged before the transaction. If anything below refuses, the destructor deletes the copy
    // and no existing photo is touched.
    PendingPhoto photo;
    if (!preparePhoto(prompter, c.f, photo))
        return Outcome::refused();

    CStudentsSet set(main);
    // A failure here refuses before the transaction starts.
    if (!set.OpenEmpty()) {
        prompter.show(14000, texts::TitleMessage, Icon::Information);
        return Outcome::refused();
    }
    {
        // The code, the archive and the national code are decided under the students lock in the
        // transaction that writes the row; the unique index on ID is the last guard.
        Transaction tx(main);
        if (!tx.ok() || !main.lock(Database::Lock::Students)) {
            prompter.databaseError();
            return Outcome::refused();
        }
        bool failed = false;
        // The same tests as in check, repeated now that the lock is held, so a row another
        // workstation added after the first check is caught.
        if (codeUsed(main, c.f.id, &failed)) {
            prompter.show(14069, texts::TitleError, Icon::Stop);
            return Outcome::refused(Field::Code);
        }
        if (!failed && archive && codeUsed(*archive, c.f.id, &failed)) {
            prompter.show(14134, texts::TitleError, Icon::Stop);
            return Outcome::refused(Field::Code);
        }
        if (!failed && !c.f.nationalId.isEmpty() && nationalIdUsed(main, c.f.nationalId, &failed)) {
            prompter.show(14077, texts::TitleError, Icon::Stop);
            return Outcome::refused(Field::NationalId);
        }
        if (failed) {
            prompter.databaseError();
            return Outcome::refused();
        }
        set.AddNew();
        StudentRow &r = set.CurrentRow();
        r.ID = c.f.id;
        writeOwned(r, c);
        r.Active = true;
        // URL names the staged file only when a picture was copied; otherwise it is empty, and the
        // f.photo that writeOwned set is discarded.
        r.URL = photo.isPrepared() ? photo.fileName() : QString();
        // The photo is renamed only after the commit, with an empty URL to fall back to if the
        // rename fails.
        if (set.Update() && tx.commit()) {
            placePhoto(main, prompter, c.f.id, photo, QString());
            if (idOut)
                *idOut = c.f.id;
            return Outcome::done();
        }
    }
    // A row written with the same code meanwhile (the unique index refused this one).
    if (codeUsed(main, c.f.id)) {
        prompter.show(14069, texts::TitleError, Icon::Stop);
        return Outcome::refused(Field::Code);
    }
    prompter.databaseError();
    return Outcome::refused();
}

StudentFields fieldsOf(const StudentRow &r)
{
    // A stored date of 0 becomes an empty text, so the window shows no date.
    auto date = [](int v) { return v == 0 ? QString() : SolarDate::ToText(v); };
    StudentFields f;
    f.id = r.ID;
    f.name = r.Name;
    f.family = r.Family;
    f.fatherName = r.FatherName;
    f.tel = r.Tel;
    f.cellPhone = r.CellPhone;
    f.neccTel = r.NeccTel;
    f.address = r.Address;
    f.restAdd = r.RestAdd;
    f.identyNum = r.IdentyNum;
    f.idExpCity = r.IDExpCity;
    f.birthCity = r.BirthCity;
    f.eduDegree = r.EduDegree;
    f.nationalId = r.NationalID;
    f.zipCode = r.ZipCode;
    f.indexId = r.IndexID;
    f.rahgoshaId = r.RahgoshaID;
    f.agreeId = r.AgreeID;
    f.description = r.Description;
    f.birthDate = date(r.BirthDate);
    f.regDate = date(r.RegDate);
    f.rahgoshaDate = date(r.RahgoshaDate);
    f.agreeDate = date(r.AgreeDate);
    f.male = r.Sex;
    f.active = r.Active;
    f.hourFee = r.AmountFee;
    f.theoryFee = r.TheoryFee;
    f.classCode = r.MilitaryStatus;
    f.photo = r.URL;
    return f;
}

// The record set is created once here and reused by every open and save.
StudentEditor::StudentEditor(Database &main, Database *archive)
    : m_main(main), m_archive(archive), m_set(std::make_unique<CStudentsSet>(main))
{
}

StudentEditor::~StudentEditor() = default;

bool StudentEditor::open(int id)
{
    // Filters by code. When no row matches, open returns false and leaves m_fields as it was.
    m_set->SetFilter(QStringLiteral("ID = ?"), {id});
    if (!m_set->Open() || m_set->GetRecordCount() == 0)
        return false;
    m_set->MoveFirst();
    m_fields = fieldsOf(m_set->CurrentRow());
    return true;
}

const StudentRow &StudentEditor::row() const
{
    return m_set->CurrentRow();
}

Outcome StudentEditor::save(Prompter &prompter, const StudentFields &input)
{
    // Saving needs a row that open has read.
    if (!m_set->IsOpen() || m_set->GetRecordCount() == 0) {
        prompter.databaseError();
        return Outcome::refused();
    }
    m_conflict = false;
    StudentFields fields = input;
    fields.id = m_fields.id; // the code of a stored student is not edited here
    Outcome checked = check(m_main, m_archive, prompter, fields, false);
    if (!checked.ok)
        return checked;
    const Cleaned c = clean(fields);
    // A copy of the row before the write, used to spot a name or sex change and to restore the old
    // URL if the photo cannot be placed.
    const StudentRow before = m_set->CurrentRow();
    PendingPhoto photo;
    if (!preparePhoto(prompter, c.f, photo))
        return Outcome::refused();
    const Outcome outcome = write(prompter, c, before, photo);
    if (outcome.ok) {
        // Photo files are touched only after a committed write. The old file is removed only when
        // no new picture replaces it, and only if its name is this code's own file name.
        placePhoto(m_main, prompter, before.ID, photo, before.URL);
        if (c.f.removePhoto && c.f.newPhoto.isEmpty())
            removePhoto(Folders::current().photos, before.ID, before.URL);
    }
    // Whatever happened, the window goes on from what is stored now.
    open(m_fields.id);
    return outcome;
}

Outcome StudentEditor::write(Prompter &prompter, const Cleaned &c, const StudentRow &before, PendingPhoto &photo)
{
    Transaction tx(m_main);
    // A failure to start the transaction or to edit the row is reported as a database error.
    if (!tx.ok() || !m_set->Edit()) {
        prompter.databaseError();
        return Outcome::refused();
    }
    writeOwned(m_set->CurrentRow(), c);
    // Active is taken from the form here, unlike registration, which always sets it to true.
    m_set->Active = c.f.active;
    if (photo.isPrepared())
        m_set->URL = photo.fileName();
    else if (c.f.removePhoto)
        m_set->URL.clear();
    if (!m_set->Update()) {
        // Any result other than Failed counts as a conflict, which lastSaveConflicted reports
        // after save has reloaded the row.
        m_conflict = m_set->LastWriteResult() != RecordSet::WriteResult::Failed;
        reportWriteResult(prompter, m_set->LastWriteResult());
        return Outcome::refused();
    }
    const StudentRow &after = m_set->CurrentRow();
    // The copies into other tables run only when name, family or sex changed, comparing the row
    // after the update with the copy taken before it.
    if (after.Name != before.Name || after.Family != before.Family || after.Sex != before.Sex) {
        // tTimeSheet, tAccounting and tTheoList get name and family joined by one space; tExcList
        // keeps them in separate columns.
        const QString display = after.Name + QLatin1Char(' ') + after.Family;
        const int sex = after.Sex ? 1 : 0;
        const int id = after.ID;
        // The four updates stop at the first failure, which returns before the commit.
        if (!m_main.exec(QStringLiteral("UPDATE tTimeSheet SET StudentName = ? WHERE StudentID = ?"),
                         {display, id}) ||
            !m_main.exec(QStringLiteral("UPDATE tAccounting SET Name = ? WHERE StudentID = ?"), {display, id}) ||
            !m_main.exec(QStringLiteral("UPDATE tTheoList SET StdName = ?, StdSex = ? WHERE StudentID = ?"),
                         {display, sex, id}) ||
            !m_main.exec(QStringLiteral("UPDATE tExcList SET StdName = ?, StdFamily = ?, StdSex = ? "
                                        "WHERE StudentID = ?"),
                         {after.Name, after.Family, sex, id})) {
            prompter.databaseError();
            return Outcome::refused();
        }
    }
    if (!tx.commit()) {
        prompter.databaseError();
        return Outcome::refused();
    }
    return Outcome::done();
}

} // namespace students
