#pragma once
#include <QString>

class QDialog;
class QHBoxLayout;

// The confirm and leave buttons at the foot of a dialog, named "okButton" and "cancelButton"
// and wired to accept and reject. cancelText is "خروج" or "انصراف" as the dialog calls it.
// okIsDefault false leaves Enter to the dialog's own widgets (grids that use it).
QHBoxLayout *okCancelRow(QDialog *dialog, const QString &cancelText, bool okIsDefault = true);
