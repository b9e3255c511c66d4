// A student's photo reaches its place only with the row that names it.
#include "base/folders.h"
#include "students/student_photo.h"
#include "students/student_record.h"
#include "students_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <utility>

using namespace students;

namespace {

// Lets another workstation act while the first question is open.
class InterruptedPrompter : public ScriptedPrompter
{
public:
    // Answers Yes to every question, and runs meanwhile just before the first question only.
    explicit InterruptedPrompter(std::function<void()> meanwhile)
        : ScriptedPrompter({}, Answer::Yes), m_meanwhile(std::move(meanwhile))
    {
    }

protected:
    Answer ask(const Prompt &prompt) override
    {
        // std::exchange clears the callback before calling it, so it runs only once even if more
        // questions follow.
        if (m_meanwhile)
            std::exchange(m_meanwhile, nullptr)();
        return ScriptedPrompter::ask(prompt);
    }

private:
    std::function<void()> m_meanwhile;
};

class PhotoTest : public StudentsDbTest
{
protected:
    QTemporaryDir dir;
    QString photos;
    QString picture;
    // The current folders are captured when the test object is built and restored in TearDown,
    // since setPhotoFolder changes the global setting.
    Folders saved = Folders::current();

    void SetUp() override
    {
        photos = dir.filePath(QStringLiteral("Photos"));
        ASSERT_TRUE(QDir().mkpath(photos));
        // The new picture lies outside the photo folder, so registration has to copy it in.
        picture = write(dir.filePath(QStringLiteral("me.jpg")), "new picture");
        setPhotoFolder(photos);
    }
    void TearDown() override { Folders::setCurrent(saved); }

    static void setPhotoFolder(const QString &folder)
    {
        Folders f = Folders::current();
        f.photos = folder;
        Folders::setCurrent(f);
    }
    static QString write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The sorted file names in the photo folder, used to show that nothing else was written.
    QStringList photoFiles() const { return QDir(photos).entryList(QDir::Files, QDir::Name); }
    // URL holds the file name relative to the photo folder.
    QString url(Database &db, int id) { return db.scalar(QStringLiteral("SELECT URL FROM tStudents WHERE ID = ?"), {id}).toString(); }
};

TEST_P(PhotoTest, RegistrationStoresThePhotoWithTheRow)
{
    // Opens a main and an archive database, and registration is given both.
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    StudentFields f = fields(1500);
    f.newPhoto = picture;
    ScriptedPrompter prompter;
    ASSERT_TRUE(registerStudent(main.db(), &archive.db(), prompter, f).ok) << main.db().lastError().toStdString();
    // The stored name is StdPht_ followed by the code and .pic.
    EXPECT_EQ(url(main.db(), 1500), QStringLiteral("StdPht_1500.pic"));
    EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("StdPht_1500.pic")});
    EXPECT_EQ(read(QDir(photos).filePath(QStringLiteral("StdPht_1500.pic"))), QByteArray("new picture"));

    // Without a photo folder nothing is written anywhere, and the student is not stored.
    setPhotoFolder(QString());
    f = fields(1501, QStringLiteral("x"), QStringLiteral("y"));
    f.newPhoto = picture;
    prompter.clear();
    EXPECT_FALSE(registerStudent(main.db(), &archive.db(), prompter, f).ok);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().text, noPhotoFolderText());
    EXPECT_EQ(count(main.db(), QStringLiteral("SELECT COUNT(*) FROM tStudents WHERE ID = 1501")), 0);
    setPhotoFolder(photos);
    // A source picture that does not exist is refused with its own text, and the earlier file is
    // left untouched.
    f.newPhoto = dir.filePath(QStringLiteral("missing.jpg"));
    prompter.clear();
    EXPECT_FALSE(registerStudent(main.db(), &archive.db(), prompter, f).ok);
    EXPECT_EQ(prompter.shown().first().text, photoNotCopiedText());
    EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("StdPht_1500.pic")});
}

// Another workstation takes the code while this one's name question is open: the save is refused
// in its transaction and the photo of the student who owns the code stays as it was.
TEST_P(PhotoTest, ARefusedSaveLeavesAnotherStudentsPhoto)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    putStudent(main.db(), 1001, QStringLiteral("مریم"), QStringLiteral("کاظمی"));
    write(QDir(photos).filePath(QStringLiteral("StdPht_1700.pic")), "their picture");
    // A second connection to the same database stands for the other workstation.
    std::unique_ptr<Database> other = main.connectAgain();
    InterruptedPrompter prompter([&] { putStudent(*other, 1700, QStringLiteral("a"), QStringLiteral("b")); });
    StudentFields f = fields(1700); // the same name as 1001: the question comes first
    f.newPhoto = picture;
    EXPECT_FALSE(registerStudent(main.db(), &archive.db(), prompter, f).ok);
    // First the name question 14146 is asked; then, once the other connection holds 1700, the
    // refusal 14069 follows.
    EXPECT_EQ(prompter.ids(), (QList<int>{14146, 14069}));
    // The existing file for code 1700 keeps its content, so the copy was never written over it.
    EXPECT_EQ(read(QDir(photos).filePath(QStringLiteral("StdPht_1700.pic"))), QByteArray("their picture"));
    EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("StdPht_1700.pic")}); // no copy left behind
}

TEST_P(PhotoTest, EditReplacesAndRemovesOnlyThisStudentsPhoto)
{
    ZV_OPEN_SCHOOL(main, archive, GetParam());
    putStudent(main.db(), 1001, QStringLiteral("a"), QStringLiteral("b"));
    putStudent(main.db(), 1002, QStringLiteral("c"), QStringLiteral("d"));
    write(QDir(photos).filePath(QStringLiteral("StdPht_1001.pic")), "old");
    write(QDir(photos).filePath(QStringLiteral("StdPht_1003.pic")), "someone else's");
    ASSERT_TRUE(main.db().exec(QStringLiteral("UPDATE tStudents SET URL = 'StdPht_1001.pic' WHERE ID = 1001")));
    ASSERT_TRUE(main.db().exec(QStringLiteral("UPDATE tStudents SET URL = 'StdPht_1003.pic' WHERE ID = 1002")));

    StudentEditor editor(main.db(), &archive.db());
    ASSERT_TRUE(editor.open(1001));
    StudentFields f = editor.fields();
    f.newPhoto = picture;
    ScriptedPrompter prompter;
    // The new picture overwrites the student's own file under its code name.
    ASSERT_TRUE(editor.save(prompter, f).ok);
    EXPECT_EQ(read(QDir(photos).filePath(QStringLiteral("StdPht_1001.pic"))), QByteArray("new picture"));
    f = editor.fields();
    f.removePhoto = true;
    // Removing the photo clears URL and deletes StdPht_1001.pic.
    ASSERT_TRUE(editor.save(prompter, f).ok);
    EXPECT_EQ(url(main.db(), 1001), QString());
    EXPECT_FALSE(QFile::exists(QDir(photos).filePath(QStringLiteral("StdPht_1001.pic"))));

    // A row naming another code's file loses the name, not the file.
    ASSERT_TRUE(editor.open(1002));
    f = editor.fields();
    f.removePhoto = true;
    ASSERT_TRUE(editor.save(prompter, f).ok);
    EXPECT_EQ(url(main.db(), 1002), QString());
    EXPECT_TRUE(QFile::exists(QDir(photos).filePath(QStringLiteral("StdPht_1003.pic"))));
    // None of the edits asked a question.
    EXPECT_TRUE(prompter.ids().isEmpty());
}

// Instantiates the photo tests for the students backends.
ZV_STUDENTS_BACKENDS(PhotoTest);

} // namespace
