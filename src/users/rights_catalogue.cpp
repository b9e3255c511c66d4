/*
 * Maps a right position to its numbered description text and builds rights strings of kRightCount
 * characters, all granted or none.
 */
#include "rights_catalogue.h"

#include "base/texts.h"

namespace users {

QString rightDescription(int n)
{
    if (n < 0 || n >= kRightCount)
        return {};
    return texts::get(kRightTextBase + n);
}

bool isEmptyRight(int n)
{
    const QString text = rightDescription(n);
    return text.isEmpty() || text == QLatin1String("-");
}

QString allRights()
{
    return QString(kRightCount, QLatin1Char('1'));
}

QString noRights()
{
    return QString(kRightCount, QLatin1Char('0'));
}

} // namespace users
