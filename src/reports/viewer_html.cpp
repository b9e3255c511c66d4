/*
 * Rewrites a copy of the page with two patterns compiled once. Bare hex colour values gain a '#'
 * inside their own quotes, so color='ffcc00' becomes color='#ffcc00'. Breaks styled
 * page-break-before:always become empty page-breaking divs.
 */
#include "viewer_html.h"

#include <QRegularExpression>

namespace reports {

QString adaptForRichText(const QString &page)
{
    static const QRegularExpression bareHex(
        QStringLiteral(R"(\b(bgcolor|color|bordercolor|bordercolorlight|bordercolordark)(\s*=\s*)(["']?)([0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})\3(?=[\s>/]))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pageBreak(
        QStringLiteral(R"(<br\b[^>]*\bpage-break-before\s*:\s*always[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = page;
    out.replace(bareHex, QStringLiteral("\\1\\2\\3#\\4\\3"));
    out.replace(pageBreak, QStringLiteral("<div style=\"page-break-before:always\"></div>"));
    return out;
}

} // namespace reports
