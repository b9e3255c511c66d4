#pragma once
#include "students/student_record.h"

#include <QDialog>
#include <memory>

class DateField;
class Database;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace students::ui {

// "ایجاد هنرجو" / "تغییر مشخصات هنرجو": the registration window. The rules are those of
// students::registerStudent and StudentEditor; the window only shows and gathers the fields.
class StudentEditDialog : public QDialog
{
    Q_OBJECT
public:
    // Creating a student.
    StudentEditDialog(Database &main, Database *archive, Prompter &prompter, QWidget *parent = nullptr);
    // Editing the student with that code; isValid() is false when there is none.
    StudentEditDialog(Database &main, Database *archive, Prompter &prompter, int id,
                      QWidget *parent = nullptr);
    ~StudentEditDialog() override;

    bool isValid() const { return m_valid; }
    bool isEditing() const { return bool(m_editor); }
    // The code stored by the last successful OK.
    int storedId() const { return m_storedId; }

    StudentFields fields() const;
    // The photo commands without their file window (for tests).
    void choosePhoto(const QString &path);
    void removePhoto();
    void setFields(const StudentFields &f);

    void accept() override;

    // Opens the window for creating (id 0) or editing; true when a row was written.
    static bool run(Database &main, Database *archive, Prompter &prompter, int id, QWidget *parent,
                    int *storedId = nullptr);

private:
    void build();
    void classChosen(int index);
    void codeEdited();
    void focus(Field field);
    void showPhoto();

    Database &m_main;
    Database *m_archive;
    Prompter &m_prompter;
    std::unique_ptr<StudentEditor> m_editor;
    bool m_valid = true;
    int m_storedId = 0;
    bool m_autoAgree = false;
    qint64 m_agreeDiff = 0;
    QString m_photo;      // the stored photo's name
    QString m_newPhoto;   // a picture chosen now
    bool m_removePhoto = false;
    QLabel *m_preview = nullptr;

    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_family = nullptr, *m_father = nullptr;
    QLineEdit *m_tel = nullptr, *m_cell = nullptr, *m_neccTel = nullptr;
    QLineEdit *m_address = nullptr, *m_restAdd = nullptr, *m_identyNum = nullptr;
    QComboBox *m_idExpCity = nullptr, *m_birthCity = nullptr, *m_eduDegree = nullptr, *m_class = nullptr;
    QLineEdit *m_nationalId = nullptr, *m_zipCode = nullptr, *m_indexId = nullptr, *m_rahgoshaId = nullptr;
    QLineEdit *m_agreeId = nullptr, *m_description = nullptr, *m_hourFee = nullptr, *m_theoryFee = nullptr;
    DateField *m_birthDate = nullptr, *m_regDate = nullptr, *m_rahgoshaDate = nullptr, *m_agreeDate = nullptr;
    QRadioButton *m_male = nullptr, *m_female = nullptr;
    QCheckBox *m_active = nullptr;
};

} // namespace students::ui
