// Event log formatting.
#include "timeline.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "format.h"

void Timeline::emit(const Stamp& stamp, const std::string& kind, nlohmann::json fields, const std::string& line)
{
    // With no text stream and no kept events, nothing would use the event object, so it is not
    // built.
    if (text_ == nullptr && !keepEvents_)
        return;
    // "t" is rounded to the millisecond, so 12.3456 s is stored as 12.346. "clock" is zero-padded,
    // so hour 7, minute 5 reads "07:05".
    nlohmann::json event = {
        {"t", std::round(stamp.seconds * 1000) / 1000},
        {"day", stamp.day},
        {"clock", (stamp.hour < 10 ? "0" : "") + std::to_string(stamp.hour) + (stamp.minute < 10 ? ":0" : ":") +
                      std::to_string(stamp.minute)},
        {"event", kind},
    };
    // The caller's fields are merged after the base keys, so a field named "t", "day", "clock" or
    // "event" replaces the stamped value.
    for (auto& [key, value] : fields.items())
        event[key] = value;
    if (text_ != nullptr) {
        std::fprintf(text_, "day %d %s  %10s  %s\n", stamp.day, event["clock"].get<std::string>().c_str(),
                     formatGameTime(stamp.seconds).c_str(), line.c_str());
    }
    if (keepEvents_) {
        // events_ and lines_ grow together, so lines()[i] is always the readable form of
        // events()[i].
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

// std::to_chars with no format writes the shortest text that reads back as the same float. Parsing
// that text as a double gives 1638.147 rather than the float's exact 1638.14697265625.
double shortestDecimal(float value)
{
    char text[32];
    // One char is held back, so the terminator always fits after the written digits.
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
            // Only arrays under "pos" or "site" have their elements rounded, each read as a float.
            // Every other value is searched recursively, so positions at any depth are reached.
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
