/*
 * Tests reading and writing the calendar file format through kcf, using bytes assembled here as
 * well as files the writer produced. The layout built by hand is, in order: a header word, a
 * length-prefixed title, a date count, a signature, ten reserved 32-bit words, ten reserved
 * length-prefixed strings, and then the dates. All integers are little-endian. Reading from memory
 * goes through a QBuffer. The write-then-read test uses a file in a temporary directory.
 */
#include "calendar/kcf_file.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Returns the four little-endian bytes of v; for example, 7 becomes 07 00 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// A calendar file assembled byte by byte, independently of the writer.
QByteArray handMadeFile(qint32 signature, const QList<qint32> &dates, qint32 count = -1)
{
    // A non-negative count replaces the number of dates in the header, so a file can claim more
    // dates than follow it. The reserved words hold 0, 11, .., 99, and only reserved string 3 is
    // non-empty.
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
    // QBuffer takes a non-const QByteArray, so the const argument is copied first. Both the copy
    // and the buffer are locals that outlive the read.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return kcf::read(buffer);
}

} // namespace

TEST(KcfFile, ReadsAHandMadeFile)
{
    const QList<qint32> dates = {14040101, 14040102, 14040113, 14041229};
    QByteArray bytes = handMadeFile(8611222, dates);
    // Bytes after the last date check that the reader stops after count dates.
    bytes += "trailing bytes are not read";
    const KcfReadResult r = readBytes(bytes);
    ASSERT_EQ(r.status, KcfStatus::Ok);
    EXPECT_EQ(r.count, 4u);
    EXPECT_EQ(r.file.dates, dates);
    EXPECT_EQ(r.file.header, 7);
    EXPECT_EQ(r.file.title, QStringLiteral("Title"));
    // Reserved word 9 was written as 9 * 11 = 99.
    EXPECT_EQ(r.file.reservedWords.value(9), 99);
    EXPECT_EQ(r.file.reservedStrings.value(3), QStringLiteral("ال"));
}

TEST(KcfFile, SignatureBytesAreLittleEndian)
{
    const QByteArray bytes = handMadeFile(8611222, {});
    // The header (4 bytes), the title (1 length byte plus 5) and the count (4) put the signature
    // at offset 14. 8611222 is 0x836596, so its bytes, low first, are 96 65 83 00.
    EXPECT_EQ(bytes.mid(14, 4), QByteArray::fromHex("96658300"));
}

TEST(KcfFile, WrongSignatureAndShortFiles)
{
    EXPECT_EQ(readBytes(handMadeFile(8611223, {14040101})).status, KcfStatus::WrongSignature);
    EXPECT_EQ(readBytes(handMadeFile(0, {})).status, KcfStatus::WrongSignature);

    // With three dates the file is 4 + 6 + 4 + 4 + 40 + 12 + 12 = 82 bytes. The first 12 are
    // reserved-string bytes: nine empty strings of one byte each and one string of three bytes.
    const QByteArray whole = handMadeFile(8611222, {14040101, 14040102, 14040113});
    // Cut before the signature, inside the reserved parts, and inside the dates: every cut
    // reports a short file and hands out no dates.
    const int size = int(whole.size());
    // The cuts fall as follows: 3 in the header, 9 in the title, 17 in the signature, 30 in the
    // reserved words and 60 in the reserved strings. size - 12 falls exactly where the dates
    // begin, and the last two fall inside the dates.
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

TEST(KcfFile, StringLengthForms)
{
    // Each case pairs a length with its expected prefix. Up to 254 the prefix is one byte. Up to
    // 65533 it is ff then two little-endian bytes. From 65534 it is ff ff ff then four
    // little-endian bytes; for example, 70000 is 0x00011170, written 70 11 01 00.
    const struct {
        int length;
        QByteArray prefix;
    } cases[] = {
        {0, QByteArray::fromHex("00")},
        {254, QByteArray::fromHex("fe")},
        {255, QByteArray::fromHex("ffff00")},
        {65533, QByteArray::fromHex("fffdff")},
        {65534, QByteArray::fromHex("ffffff" "feff0000")},
        {70000, QByteArray::fromHex("ffffff" "70110100")},
    };
    for (const auto &c : cases) {
        const QByteArray encoded = kcf::encodeString(QByteArray(c.length, 'a'));
        EXPECT_EQ(encoded.left(c.prefix.size()), c.prefix) << c.length;
        // The total size is the prefix plus exactly the payload, so nothing else is written after
        // the characters.
        EXPECT_EQ(encoded.size(), c.prefix.size() + c.length) << c.length;
    }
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
        // The reader returns ten reserved strings even though only three were written.
        EXPECT_EQ(r.file.reservedStrings.size(), 10);
        EXPECT_EQ(r.file.reservedStrings.at(0), QStringLiteral("یک"));
        EXPECT_EQ(r.file.reservedWords.value(2), 3);
        // QList::value returns 0 for a missing index as well as for a stored zero, so this check
        // passes with or without padding of the words.
        EXPECT_EQ(r.file.reservedWords.value(3), 0);
    }
    // A path that was never written gives CannotOpen rather than Truncated.
    EXPECT_EQ(kcf::readFile(dir.filePath(QStringLiteral("missing.kcf"))).status,
              KcfStatus::CannotOpen);
}
