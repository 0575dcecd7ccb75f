// Event log formatting.
#include "timeline.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

std::string formatGameTime(double seconds)
{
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

std::string formatCoordinate(double value)
{
    char text[48];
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
    return "(" + formatCoordinate(p.x) + ", " + formatCoordinate(p.y) + ", " + formatCoordinate(p.z) + ")";
}

void Timeline::emit(const Stamp& stamp, const std::string& kind, nlohmann::json fields, const std::string& line)
{
    if (text_ == nullptr && !keepEvents_)
        return;
    nlohmann::json event = {
        {"t", std::round(stamp.seconds * 1000) / 1000},
        {"day", stamp.day},
        {"clock", (stamp.hour < 10 ? "0" : "") + std::to_string(stamp.hour) + (stamp.minute < 10 ? ":0" : ":") +
                      std::to_string(stamp.minute)},
        {"event", kind},
    };
    for (auto& [key, value] : fields.items())
        event[key] = value;
    if (text_ != nullptr) {
        std::fprintf(text_, "day %d %s  %10s  %s\n", stamp.day, event["clock"].get<std::string>().c_str(),
                     formatGameTime(stamp.seconds).c_str(), line.c_str());
    }
    if (keepEvents_) {
        events_.push_back(std::move(event));
        lines_.push_back(line);
    }
}

void Timeline::header() const
{
    if (text_ != nullptr)
        std::fprintf(text_, "%-11s  %10s  %s\n", "game clock", "game time", "what happened");
}

void Timeline::note(const std::string& line) const
{
    if (text_ != nullptr)
        std::fprintf(text_, "%s\n", line.c_str());
}

namespace {

double shortestDecimal(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

nlohmann::json shortPositions(const nlohmann::json& value)
{
    nlohmann::json result = value;
    if (value.is_array()) {
        for (nlohmann::json& element : result)
            element = shortPositions(element);
    } else if (value.is_object()) {
        for (auto& [key, field] : result.items()) {
            if ((key == "pos" || key == "site") && field.is_array()) {
                for (nlohmann::json& coordinate : field)
                    coordinate = shortestDecimal(coordinate.get<float>());
            } else {
                field = shortPositions(field);
            }
        }
    }
    return result;
}

std::string Timeline::jsonLines() const
{
    std::string text;
    for (const nlohmann::json& event : events_)
        text += shortPositions(event).dump() + '\n';
    return text;
}
