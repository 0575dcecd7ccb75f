// Numbers, times and places as text.
#include "format.h"

#include <cstdio>

std::string formatNumber(double value, NumberStyle style)
{
    char text[48];
    switch (style) {
    case NumberStyle::Pixels:
        std::snprintf(text, sizeof text, "%.1f", value);
        return text;
    case NumberStyle::Figure:
        std::snprintf(text, sizeof text, "%.3g", value);
        return text;
    case NumberStyle::Coordinate:
        break;
    }
    // Coordinate trims "%.3f" output: 30 becomes "30.000", then "30." and then "30"; -0.0001
    // becomes "-0.000", then "-0", which is replaced with "0".
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    while (!result.empty() && result.back() == '0')
        result.pop_back();
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    if (result == "-0")
        result = "0";
    return result;
}

std::string place(const Vec3& p)
{
    return "(" + formatNumber(p.x) + ", " + formatNumber(p.y) + ", " + formatNumber(p.z) + ")";
}

std::string formatGameTime(double seconds)
{
    // Rounds to the nearest tenth before splitting: 3723.45 seconds is 37235 tenths, written as
    // 1:02:03.5.
    const auto tenths = static_cast<long long>(std::floor(seconds * 10 + 0.5));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", tenths / 36000, tenths / 600 % 60, tenths / 10 % 60,
                  tenths % 10);
    return text;
}

std::string formatClock(const Stamp& stamp)
{
    char text[32];
    std::snprintf(text, sizeof text, "day %d %02d:%02d", stamp.day, stamp.hour, stamp.minute);
    return text;
}

std::string formatLimit(long long frames)
{
    constexpr long long kFramesPerDay = 24LL * 3600 * kFramesPerSecond;
    // Only a positive whole number of days is written in days, with "1 day" singular; zero or part
    // days fall through to formatGameTime.
    if (frames > 0 && frames % kFramesPerDay == 0)
        return std::to_string(frames / kFramesPerDay) + (frames == kFramesPerDay ? " day" : " days");
    return formatGameTime(static_cast<double>(frames) / kFramesPerSecond);
}
