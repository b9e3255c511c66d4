/*
 * Builds two right-to-left dialogs. The about box only displays text: the program's name, the
 * product line, the institute when one is set, the version and the release date. The notes dialog
 * loads the ImportantNote setting when it is constructed. It writes the setting back only on
 * accept, so a reject leaves the stored text as it was.
 */
#include "shell_dialogs.h"

#include "app/command_table.h"
#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "controls/ui/dialog_buttons.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("درباره ولمورا"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    // The logo is read from the installation folder. When the file is absent or unreadable the
    // pixmap is null and no picture row is added.
    const QPixmap logo(QDir(Folders::current().installed).filePath(QStringLiteral("logo.gif")));
    if (!logo.isNull()) {
        auto *picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        // qMin keeps a small logo at its own height and only shrinks a taller one: a
        // 300-pixel-high image becomes 120, while an 80-pixel one stays 80.
        picture->setPixmap(logo.scaledToHeight(qMin(logo.height(), 120), Qt::SmoothTransformation));
        layout->addWidget(picture);
    }
    auto *name = new QLabel(texts::get(127), this);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: #37474f;"));
    layout->addWidget(name);
    auto line = [&](const char *objectName, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QLatin1String(objectName));
        label->setAlignment(Qt::AlignCenter);
        // Plain text format keeps the institute name, which comes from the installation profile,
        // from being read as rich-text markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
    };
    line("productLabel", QStringLiteral("سامانه مدیریت آموزشگاه رانندگی"));
    const QString institute = InstallationProfile::current().instituteName;
    // An empty institute name adds no row at all, rather than a label holding only its prefix.
    if (!institute.isEmpty())
        line("instituteLabel", QStringLiteral("آموزشگاه: ") + institute);
    line("versionLabel", QStringLiteral("ویرایش ") + commands::versionText(Folders::kAppVer));
    line("releaseLabel", QStringLiteral("تاریخ انتشار: ") + SolarDate::ToText(Folders::kAppReleaseDate));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("تائید"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

NotesDialog::NotesDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("notesDialog"));
    setWindowTitle(QStringLiteral("یادداشتهای مهم"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("تذکرات مهم:"), this));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("notesEdit"));
    m_text->setPlainText(settings::text(QStringLiteral("ImportantNote")));
    layout->addWidget(m_text, 1);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج"), false));
    resize(520, 380);
}

void NotesDialog::accept()
{
    // Only this path saves; reject skips it and leaves the setting as it was.
    settings::setText(QStringLiteral("ImportantNote"), m_text->toPlainText());
    QDialog::accept();
}
