#include "startup_rules.h"

namespace startup {

int screenWarning(int width, int height)
{
    if (height < 768)
        return 14120;
    if (width < 1024)
        return 14120;
    return 0;
}

int dateWarning(int todaySolarValue)
{
    return todaySolarValue < kReleaseDate ? 14169 : 0;
}

bool isNetworkPath(const QString &dir)
{
    return dir.startsWith(QLatin1String("\\\\")) || dir.startsWith(QLatin1String("//"));
}

StartPage startPageFor(int startupSetting)
{
    switch (startupSetting) {
    case 0:
        return {StartPage::Planner, 149};
    case 1:
        return {StartPage::ImportantNotes, 148};
    case 2:
        return {StartPage::BalanceUpdate, 142};
    default:
        return {};
    }
}

} // namespace startup
