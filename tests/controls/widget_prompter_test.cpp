/*
 * Checks the message box that WidgetPrompter shows for a question. A zero-delay timer is set
 * before showText, so it fires once the modal box is up. It then records the default button's
 * text, the label's on-screen alignment and the box's direction in BoxSeen, saves a screenshot if
 * ZV_SCREENSHOTS names a folder, and presses Return. The test expects Enter to answer No for
 * yes/no questions and Ok for OkCancel, with the text reading from the right.
 */
#include "controls/ui/widget_prompter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses Enter in the message box once it is up, after noting what it shows.
struct BoxSeen {
    QString defaultText;
    Qt::Alignment alignment;
    // Starts as LeftToRight, so a box that is never found fails the direction check.
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

Answer answerWithEnter(Buttons buttons, BoxSeen *seen)
{
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->defaultButton())
            seen->defaultText = box->defaultButton()->text();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            seen->alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        seen->direction = box->layoutDirection();
        const QByteArray dir = qgetenv("ZV_SCREENSHOTS");
        if (!dir.isEmpty())
            box->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/messagebox.png"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    WidgetPrompter prompter;
    return prompter.showText(QStringLiteral("آیا مایلید این سطر حذف شود؟"), 13003, Icon::Question, buttons);
}

TEST(WidgetPrompter, EnterOnAQuestionAnswersNoAndTheTextReadsFromTheRight)
{
    const struct {
        Buttons buttons;
        Answer onEnter;
        const char16_t *defaultText;
    } cases[] = {
        {Buttons::YesNo, Answer::No, u"خیر"},
        {Buttons::YesNoCancel, Answer::No, u"خیر"},
        {Buttons::OkCancel, Answer::Ok, nullptr},
    };
    for (const auto &c : cases) {
        BoxSeen seen;
        EXPECT_EQ(answerWithEnter(c.buttons, &seen), c.onEnter);
        // For OkCancel only the answer is checked, not the default button's text.
        if (c.defaultText) {
            EXPECT_EQ(seen.defaultText, QString::fromUtf16(c.defaultText));
        }
        EXPECT_EQ(seen.direction, Qt::RightToLeft);
        EXPECT_TRUE(seen.alignment & Qt::AlignRight) << int(seen.alignment);
    }
}

} // namespace
