#pragma once
#include <QByteArray>
#include <QString>

// Windows-1256, the Arabic-script code page of the template, calendar update and search-script
// files. Text is Unicode inside the program and converted only at those file boundaries.
namespace cp1256 {

// Decodes bytes; the Arabic yeh and kaf of the files become the Persian yeh and keheh that the
// program keeps and shows.
QString decode(const QByteArray &bytes);

// Encodes text; a character the code page cannot hold is reported through badIndex (the index
// of the first such character in text) and the function returns an empty array. Persian letters
// the code page lacks (Persian yeh, Persian and Arabic-Indic digits) and the Persian keheh
// are written as the letters the files have always held (Arabic yeh and kaf, ASCII digits).
QByteArray encode(const QString &text, int *badIndex = nullptr);

} // namespace cp1256
