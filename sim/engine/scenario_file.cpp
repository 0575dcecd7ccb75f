// Scenario parsing: one reader per top-level field, in the order the fields are checked.
#include "scenario_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "campspawn_variants.h"
#include "format.h"
#include "plan.h"
#include "scenario_reader.h"

using nlohmann::json;

namespace {

// The longest stretch of game time a scenario may plan: its end, any event, any pause, and the
// whole route at its speeds. It bounds how long a run can take.
constexpr double kMaxGameSeconds = 30.0 * 24 * 3600;

// "6h, 8h, 12h, 24h, 48h, 72h".
std::string variantList()
{
    std::string list;
    // The separator goes in only once the list holds an entry, so the text starts with the first
    // hours and has no leading comma.
    for (const int hours : kVariantHours)
        list += (list.empty() ? "" : ", ") + std::to_string(hours) + "h";
    return list;
}

// Game time in seconds, within the 30 days a scenario may plan.
double gameSeconds(const Reader& in, const json& value, const std::string& field, bool zeroAllowed)
{
    // Event times and pauses pass zeroAllowed and may be 0, while the end passes false and must be
    // above 0. Either way the value must be a finite number, and then at most 30 days, which is
    // 2592000 seconds.
    const double seconds = zeroAllowed ? in.nonNegative(value, field) : in.positive(value, field);
    if (seconds > kMaxGameSeconds)
        in.fail(field, "must be at most 30 days of game time");
    return seconds;
}

int readVariant(const Reader& in, const json& root)
{
    // The variant has no default: a scenario without one is refused, and the message names every
    // variant on offer.
    if (!root.contains("variant"))
        in.fail("variant", "missing (one of " + variantList() + ")");
    const std::string variant = in.string(root["variant"], "variant");
    // Matched as exact text: "12h" gives 12, while "12", "12H" or "012h" match nothing and reach
    // the fail below, which never returns.
    for (const int known : kVariantHours) {
        if (variant == std::to_string(known) + "h")
            return known;
    }
    in.fail("variant", "unknown variant \"" + variant + "\" (" + variantList() + ")");
}

std::uint64_t readSeed(const Reader& in, const json& value)
{
    // nlohmann::json marks a JSON integer written without a minus sign as unsigned. So -1 and 2.5
    // are refused, and so is an integer too large for 64 bits, which the parser keeps as a float.
    if (!value.is_number_unsigned())
        in.fail("seed", "must be a non-negative integer");
    return value.get<std::uint64_t>();
}

// "H:MM" or "HH:MM" as minutes of the day.
int readTimeOfDay(const Reader& in, const json& value, const std::string& field)
{
    const std::string text = in.string(value, field);
    // Digits around the one character that is not a digit, the colon.
    const std::size_t colon = text.find(':');
    const auto notDigit = [](char c) { return c < '0' || c > '9'; };
    // The colon must sit at index 1 or 2 with exactly two characters after it, and it must be the
    // only non-digit. "7:05" passes (colon 1, size 4); "7:5" fails on size; "7-05" has no colon;
    // "1:a5" has two non-digits.
    if ((colon != 1 && colon != 2) || text.size() != colon + 3 || std::count_if(text.begin(), text.end(), notDigit) != 1)
        in.fail(field, "must be a time of day \"HH:MM\"");
    // Only one or two digits remain on each side of the colon, so stoi always has a number to read
    // here.
    const int hour = std::stoi(text.substr(0, colon));
    const int minute = std::stoi(text.substr(colon + 1));
    if (hour > 23 || minute > 59)
        in.fail(field, "must be a time of day \"HH:MM\"");
    // "09:30" gives 9 * 60 + 30 = 570; results run from 0 ("0:00") to 1439 ("23:59").
    return hour * 60 + minute;
}

void readClock(const Reader& in, const json& value, Scenario& scenario)
{
    const json& clock = in.object(value, "clock");
    // A key left out keeps the Scenario's own default.
    in.onlyKeys(clock, "clock", {"start", "msPerMinute"});
    if (clock.contains("start"))
        scenario.startMinuteOfDay = readTimeOfDay(in, clock["start"], "clock.start");
    if (clock.contains("msPerMinute")) {
        const double ms = in.positive(clock["msPerMinute"], "clock.msPerMinute");
        // 3600000 ms is one hour of real time per game minute. A fractional value such as 1000.5
        // is refused rather than truncated, and the bound keeps the cast to int in range.
        if (ms != std::floor(ms) || ms > 3600000)
            in.fail("clock.msPerMinute", "must be a whole number of milliseconds, at most 3600000");
        scenario.msPerGameMinute = static_cast<int>(ms);
    }
}

void readFight(const Reader& in, const json& fight, Scenario& scenario)
{
    // false turns fighting off by setting fightSeconds to 0. true is not an object, so it falls to
    // the error below like any other non-object value.
    if (fight.is_boolean() && !fight.get<bool>()) {
        scenario.fightSeconds = 0;
        return;
    }
    if (!fight.is_object())
        in.fail("fight", "must be false (members fall only by kill-members) or an object such as "
                         "{\"range\": 30, \"secondsPerKill\": 4}");
    in.onlyKeys(fight, "fight", {"range", "secondsPerKill"});
    if (fight.contains("range"))
        scenario.fightRange = in.positive(fight["range"], "fight.range");
    if (fight.contains("secondsPerKill"))
        scenario.fightSeconds = in.positive(fight["secondsPerKill"], "fight.secondsPerKill");
}

Waypoint readWaypoint(const Reader& in, const json& element, const std::string& field, double defaultSpeed)
{
    // The speed comes from the waypoint itself or else the scenario-wide default. A pause of 0 is
    // allowed, and a missing pause keeps the Waypoint's default.
    const json& value = in.object(element, field);
    in.onlyKeys(value, field, {"pos", "site", "offset", "speed", "pause"});
    Waypoint waypoint;
    waypoint.position = in.place(value, field, &waypoint.label);
    waypoint.speed = value.contains("speed") ? in.speed(value["speed"], field + ".speed") : defaultSpeed;
    if (value.contains("pause"))
        waypoint.pauseSeconds = gameSeconds(in, value["pause"], field + ".pause", true);
    return waypoint;
}

// The route. A route longer than the 30 days is refused, and so is a leg too slow to move the
// player.
void readRoute(const Reader& in, const json& root, double defaultSpeed, Scenario& scenario)
{
    if (!root.contains("route"))
        in.fail("route", "missing (a list of waypoints, the first one the start)");
    const json& route = root["route"];
    if (!route.is_array() || route.empty())
        in.fail("route", "must be a non-empty list of waypoints");
    // The game time the route needs: each leg's travel time plus every pause, the first waypoint's
    // pause included.
    double routeSeconds = 0;
    // Kept rather than reported at once, so a route over 30 days is refused first and only the
    // first too-slow leg is named.
    std::pair<std::string, std::string> tooFine;  // the first leg too slow to move: field, why
    for (std::size_t i = 0; i < route.size(); ++i) {
        const std::string field = "route[" + std::to_string(i) + "]";
        const Waypoint waypoint = readWaypoint(in, route[i], field, defaultSpeed);
        // The first waypoint is the start: no leg leads to it, so its speed moves nothing.
        if (!scenario.route.empty()) {
            const Vec3& from = scenario.route.back().position;
            const double leg = std::hypot(double(waypoint.position.x) - from.x, double(waypoint.position.y) - from.y,
                                          double(waypoint.position.z) - from.z);
            // A leg is travelled at the speed of the waypoint it leads to: 100 units at a speed of
            // 5 add 20 seconds.
            routeSeconds += leg / waypoint.speed;
            // The player's position is single precision: a frame's step moves each coordinate to
            // the nearest float, up to half a spacing off. A step below two spacings may not move
            // him at all, and then the leg never ends.
            const double stride = waypoint.speed / kFramesPerSecond;
            const double spacing = floatSpacing(from, waypoint.position);
            // A leg no longer than one stride is reached in a single step and is exempt. The error
            // names the waypoint's own speed key if it set one, else the top-level speed its
            // default came from. Example: a stride of 0.01 beside a spacing of 0.008 fails, since
            // 0.01 < 0.016.
            if (leg > stride && stride < 2 * spacing && tooFine.first.empty())
                tooFine = {route[i].contains("speed") ? field + ".speed" : "speed",
                           formatNumber(waypoint.speed, NumberStyle::Figure) + " units per second is too slow for the leg to " + field +
                               ": a frame's step of " + formatNumber(stride, NumberStyle::Figure) + " units is under twice the " +
                               formatNumber(spacing, NumberStyle::Figure) + " to which positions this far out are kept, and the player "
                               "may never arrive"};
        }
        routeSeconds += waypoint.pauseSeconds;
        scenario.route.push_back(waypoint);
    }
    if (routeSeconds > kMaxGameSeconds)
        in.fail("route", "takes " + std::to_string(static_cast<long long>(routeSeconds / 86400)) +
                             " days of game time at its speeds and pauses; at most 30");
    if (!tooFine.first.empty())
        in.fail(tooFine.first, tooFine.second);
}

EventKind readEventKind(const Reader& in, const json& value, const std::string& field)
{
    // kEventKinds is searched in its own order. The names gathered along the way list every kind
    // only when nothing matched.
    const std::string name = in.string(value, field);
    std::string names;
    for (const auto& [text, kind] : kEventKinds) {
        if (name == text)
            return kind;
        names += (names.empty() ? "" : ", ") + std::string(text);
    }
    in.fail(field, "unknown event \"" + name + "\" (" + names + ")");
}

// A sleep's hours: more than nothing once rounded to the minute, at most 30 days.
double readSleepHours(const Reader& in, const json& value, const std::string& field)
{
    const double hours = in.positive(value, field);
    if (hours > 24 * 30)
        in.fail(field, "must be at most 720");
    // Rounded to whole minutes: 0.008 hours is 0.48 minutes and rounds to 0, so it is refused;
    // 0.009 hours is 0.54 minutes and rounds to 1, so it is kept.
    if (std::llround(hours * 60) == 0)
        in.fail(field, formatNumber(hours, NumberStyle::Figure) + " is under half a minute and rounds to no sleep; a sleep lasts at least "
                                            "a minute");
    return hours;
}

ScenarioEvent readEvent(const Reader& in, const json& element, std::size_t index)
{
    // The field text and the file index travel with the event, so later messages can still name it
    // after the events are sorted.
    const std::string field = "events[" + std::to_string(index) + "]";
    const json& value = in.object(element, field);
    in.onlyKeys(value, field, {"at", "event", "count", "hours", "pos", "site", "offset"});
    ScenarioEvent event;
    event.field = field;
    event.fileIndex = index;
    if (!value.contains("at"))
        in.fail(field + ".at", "missing (seconds of game time)");
    event.atSeconds = gameSeconds(in, value["at"], field + ".at", true);
    if (!value.contains("event"))
        in.fail(field + ".event", "missing");
    event.kind = readEventKind(in, value["event"], field + ".event");
    // Each kind allows at most one kind of extra key: count only with kill-members, hours only
    // with sleep, a place only with respawn-player. A key on the wrong kind is refused even when
    // its value would be valid.
    const bool takesCount = event.kind == EventKind::KillMembers;
    const bool takesHours = event.kind == EventKind::Sleep;
    const bool takesPlace = event.kind == EventKind::RespawnPlayer;
    if (value.contains("count") && !takesCount)
        in.fail(field + ".count", "only goes with kill-members");
    if (value.contains("hours") && !takesHours)
        in.fail(field + ".hours", "only goes with sleep");
    for (const char* key : {"pos", "site", "offset"}) {
        if (value.contains(key) && !takesPlace)
            in.fail(field + "." + key, "only goes with respawn-player");
    }
    // count may be left out, keeping the event's default. is_number_integer refuses 3.0 and
    // strings, and the range check runs before the narrowing cast.
    if (takesCount && value.contains("count")) {
        const json& count = value["count"];
        if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > 1000)
            in.fail(field + ".count", "must be a whole number from 1 to 1000");
        event.count = static_cast<int>(count.get<long long>());
    }
    if (takesHours) {
        // Unlike count, a sleep's hours are required.
        if (!value.contains("hours"))
            in.fail(field + ".hours", "missing");
        event.hours = readSleepHours(in, value["hours"], field + ".hours");
    }
    // A respawn without a place leaves event.position empty, and the label that place() writes is
    // not kept.
    if (takesPlace && (value.contains("pos") || value.contains("site") || value.contains("offset"))) {
        std::string label;
        event.position = in.place(value, field, &label);
    }
    return event;
}

// The events in the order the world fires them: by time, and in file order at the same time.
std::vector<ScenarioEvent> readEvents(const Reader& in, const json& events)
{
    if (!events.is_array())
        in.fail("events", "must be a list");
    std::vector<ScenarioEvent> read;
    // Events are read and checked in file order, so the first bad one in the file is the one
    // reported.
    for (std::size_t i = 0; i < events.size(); ++i)
        read.push_back(readEvent(in, events[i], i));
    // stable_sort keeps file order among equal times: events at 5, 2 and 5 come out as events[1],
    // events[0], events[2].
    std::stable_sort(read.begin(), read.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atSeconds < b.atSeconds; });
    return read;
}

}  // namespace

Scenario parseScenario(const std::string& text, const std::string& source)
{
    const Reader in(source);
    // Duplicate keys are already refused here, before any field is read.
    const json root = parseDocument(in, text);
    in.object(root, "(top level)");
    // The top level's field is "", so join() reports an unknown key by its bare name.
    in.onlyKeys(root, "", {"name", "description", "variant", "seed", "clock", "speed", "fight", "route", "events", "end"});

    Scenario scenario;
    scenario.source = source;
    if (root.contains("name"))
        scenario.name = in.string(root["name"], "name");
    if (root.contains("description"))
        scenario.description = in.string(root["description"], "description");
    // Fields are read in a fixed order, so among several faults the one earliest in this order is
    // reported.
    scenario.variantHours = readVariant(in, root);
    if (root.contains("seed"))
        scenario.seed = readSeed(in, root["seed"]);
    if (root.contains("clock"))
        readClock(in, root["clock"], scenario);
    // Read before the route, because waypoints without a speed fall back to it; without it the
    // default is the ride speed.
    const double defaultSpeed = root.contains("speed") ? in.speed(root["speed"], "speed") : kRideSpeed;
    if (root.contains("fight"))
        readFight(in, root["fight"], scenario);
    // Called even when the key is absent, since readRoute itself refuses a scenario without a
    // route.
    readRoute(in, root, defaultSpeed, scenario);
    if (root.contains("events"))
        scenario.events = readEvents(in, root["events"]);
    if (root.contains("end"))
        scenario.endSeconds = gameSeconds(in, root["end"], "end", false);
    // Runs last, on the complete scenario, with events sorted and the end known.
    checkEventPlan(scenario);
    return scenario;
}

Scenario loadScenarioFile(const std::string& path)
{
    std::error_code ignored;
    // Checked first so that a directory gets its own message. The error_code overload does not
    // throw, and any error there counts as not a directory.
    if (std::filesystem::is_directory(path, ignored))
        throw ScenarioError(path + ": is a directory, not a scenario file");
    // Binary mode hands the bytes to the JSON parser unchanged, with no line-ending translation.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScenarioError(path + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    // bad() catches a read that fails part way through, after the file opened.
    if (file.bad())
        throw ScenarioError(path + ": cannot be read");
    return parseScenario(text.str(), path);
}
