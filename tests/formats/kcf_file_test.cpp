#include "formats/archive_string.h"
#include "formats/kcf_file.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// A calendar file assembled byte by byte, independently of the writer.
QByteArray handMadeFile(qint32 signature, const QList<qint32> &dates, qint32 count = -1)
{
    QByteArray b;
    b += le32(7);                                 // header word
    b += char(5) + QByteArray("Title");           // title
    b += le32(count < 0 ? qint32(dates.size()) : count);
    b += le32(signature);
    for (int i = 0; i < 10; ++i)
        b += le32(i * 11);
    for (int i = 0; i < 10; ++i)
        b += i == 3 ? char(2) + QByteArray("\xC7\xE1") : QByteArray(1, '\0'); // "ال" in cp1256
    for (qint32 d : dates)
        b += le32(d);
    return b;
}

KcfReadResult readBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return kcf::read(buffer);
}

// A device of unknown size (a pipe): sequential, handing out its bytes a few at a time.
class Trickle : public QIODevice
{
public:
    explicit Trickle(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(qMin<qint64>(maxSize, 7), m_bytes.size() - m_pos);
        memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

KcfReadResult readStream(const QByteArray &bytes)
{
    Trickle device(bytes);
    return kcf::read(device);
}

} // namespace

TEST(KcfFile, ReadsAHandMadeFile)
{
    const QList<qint32> dates = {14040101, 14040102, 14040113, 14041229};
    QByteArray bytes = handMadeFile(8611222, dates);
    bytes += "trailing bytes are not read";
    const KcfReadResult r = readBytes(bytes);
    ASSERT_EQ(r.status, KcfStatus::Ok);
    EXPECT_EQ(r.count, 4u);
    EXPECT_EQ(r.file.dates, dates);
    EXPECT_EQ(r.file.header, 7);
    EXPECT_EQ(r.file.title, QStringLiteral("Title"));
    EXPECT_EQ(r.file.reservedWords.value(9), 99);
    EXPECT_EQ(r.file.reservedStrings.value(3), QStringLiteral("ال"));
}

TEST(KcfFile, SignatureBytesAreLittleEndian)
{
    const QByteArray bytes = handMadeFile(8611222, {});
    EXPECT_EQ(bytes.mid(14, 4), QByteArray::fromHex("96658300"));
}

TEST(KcfFile, WrongSignatureAndShortFiles)
{
    EXPECT_EQ(readBytes(handMadeFile(8611223, {14040101})).status, KcfStatus::WrongSignature);
    EXPECT_EQ(readBytes(handMadeFile(0, {})).status, KcfStatus::WrongSignature);

    const QByteArray whole = handMadeFile(8611222, {14040101, 14040102, 14040113});
    // Cut before the signature, inside the reserved parts, and inside the dates: every cut
    // reports a short file and hands out no dates.
    const int size = int(whole.size());
    const int cuts[] = {0, 3, 9, 17, 30, 60, size - 12, size - 5, size - 1};
    for (int cut : cuts) {
        const KcfReadResult r = readBytes(whole.left(cut));
        EXPECT_EQ(r.status, KcfStatus::Truncated) << cut;
        EXPECT_TRUE(r.file.dates.isEmpty()) << cut;
    }
    // A count larger than the dates present.
    const KcfReadResult r = readBytes(handMadeFile(8611222, {14040101}, 1000000));
    EXPECT_EQ(r.status, KcfStatus::Truncated);
}

// Every length and count the file announces is measured against what the input holds, from a
// file or from a stream of unknown size; nothing is reserved on the file's word.
TEST(KcfFile, AnnouncedSizesBeyondTheInputAreRefused)
{
    const QByteArray good = handMadeFile(8611222, {14040101});
    const qsizetype titleEnd = 4 + 1 + 5;    // header word, length byte, "Title"
    const qsizetype countAt = titleEnd;       // the count follows the title
    const qsizetype stringsAt = titleEnd + 8 + 40;
    const QByteArray huge32 = QByteArray::fromHex("ffffff") + le32(0x7FFFFFFF);
    const QByteArray huge64 = QByteArray::fromHex("ffffffffffffff") + QByteArray(8, char(0xFF));

    const struct {
        const char *name;
        QByteArray image;
    } cases[] = {
        {"title 2^31-1", good.left(4) + huge32 + good.mid(titleEnd)},
        {"title 2^64-1", good.left(4) + huge64 + good.mid(titleEnd)},
        {"title as UTF-16", good.left(4) + QByteArray::fromHex("fffeff05")
                                 + QByteArray("T\0i\0t\0l\0e\0", 10)
                                 + good.mid(titleEnd)},
        {"reserved string 2^31-1", good.left(stringsAt) + huge32 + good.mid(stringsAt + 1)},
        {"count 2^32-1", good.left(countAt) + le32(-1) + good.mid(countAt + 4)},
        {"count 2^31-1", good.left(countAt) + le32(0x7FFFFFFF) + good.mid(countAt + 4)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(readBytes(c.image).status, KcfStatus::Truncated) << c.name;
        // The same bytes from a stream whose size is unknown.
        EXPECT_EQ(readStream(c.image).status, KcfStatus::Truncated) << c.name;
    }
    EXPECT_EQ(readStream(good).status, KcfStatus::Ok);
    EXPECT_EQ(readStream(good).file.dates, QList<qint32>{14040101});
}

// A file larger than any calendar is refused before it is read.
TEST(KcfFile, OversizedFilesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.kcf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(handMadeFile(8611222, {14040101}));
    ASSERT_TRUE(f.resize(archive::kMaxInputSize + 1)); // sparse: costs no disk
    f.close();
    EXPECT_EQ(kcf::readFile(path).status, KcfStatus::TooLarge);
    ASSERT_TRUE(QFile::resize(path, archive::kMaxInputSize));
    EXPECT_EQ(kcf::readFile(path).status, KcfStatus::Ok); // trailing bytes are not read
}

// The writer and the reader agree, with titles of every length form and Persian text.
TEST(KcfFile, WriteThenRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString titles[] = {QStringLiteral("تقویم رسمی ۱۴۰۴"), QString(300, QLatin1Char('x')),
                              QString(70000, QChar(0x0628))};
    for (const QString &title : titles) {
        KcfFile f;
        f.header = 3;
        f.title = title;
        f.reservedWords = {1, 2, 3};
        f.reservedStrings = {QStringLiteral("یک"), QString(), QStringLiteral("three")};
        f.dates = {14040101, 14040102, 14041229};
        const QString path = dir.filePath(QStringLiteral("c.kcf"));
        ASSERT_TRUE(kcf::writeFile(path, f));
        const KcfReadResult r = kcf::readFile(path);
        ASSERT_EQ(r.status, KcfStatus::Ok) << title.size();
        EXPECT_EQ(r.file.dates, f.dates);
        EXPECT_EQ(r.file.header, 3);
        // The Persian digits of the title are written as ASCII digits.
        EXPECT_EQ(r.file.title, title == titles[0] ? QStringLiteral("تقویم رسمی 1404") : title);
        EXPECT_EQ(r.file.reservedStrings.size(), 10);
        EXPECT_EQ(r.file.reservedStrings.at(0), QStringLiteral("یک"));
        EXPECT_EQ(r.file.reservedWords.value(2), 3);
        EXPECT_EQ(r.file.reservedWords.value(3), 0);
    }
    EXPECT_EQ(kcf::readFile(dir.filePath(QStringLiteral("missing.kcf"))).status,
              KcfStatus::CannotOpen);
}
