/*
 * Offers a fixed list of session codes for the user to pick one. Each list entry carries its code
 * in `Qt::UserRole`, and `selectedCode` reads it back from the current, selected entry. Both the
 * button and a double click call `accept`, which closes the dialog only when an entry is selected.
 * `pickCode` runs the dialog modally and returns that code, or nullopt.
 */
#include "change_session_dialog.h"

#include "calendar/solar_date.h"
#include "sessions/session_codes.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace sessions;

const std::array<int, 8> &ChangeSessionDialog::codes()
{
    // Built once on first use; this order is the order of the list rows.
    static const std::array<int, 8> list = {CancelledBySchool, CancelledByStudent,
                                            CancelledByEducator, StudentAbsent, EducatorAbsent,
                                            Repairs, Booked, Free};
    return list;
}

ChangeSessionDialog::ChangeSessionDialog(QWidget *parent) : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("تغییر جلسه"));
    setObjectName(QStringLiteral("changeSessionDialog"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("codeList"));
    // Names as for a session that is not past: Booked reads "فعال".
    const int today = SolarDate::TodayValue();
    for (int code : codes()) {
        auto *item = new QListWidgetItem(codeName(code, today), m_list);
        item->setData(Qt::UserRole, code);
    }
    // Sized to show all eight rows without scrolling, e.g. a 20-pixel row and 1-pixel frame give
    // 20·8 + 2 + 4 = 166.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * int(codes().size()) + 2 * m_list->frameWidth() + 4);
    m_list->setMinimumWidth(200);

    m_confirm = new QPushButton(QStringLiteral("تائید"), this);
    m_confirm->setObjectName(QStringLiteral("okButton"));
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &ChangeSessionDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ChangeSessionDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

std::optional<int> ChangeSessionDialog::selectedCode() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // An item can be current without being selected, so both are checked before reading its code.
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->data(Qt::UserRole).toInt();
}

void ChangeSessionDialog::accept()
{
    // Confirming without a choice leaves the dialog open.
    if (selectedCode())
        QDialog::accept();
}

std::optional<int> ChangeSessionDialog::pickCode(QWidget *parent)
{
    ChangeSessionDialog dialog(parent);
    // Because `accept` requires a selection, an accepted dialog always has a code here.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedCode();
}
