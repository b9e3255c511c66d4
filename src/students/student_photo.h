#pragma once
#include <QString>

// A student's photo: the file "StdPht_<code>.pic" in the photo folder, named by tStudents.URL.
// A chosen picture is first copied next to its place under a temporary name; it takes its final
// name only after the row that names it is stored, so a refused or failed save never touches the
// photo another student (or this one) already has.
namespace students {

QString photoFileName(int id);

class PendingPhoto
{
public:
    enum class Status { Ok, NoFolder, CannotCopy };

    PendingPhoto() = default;
    ~PendingPhoto(); // a copy that was not placed is removed
    PendingPhoto(const PendingPhoto &) = delete;
    PendingPhoto &operator=(const PendingPhoto &) = delete;

    // Copies source into folder for the student with that code. NoFolder when no photo folder is
    // set (the photo is never written elsewhere).
    Status prepare(const QString &folder, int id, const QString &source);
    // Gives the copy its final name, replacing an older photo of the same code.
    bool place();
    bool isPrepared() const { return !m_temp.isEmpty(); }
    QString fileName() const { return m_name; }

private:
    QString m_temp;
    QString m_final;
    QString m_name;
};

// Removes the photo file of the student with that code named by url; a url that is not this
// student's own file name is left alone.
void removePhoto(const QString &folder, int id, const QString &url);

// The texts of the photo refusals (not numbered).
QString noPhotoFolderText();
QString photoNotCopiedText();

} // namespace students
