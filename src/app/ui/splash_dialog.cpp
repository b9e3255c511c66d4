/*
 * Builds the start-up splash window: a fixed-size gradient panel showing the title, the product
 * line, the institute name and the version. It accepts itself after periodMs, or sooner on any
 * mouse press or key press.
 */
#include "splash_dialog.h"

#include "base/folders.h"
#include "base/installation_profile.h"
#include "base/texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

SplashDialog::SplashDialog(int periodMs, QWidget *parent) : QDialog(parent, Qt::SplashScreen)
{
    setObjectName(QStringLiteral("splashDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(texts::get(127));
    setFixedSize(480, 260);
    setStyleSheet(QStringLiteral("QDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #2f5d8a, stop:1 #183a5a); }"
                                 "QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(texts::get(127), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 40pt; font-weight: bold;"));
    auto *subtitle = new QLabel(QStringLiteral("سامانه مدیریت آموزشگاه رانندگی"), this);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    auto *institute = new QLabel(InstallationProfile::current().instituteName, this);
    institute->setAlignment(Qt::AlignCenter);
    const int ver = Folders::kAppVer; // 390006 -> 3.90.006
    // The version number splits into a major part (ver/100000), two zero-padded middle digits and
    // three zero-padded last digits; for example, 301005 gives 3, then 301%100=1 shown as 01, then
    // 005, so 3.01.005.
    auto *version = new QLabel(QStringLiteral("%1.%2.%3")
                                   .arg(ver / 100000)
                                   .arg((ver / 1000) % 100, 2, 10, QLatin1Char('0'))
                                   .arg(ver % 1000, 3, 10, QLatin1Char('0')),
                               this);
    version->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(institute);
    layout->addStretch();
    layout->addWidget(version);
    // The dialog is the timer's context object, so the timer cannot fire after the dialog has been
    // destroyed.
    QTimer::singleShot(periodMs, this, &QDialog::accept);
}

void SplashDialog::mousePressEvent(QMouseEvent *)
{
    // Any press ends the splash at once, before the period runs out.
    accept();
}

void SplashDialog::keyPressEvent(QKeyEvent *)
{
    accept();
}
