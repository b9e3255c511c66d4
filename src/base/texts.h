#pragma once
#include <QString>

// The program's numbered texts: titles 13000..13007, messages 14000 and up, and the other
// numbered strings (month and weekday names, rights descriptions, slot labels, session codes).
namespace texts {

enum Title {
    TitleMessage = 13000, // "پیام"
    TitleWarning = 13001, // "اخطار"
    TitleInformation = 13002,
    TitleAttention = 13003,
    TitleApplyChanges = 13004,
    TitleError = 13005,
    TitleQuestion = 13006,
    TitleAlert = 13007, // "هشدار"
};

// The text of string id, or an empty string when the id is unknown.
QString get(int id);
bool has(int id);

} // namespace texts
