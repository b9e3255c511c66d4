/*
 * Builds the widgets that receipt windows share. The first group is a date, time and amount row
 * whose label shows the typed rial amount as toman text. The second is a description line with a
 * button that opens the sentence dialog and copies a chosen sentence into it. Widgets are parented
 * to owner; the returned layouts have no parent until the caller places them.
 */
#include "receipt_fields.h"
#include "sentence_dialog.h"

#include "accounting/codes.h"
#include "base/clock.h"
#include "base/number_text.h"
#include "calendar/solar_date.h"
#include "calendar/ui/date_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace accounting {

AmountFields makeAmountFields(QWidget *owner)
{
    AmountFields f;
    f.date = new DateField(owner);
    f.date->setObjectName(QStringLiteral("dateField"));
    f.date->setValue(SolarDate::TodayValue());
    f.time = new TimeField(TimeField::Long, owner);
    f.time->setObjectName(QStringLiteral("timeField"));
    const QTime now = Clock::current().time();
    // The time is packed as HHMMSS in one integer, e.g. 14:05:09 gives 14*10000 + 5*100 + 9 =
    // 140509.
    f.time->setValue(now.hour() * 10000 + now.minute() * 100 + now.second());
    f.amount = new QLineEdit(owner);
    f.amount->setObjectName(QStringLiteral("amountLineEdit"));
    // Accepts only digits, at most 19, with no sign or separators; an empty text also passes.
    f.amount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,19}")), f.amount));
    f.amountText = new QLabel(owner);
    f.amountText->setObjectName(QStringLiteral("amountLabel"));
    QLabel *text = f.amountText;
    QObject::connect(f.amount, &QLineEdit::textChanged, text, [text](const QString &typed) {
        const std::optional<qint64> v = numbertext::parse(typed);
        // The label is cleared whenever parse yields no value.
        text->setText(v ? tomanText(*v) : QString());
    });
    f.amountRow = new QHBoxLayout;
    f.amountRow->addWidget(f.amount, 1);
    f.amountRow->addWidget(f.amountText, 1);
    return f;
}

QHBoxLayout *makeDescriptionRow(QWidget *owner, Database &db, Prompter &prompter, QLineEdit *&description)
{
    description = new QLineEdit(owner);
    description->setObjectName(QStringLiteral("descriptionLineEdit"));
    description->setMaxLength(255);
    auto *sentences = new QPushButton(QStringLiteral("..."), owner);
    sentences->setObjectName(QStringLiteral("sentencesButton"));
    sentences->setToolTip(QStringLiteral("نمایش شرح های از پیش تعیین شده"));
    sentences->setFixedWidth(32);
    QLineEdit *line = description;
    // The lambda holds db and prompter by reference, so both must outlive the button; an empty
    // choice leaves the description as it was.
    QObject::connect(sentences, &QPushButton::clicked, owner, [owner, &db, &prompter, line] {
        const QString chosen = SentenceDialog::choose(db, prompter, owner);
        if (!chosen.isEmpty())
            line->setText(chosen);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(description, 1);
    row->addWidget(sentences);
    return row;
}

} // namespace accounting
