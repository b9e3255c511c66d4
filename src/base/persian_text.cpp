/*
 * Works on a copy of the text, replacing single UTF-16 code units one for one, so the length never
 * changes.
 */
#include "persian_text.h"

QString normalizeText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case 0x064A: // Arabic yeh
        case 0x0649: // alef maksura
            c = QChar(0x06CC);
            break;
        case 0x0643: // Arabic kaf
            c = QChar(0x06A9);
            break;
        default:
            break;
        }
    }
    return out;
}

QString normalizeDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Each digit range is contiguous, so the offset from the range's zero is the ASCII digit:
        // U+06F5 gives '5'.
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QLatin1Char(char('0' + (u - 0x06F0)));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QLatin1Char(char('0' + (u - 0x0660)));
    }
    return out;
}
