/*
 * Shows one Prompt as a modal QMessageBox. The Prompt's icon maps to Qt's icon, and its button set
 * becomes a list of standard buttons relabelled in Persian. The standard button that exec returns
 * maps back to an Answer. The box and its text label are laid out right to left.
 */
#include "widget_prompter.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

Answer WidgetPrompter::ask(const Prompt &p)
{
    QMessageBox box(m_parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(p.title);
    box.setText(p.text);
    switch (p.icon) {
    case Icon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    // Each entry ties a Qt standard button to the Answer it yields and its label. The list's order
    // matters: its last entry becomes the escape button.
    struct B {
        QMessageBox::StandardButton button;
        Answer answer;
        const char16_t *label;
    };
    static const B ok{QMessageBox::Ok, Answer::Ok, u"تائید"};
    static const B cancel{QMessageBox::Cancel, Answer::Cancel, u"انصراف"};
    static const B yes{QMessageBox::Yes, Answer::Yes, u"بله"};
    static const B no{QMessageBox::No, Answer::No, u"خیر"};
    static const B retry{QMessageBox::Retry, Answer::Retry, u"تلاش مجدد"};
    QList<B> buttons;
    switch (p.buttons) {
    case Buttons::Ok:
        buttons = {ok};
        break;
    case Buttons::OkCancel:
        buttons = {ok, cancel};
        break;
    case Buttons::YesNo:
        buttons = {yes, no};
        break;
    case Buttons::YesNoCancel:
        buttons = {yes, no, cancel};
        break;
    case Buttons::RetryCancel:
        buttons = {retry, cancel};
        break;
    }
    QMessageBox::StandardButtons mask;
    for (const B &b : buttons)
        mask |= b.button;
    box.setStandardButtons(mask);
    // box.button finds every button in the list, because each one was set through the mask just
    // above.
    for (const B &b : buttons)
        box.button(b.button)->setText(QString::fromUtf16(b.label));
    // Closing the box otherwise counts as cancel (or the only button).
    if (buttons.size() > 1)
        box.setEscapeButton(box.button(buttons.last().button));
    // Enter never confirms what a question would destroy: "خیر" is the default answer.
    if (p.buttons == Buttons::YesNo || p.buttons == Buttons::YesNoCancel)
        box.setDefaultButton(QMessageBox::No);
    // The text reads from the right edge, beside the icon, whatever the platform's style does.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // The label's object name is the one QMessageBox gives its text label; when it is not
        // found, the style's own alignment stays.
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        label->setLayoutDirection(Qt::RightToLeft);
    }
    // exec returns the standard button pressed. For example, YesNo with the Yes button pressed
    // returns QMessageBox::Yes and so Answer::Yes.
    const int result = box.exec();
    for (const B &b : buttons)
        if (result == b.button)
            return b.answer;
    // A result matching no listed button gives the only button's answer in a one-button box.
    // Otherwise it gives Cancel, even when Cancel was not offered.
    return buttons.size() == 1 ? buttons.first().answer : Answer::Cancel;
}
