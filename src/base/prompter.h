#pragma once
#include <QString>

// Every message and question of the program goes through a Prompter. The desktop program passes
// a right-to-left message box; tests pass a scripted one that records what was shown.
enum class Icon { None, Stop, Exclamation, Information, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Prompt {
    int messageId = 0; // numbered text, or 0 when text is given directly
    QString text;      // the text shown (filled from messageId when that is set)
    int titleId = 0;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

class Prompter
{
public:
    virtual ~Prompter() = default;

    // Shows a numbered message with a numbered title.
    Answer show(int messageId, int titleId, Icon icon, Buttons buttons = Buttons::Ok);
    // Shows a text that is not numbered (or is formatted) with a numbered title; messageId may
    // still name the number the text came from so that tests can check it.
    Answer showText(const QString &text, int titleId, Icon icon, Buttons buttons = Buttons::Ok,
                    int messageId = 0);

    // Database error of a command: message 14001, title "خطا", stop icon.
    void databaseError();
    // Refused right: message 14062, title "هشدار", exclamation icon.
    void accessDenied();

protected:
    virtual Answer ask(const Prompt &prompt) = 0;
};
