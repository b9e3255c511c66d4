#pragma once
// Reading a PDF back in tests: the words pdftotext finds in it, with their boxes, so that a test
// can tell which text is printed to the right of which.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

struct PdfWord {
    QString text;
    double left = 0, right = 0, top = 0;
};

// The words of a PDF with their boxes, as pdftotext -bbox reads them from the file.
inline QList<PdfWord> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.append({m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

// The box of text in the PDF. Latin text comes out as whole words; Arabic-script text comes out
// glyph by glyph in presentation forms, left to right on the page, so a run of neighbouring
// glyphs on one line is read back right to left and folded to the letters typed.
inline std::optional<PdfWord> findWord(const QList<PdfWord> &words, const QString &text)
{
    for (int i = 0; i < words.size(); ++i) {
        PdfWord box = words.at(i);
        QString visual;
        for (int j = i; j < words.size() && qAbs(words.at(j).top - box.top) < 1.0; ++j) {
            visual += words.at(j).text.normalized(QString::NormalizationForm_KC);
            box.left = qMin(box.left, words.at(j).left);
            box.right = qMax(box.right, words.at(j).right);
            QString logical = visual;
            if (!visual.isEmpty() && visual.at(0).script() == QChar::Script_Arabic)
                std::reverse(logical.begin(), logical.end());
            if (logical == text) {
                box.text = text;
                return box;
            }
            if (visual.size() >= text.size())
                break;
        }
    }
    return std::nullopt;
}


// For each pair, a failure message when the first text is missing or not wholly to the right of
// the second in the PDF's words; empty when every pair reads right to left.
inline QStringList rightToLeftFaults(const QList<PdfWord> &words,
                                     const QList<std::pair<QString, QString>> &pairs)
{
    QStringList faults;
    for (const auto &[right, left] : pairs) {
        const std::optional<PdfWord> r = findWord(words, right);
        const std::optional<PdfWord> l = findWord(words, left);
        if (!r || !l)
            faults << QStringLiteral("not found: %1").arg(!r ? right : left);
        else if (r->left <= l->right)
            faults << QStringLiteral("%1 is not right of %2").arg(right, left);
    }
    return faults;
}
