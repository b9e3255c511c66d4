#include "base/school_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// Another process of this program is the child of a death test: a fork that sees the same
// folder and ends with _Exit, releasing nothing on its way out.
class SchoolLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "fast");
        ASSERT_TRUE(m_dir.isValid());
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("DB")); }

private:
    QTemporaryDir m_dir;
};

TEST_F(SchoolLockTest, HolderKeepsTheSchoolUntilItReleases)
{
    SchoolLock holder(folder());
    ASSERT_EQ(holder.acquire(), SchoolLock::Status::Held); // the folder is created
    EXPECT_TRUE(QFileInfo::exists(SchoolLock::pathFor(folder())));
    EXPECT_TRUE(isSchoolInUse(folder()));
    EXPECT_TRUE(holder.isHeld()); // asking did not take the lock away

    SchoolLock second(folder());
    EXPECT_EQ(second.acquire(), SchoolLock::Status::InUse);
    EXPECT_FALSE(second.isHeld());
    // Another process is refused too, and does not disturb the holder.
    EXPECT_EXIT(
        {
            SchoolLock other(folder());
            std::_Exit(other.acquire() == SchoolLock::Status::InUse && isSchoolInUse(folder()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(holder.isHeld());

    holder.release();
    EXPECT_FALSE(holder.isHeld());
    EXPECT_FALSE(QFileInfo::exists(SchoolLock::pathFor(folder())));
    EXPECT_FALSE(isSchoolInUse(folder()));
    EXPECT_EQ(second.acquire(), SchoolLock::Status::Held);
}

TEST_F(SchoolLockTest, LockOfAProgramThatDiedIsTakenOver)
{
    // The child takes the lock and ends without releasing it, as a crash would.
    EXPECT_EXIT(
        {
            SchoolLock crashed(folder());
            std::_Exit(crashed.acquire() == SchoolLock::Status::Held ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_TRUE(QFileInfo::exists(SchoolLock::pathFor(folder())));

    EXPECT_FALSE(isSchoolInUse(folder()));
    SchoolLock next(folder());
    EXPECT_EQ(next.acquire(), SchoolLock::Status::Held);
    EXPECT_TRUE(isSchoolInUse(folder()));
}

TEST_F(SchoolLockTest, FolderWithoutALockIsFreeAndStaysUntouched)
{
    EXPECT_FALSE(isSchoolInUse(folder()));
    EXPECT_FALSE(QFileInfo::exists(folder())); // asking creates nothing
}

TEST_F(SchoolLockTest, FolderThatCannotBeMadeFails)
{
    QFile blocker(folder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SchoolLock lock(folder());
    EXPECT_EQ(lock.acquire(), SchoolLock::Status::Failed);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(isSchoolInUse(folder()));
}

} // namespace
