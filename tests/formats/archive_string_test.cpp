#include "formats/archive_string.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le64(quint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

const QByteArray kFF(1, char(0xFF));

// A stream of unknown size that never ends, as a pipe fed by a runaway writer; it stops by
// itself after `cap` bytes so that a reader that does not bound its input still finishes.
class EndlessStream : public QIODevice
{
public:
    explicit EndlessStream(qint64 cap) : m_cap(cap) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 delivered() const { return m_delivered; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_cap - m_delivered);
        if (n <= 0)
            return 0;
        memset(data, 'x', size_t(n));
        m_delivered += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_cap;
    qint64 m_delivered = 0;
};

} // namespace

TEST(ArchiveString, LengthFormsAndReadBack)
{
    const struct {
        qsizetype length;
        QByteArray prefix;
    } cases[] = {
        {0, QByteArray(1, '\0')},
        {254, QByteArray(1, char(254))},
        {255, kFF + le16(255)},
        {65533, kFF + le16(65533)},
        {65534, kFF + le16(0xFFFF) + le32(65534)}, // 0xFFFE is the UTF-16 marker, never a length
        {70000, kFF + le16(0xFFFF) + le32(70000)},
    };
    for (const auto &c : cases) {
        const QByteArray body(c.length, 'a');
        QByteArray out("head");
        archive::appendString(out, body);
        out += "tail";
        EXPECT_EQ(out.mid(4, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(out.size(), 8 + c.prefix.size() + c.length) << c.length;

        archive::Reader in(out);
        EXPECT_EQ(in.u32(), qFromLittleEndian<quint32>("head"));
        EXPECT_EQ(in.string(), QString::fromLatin1(body)) << c.length;
        EXPECT_EQ(in.remaining(), 4) << c.length;
        EXPECT_TRUE(in.ok());
    }
    // The 64-bit form, read only: no file is that large, but the form is recognised.
    const QByteArray big = kFF + le16(0xFFFF) + le32(0xFFFFFFFFu) + le64(3) + "abc";
    archive::Reader in(big);
    EXPECT_EQ(in.string(), QStringLiteral("abc"));
    EXPECT_TRUE(in.ok());
}

TEST(ArchiveString, TextIsWindows1256OrUtf16)
{
    const QString persian = QStringLiteral("کلاس یک");
    QByteArray out;
    ASSERT_TRUE(archive::appendText(out, persian));
    archive::appendWideText(out, QStringLiteral("\u4E2D\u06CC"));
    int bad = 0;
    EXPECT_FALSE(archive::appendText(out, QStringLiteral("a\u4E2D"), &bad));
    EXPECT_EQ(bad, 1);

    archive::Reader in(out);
    EXPECT_EQ(in.string(), persian);
    EXPECT_EQ(in.string(), QStringLiteral("\u4E2D\u06CC"));
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0); // the refused text left nothing behind

    // A format without UTF-16 strings refuses the marker.
    const QByteArray wide = out.mid(out.indexOf(kFF + le16(0xFFFE))); // the reader only looks at it
    archive::Reader strict(wide);
    EXPECT_TRUE(strict.string(archive::Reader::Wide::Refused).isEmpty());
    EXPECT_FALSE(strict.ok());
    EXPECT_TRUE(strict.malformed());
}

// Every length form announcing more than is left stops the reader, whatever it announces.
TEST(ArchiveString, LengthsBeyondTheInputAreRefused)
{
    const QByteArray wide = kFF + le16(0xFFFE);
    const struct {
        const char *name;
        QByteArray image;
    } cases[] = {
        {"byte", QByteArray(1, char(200)) + QByteArray(199, 'a')},
        {"word", kFF + le16(0xFFFD) + QByteArray(100, 'a')},
        {"dword 2^31-1", kFF + le16(0xFFFF) + le32(0x7FFFFFFF) + "abc"},
        {"dword 2^32-2", kFF + le16(0xFFFF) + le32(0xFFFFFFFE) + "abc"},
        {"qword", kFF + le16(0xFFFF) + le32(0xFFFFFFFFu) + le64(~quint64(0)) + "abc"},
        {"wide odd", wide + QByteArray(1, char(3)) + "abcde"},
        {"wide dword", wide + kFF + le16(0xFFFF) + le32(0x7FFFFFFF) + "abcd"},
        // Two bytes per character must not wrap around to a small size.
        {"wide qword", wide + kFF + le16(0xFFFF) + le32(0xFFFFFFFFu) + le64(quint64(1) << 63) + "ab"},
        {"marker twice", wide + wide + QByteArray(1, char(1)) + "ab"},
        {"cut in the length", kFF + QByteArray(1, char(0xFF))},
    };
    for (const auto &c : cases) {
        archive::Reader in(c.image);
        EXPECT_TRUE(in.string().isEmpty()) << c.name;
        EXPECT_FALSE(in.ok()) << c.name;
        // Once stopped, the reader gives nothing more even where bytes remain.
        EXPECT_EQ(in.u8(), 0) << c.name;
    }
}

TEST(ArchiveString, CountsAreCheckedAgainstWhatIsLeft)
{
    const QByteArray image(12, '\0');
    archive::Reader in(image);
    in.u32();
    EXPECT_TRUE(in.canHold(2, 4));
    EXPECT_FALSE(in.canHold(3, 4));
    EXPECT_FALSE(in.canHold(0xFFFFFFFFu, 4));
    EXPECT_FALSE(in.canHold(~quint64(0), 8)); // no overflow into a small product
    EXPECT_TRUE(in.canHold(~quint64(0), 0));
}

TEST(ArchiveInput, ReadsUpToTheBound)
{
    QByteArray data(1000, 'z');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QByteArray read;
    EXPECT_EQ(archive::readAll(buffer, &read, 1000), archive::InputStatus::Ok);
    EXPECT_EQ(read, data);
    buffer.seek(0);
    EXPECT_EQ(archive::readAll(buffer, &read, 999), archive::InputStatus::TooLarge);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(archive::readFile(QStringLiteral("/nonexistent/file.kcf"), &read),
              archive::InputStatus::CannotOpen);
}

// A stream of unknown length is refused as soon as it passes the bound, not read to its end.
TEST(ArchiveInput, AStreamWithoutEndIsRefused)
{
    const qint64 limit = 1024 * 1024;
    EndlessStream stream(256 * 1024 * 1024);
    QByteArray read;
    EXPECT_EQ(archive::readAll(stream, &read, limit), archive::InputStatus::TooLarge);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_LT(stream.delivered(), 2 * limit);

    EndlessStream shortStream(5000);
    EXPECT_EQ(archive::readAll(shortStream, &read, limit), archive::InputStatus::Ok);
    EXPECT_EQ(read, QByteArray(5000, 'x'));
}
