/*
 * Stages a student's photo in the photo folder under a temporary name, then gives it the name
 * StdPht_<id>.pic when place is called. prepare copies the source in 64 KiB chunks into a
 * QTemporaryFile that is kept after closing, and records the temporary and final paths. place
 * renames the copy over any existing file, and the destructor deletes a copy that place never
 * moved. removePhoto deletes a file only when its name is exactly photoFileName of that code.
 */
#include "student_photo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace students {

QString photoFileName(int id)
{
    return QStringLiteral("StdPht_%1.pic").arg(id);
}

PendingPhoto::~PendingPhoto()
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
}

PendingPhoto::Status PendingPhoto::prepare(const QString &folder, int id, const QString &source)
{
    if (folder.trimmed().isEmpty())
        return Status::NoFolder;
    const QDir dir(folder);
    if (!dir.exists())
        return Status::NoFolder;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Status::CannotCopy;
    QTemporaryFile out(dir.filePath(QStringLiteral("StdPht_%1.XXXXXX.tmp").arg(id)));
    // With auto-remove off, the file outlives the QTemporaryFile object; from here on, a failed
    // copy is removed by hand, and an unplaced one by the destructor.
    out.setAutoRemove(false);
    if (!out.open())
        return Status::CannotCopy;
    const QString temp = out.fileName();
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty read before atEnd counts as a failure, which ends the loop instead of letting
        // it spin.
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    ok = ok && in.error() == QFile::NoError && out.flush();
    out.close();
    if (!ok) {
        QFile::remove(temp);
        return Status::CannotCopy;
    }
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
    m_temp = temp;
    m_name = photoFileName(id);
    m_final = dir.filePath(m_name);
    return Status::Ok;
}

bool PendingPhoto::place()
{
    if (m_temp.isEmpty())
        return false;
    std::error_code error;
    // std::filesystem::rename replaces an existing target. On error m_temp stays set, so the
    // destructor still removes the copy.
    std::filesystem::rename(QFile::encodeName(m_temp).toStdString(), QFile::encodeName(m_final).toStdString(), error);
    if (error)
        return false;
    m_temp.clear();
    return true;
}

void removePhoto(const QString &folder, int id, const QString &url)
{
    // A url other than this code's own file name, such as another student's file, is never
    // deleted.
    if (folder.trimmed().isEmpty() || url != photoFileName(id))
        return;
    QFile::remove(QDir(folder).filePath(url));
}

QString noPhotoFolderText()
{
    return QStringLiteral("پوشه عکس هنرجویان تعیین نشده است؛ عکس ذخیره نمی شود. پوشه را در تنظیمات برنامه تعیین کنید.");
}

QString photoNotCopiedText()
{
    return QStringLiteral("عکس انتخاب شده قابل ذخیره در پوشه عکس هنرجویان نیست.");
}

} // namespace students
