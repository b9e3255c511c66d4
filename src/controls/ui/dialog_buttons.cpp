/*
 * Builds a dialog's foot row: both buttons are owned by the dialog and pushed to the trailing edge
 * by the stretch.
 */
#include "dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *okCancelRow(QDialog *dialog, const QString &cancelText, bool okIsDefault)
{
    auto *ok = new QPushButton(QStringLiteral("تائید"), dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    if (okIsDefault) {
        ok->setDefault(true);
    } else {
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
    }
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
