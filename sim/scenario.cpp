// Scenario parsing and checking.
#include "scenario.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data/sites.h"
#include "site_names.h"
#include "world.h"

using nlohmann::json;

namespace {

// Each check on a scenario field throws ScenarioError as "source: field: why". The first bad field
// therefore ends the parse, and nothing else is checked after it.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& why) const
    {
        throw ScenarioError(source_ + ": " + field + ": " + why);
    }

    // Refuses any key outside the list, naming it by its full path; for example, "clock.startt"
    // under "clock". Listed keys are not required by this check.
    void onlyKeys(const json& object, const std::string& field, std::initializer_list<const char*> keys) const
    {
        const std::set<std::string> allowed(keys.begin(), keys.end());
        for (const auto& [key, value] : object.items()) {
            if (!allowed.contains(key))
                fail(join(field, key), "unknown field");
        }
    }

    const json& object(const json& value, const std::string& field) const
    {
        if (!value.is_object())
            fail(field, "must be an object");
        return value;
    }

    // JSON integers pass too and are read as doubles.
    double number(const json& value, const std::string& field) const
    {
        if (!value.is_number())
            fail(field, "must be a number");
        const double result = value.get<double>();
        if (!std::isfinite(result))
            fail(field, "must be finite");
        return result;
    }

    double positive(const json& value, const std::string& field) const
    {
        const double result = number(value, field);
        // Written as !(x > 0) so that zero and every negative value fail.
        if (!(result > 0))
            fail(field, "must be greater than 0");
        return result;
    }

    double nonNegative(const json& value, const std::string& field) const
    {
        const double result = number(value, field);
        if (result < 0)
            fail(field, "must not be negative");
        return result;
    }

    std::string string(const json& value, const std::string& field) const
    {
        if (!value.is_string())
            fail(field, "must be a string");
        return value.get<std::string>();
    }

    // Exactly three elements, each a coordinate within ±100000. Each is stored as a float.
    Vec3 point(const json& value, const std::string& field) const
    {
        if (!value.is_array() || value.size() != 3)
            fail(field, "must be [x, y, z]");
        Vec3 p{};
        p.x = coordinate(value[0], field + "[0]");
        p.y = coordinate(value[1], field + "[1]");
        p.z = coordinate(value[2], field + "[2]");
        return p;
    }

    // A position: {"pos": [x, y, z]} or {"site": {"group": G, "row": R}, "offset": [dx, dy, dz]}.
    Vec3 place(const json& value, const std::string& field, std::string* label) const
    {
        const bool hasPos = value.contains("pos");
        const bool hasSite = value.contains("site");
        // Both keys present, or neither, is refused.
        if (hasPos == hasSite)
            fail(field, "needs exactly one of \"pos\" or \"site\"");
        if (hasPos) {
            if (value.contains("offset"))
                fail(join(field, "offset"), "only goes with \"site\"");
            const Vec3 p = point(value["pos"], join(field, "pos"));
            *label = ::place(p);
            return p;
        }
        const std::string siteField = join(field, "site");
        const json& site = object(value["site"], siteField);
        onlyKeys(site, siteField, {"group", "row"});
        if (!site.contains("group"))
            fail(join(siteField, "group"), "missing");
        if (!site.contains("row"))
            fail(join(siteField, "row"), "missing");
        const std::string groupName = string(site["group"], join(siteField, "group"));
        const std::optional<SiteGroup> group = siteGroupByName(groupName);
        if (!group)
            fail(join(siteField, "group"), "unknown site group \"" + groupName + "\" (" + siteGroupNameList() + ")");
        const std::span<const Vec3> table = sitesOf(*group);
        const json& rowValue = site["row"];
        // The row must be an integer in JSON; 3.0 counts as a float and is refused. For a table of
        // 10 rows, 0 to 9 are accepted.
        if (!rowValue.is_number_integer() || rowValue.get<long long>() < 0 ||
            rowValue.get<long long>() >= static_cast<long long>(table.size()))
            fail(join(siteField, "row"), "must be a row of the " + groupName + " table, 0 to " +
                                             std::to_string(table.size() - 1));
        const auto row = static_cast<std::size_t>(rowValue.get<long long>());
        Vec3 p = table[row];
        *label = groupName + " " + std::to_string(row);
        if (value.contains("offset")) {
            const Vec3 offset = point(value["offset"], join(field, "offset"));
            p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
            *label += " +" + ::place(offset);
        }
        return p;
    }

    // "walk" and "ride" map to the fixed speeds. Any other string is refused. A number must be
    // greater than 0.
    double speed(const json& value, const std::string& field) const
    {
        if (value.is_string()) {
            const std::string name = value.get<std::string>();
            if (name == "walk")
                return kWalkSpeed;
            if (name == "ride")
                return kRideSpeed;
            fail(field, "must be \"walk\", \"ride\" or units per second");
        }
        return positive(value, field);
    }

    // The top level has an empty parent. join("", "name") gives "name", and join("clock", "start")
    // gives "clock.start".
    static std::string join(const std::string& parent, const std::string& key)
    {
        return parent.empty() ? key : parent + "." + key;
    }

private:
    // The limit is checked on the double, before it is narrowed to float.
    float coordinate(const json& value, const std::string& field) const
    {
        const double v = number(value, field);
        if (std::fabs(v) > 100000)
            fail(field, "lies outside the world (|value| > 100000)");
        return static_cast<float>(v);
    }

    std::string source_;
};

// For example, "7:05" has its colon at 1, size 4 = 1 + 3, and one non-digit, so it gives 7 * 60 +
// 5 = 425. "07:5" fails the size check and "7:5x" fails the non-digit count. Only digits are left
// on each side of the colon, so stoi cannot throw.
int parseClock(const Reader& in, const json& value, const std::string& field)
{
    const std::string text = in.string(value, field);
    // H:MM or HH:MM: digits around the one character that is not a digit, the colon.
    const std::size_t colon = text.find(':');
    const auto notDigit = [](char c) { return c < '0' || c > '9'; };
    if ((colon != 1 && colon != 2) || text.size() != colon + 3 || std::count_if(text.begin(), text.end(), notDigit) != 1)
        in.fail(field, "must be a time of day \"HH:MM\"");
    const int hour = std::stoi(text.substr(0, colon));
    const int minute = std::stoi(text.substr(colon + 1));
    if (hour > 23 || minute > 59)
        in.fail(field, "must be a time of day \"HH:MM\"");
    return hour * 60 + minute;
}

// The event names scenario files use. eventKindName reads the same table the other way round.
constexpr std::pair<const char*, EventKind> kEventKinds[] = {
    {"kill-members", EventKind::KillMembers}, {"kill-player", EventKind::KillPlayer},
    {"respawn-player", EventKind::RespawnPlayer}, {"hold-on", EventKind::HoldOn},
    {"hold-off", EventKind::HoldOff}, {"sleep", EventKind::Sleep},
};

// in.fail never returns, so the end of the function is never reached.
EventKind parseEventKind(const Reader& in, const json& value, const std::string& field)
{
    const std::string name = in.string(value, field);
    for (const auto& [text, kind] : kEventKinds) {
        if (name == text)
            return kind;
    }
    in.fail(field, "unknown event \"" + name +
                       "\" (kill-members, kill-player, respawn-player, hold-on, hold-off, sleep)");
}

// Follows the parser through the document and refuses a key given twice in one object, naming
// the object by its path ("route[1]"). The parser itself would keep the last one silently.
class DuplicateKeyGuard {
public:
    // Passed to json::parse as its callback. The parser calls it for each parse event in document
    // order.
    explicit DuplicateKeyGuard(const Reader& in) : in_(in) {}

    // Always returns true, so every value is kept. A duplicate key ends the parse by throwing
    // instead.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            // Each object or array opens a level of its own, so each object has its own set of
            // keys: the same key in two objects is fine.
            open_.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
            break;
        case json::parse_event_t::key: {
            Level& level = open_.back();
            level.key = parsed.get<std::string>();
            // A failed insert means this object already had the key.
            if (!level.keys.insert(level.key).second)
                in_.fail(pathToTop(), "duplicate key \"" + level.key + "\"");
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // A closed container is one finished element of the array that holds it, if any.
            open_.pop_back();
            elementDone();
            break;
        // A finished scalar, which likewise advances an enclosing array's index.
        case json::parse_event_t::value:
            elementDone();
            break;
        }
        return true;
    }

private:
    // One open container. Only the fields for its own kind are used.
    struct Level {
        bool array;
        std::size_t index;            // array: the element being read
        std::string key;              // object: the member being read
        std::set<std::string> keys;   // object: every key so far
    };

    // Advances the index only when the innermost open container is an array. In an object, the
    // next key event replaces the current key.
    void elementDone()
    {
        if (!open_.empty() && open_.back().array)
            ++open_.back().index;
    }

    // The innermost open object, as the scenario's fields are named: "route[1]", "(top level)".
    std::string pathToTop() const
    {
        std::string path;
        for (std::size_t i = 0; i + 1 < open_.size(); ++i)
            path = open_[i].array ? path + "[" + std::to_string(open_[i].index) + "]" : Reader::join(path, open_[i].key);
        return path.empty() ? "(top level)" : path;
    }

    const Reader& in_;
    std::vector<Level> open_;
};

// "0.00167": small figures in messages, to three significant digits.
std::string threeDigits(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// The distance between neighbouring floats at the largest coordinate of two points.
double floatSpacing(const Vec3& a, const Vec3& b)
{
    const float largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y),
                                    std::fabs(b.z)});
    return double(std::nextafter(largest, INFINITY)) - largest;
}

std::string atTime(const ScenarioEvent& event)
{
    return " at " + formatCoordinate(event.atSeconds) + " s";
}

// The frame in which the world fires an event at `seconds`: the first whose start is not earlier.
long long fireFrame(double seconds)
{
    return std::max(1LL, static_cast<long long>(std::ceil(seconds * World::kFramesPerSecond)));
}

// Follows the player's life and the hold through the sorted events as the world will fire them.
// Events that cannot do what they say (a hold-off with no hold, a second kill-player, ...) and
// events past the end are warnings. A hold that is never lifted, in a scenario without an end,
// while the route still has to move, is refused: the world stands still on hold and the run
// could not end. `routeFrames` is the fewest frames of moving the route can take.
void checkEvents(const Reader& in, Scenario& scenario, double routeFrames)
{
    const std::string prefix = scenario.source + ": ";
    // 0 stands for no end, since fireFrame never returns less than 1.
    const long long endFrame = scenario.endSeconds ? fireFrame(*scenario.endSeconds) : 0;
    bool dead = false;
    bool onHold = false;
    const ScenarioEvent* holdSince = nullptr;
    long long movingFrames = 0;      // frames before the last hold began in which the route moved
    long long holdMovingFrames = 0;  // movingFrames when the current hold began
    long long countedTo = 1;         // frames before this one are counted
    long long sleepLeft = 0;         // frames of sleep still to come, in which the route stands still
    bool movedByRespawn = false;     // a respawn place changes what is left of the route
    // Each of these events sets one state; given while the state already holds, it does nothing.
    const struct {
        EventKind kind;
        bool& state;
        bool to;
        const char* already;
    } stateEvents[] = {
        {EventKind::KillPlayer, dead, true, ", but the player is already dead then"},
        {EventKind::RespawnPlayer, dead, false, ", but the player is alive then"},
        {EventKind::HoldOn, onHold, true, ", but the game is already on hold then"},
        {EventKind::HoldOff, onHold, false, ", but the game is not on hold then"},
    };
    for (const ScenarioEvent& event : scenario.events) {
        const long long frame = fireFrame(event.atSeconds);
        // An event past the end is only warned about. It changes neither the state nor the counted
        // frames.
        if (endFrame != 0 && frame > endFrame) {
            scenario.warnings.push_back(prefix + event.field + ": " + eventKindName(event.kind) + atTime(event) +
                                        " comes after the end at " + formatCoordinate(*scenario.endSeconds) +
                                        " s and never happens");
            continue;
        }
        // Counts the frames since the last event. On hold, none count. Off hold, pending sleep
        // uses them first, and the rest are moving frames only for a living player. For example, a
        // span of 100 with sleepLeft 30 leaves sleepLeft 0 and adds 70 moving frames if the player
        // is alive.
        if (frame > countedTo) {
            // Off hold a frame either sleeps (dead or alive) or, for a living player, moves.
            const long long span = frame - countedTo;
            if (!onHold) {
                const long long asleep = std::min(span, sleepLeft);
                sleepLeft -= asleep;
                if (!dead)
                    movingFrames += span - asleep;
            }
            countedTo = frame;
        }
        if (event.kind == EventKind::Sleep && event.hours > 0)
            sleepLeft += std::llround(event.hours * 60) / kSleepMinutesPerFrame;
        for (const auto& set : stateEvents) {
            if (set.kind != event.kind)
                continue;
            // An event whose state already holds is warned about and changes nothing. A second
            // hold-on does not move holdSince, so the first hold's start still counts.
            if (set.state == set.to) {
                scenario.warnings.push_back(prefix + event.field + ": " + eventKindName(event.kind) + atTime(event) +
                                            set.already);
            } else if (event.kind == EventKind::HoldOn) {
                holdSince = &event;
                holdMovingFrames = movingFrames;
            }
            set.state = set.to;
        }
        // After any respawn with a place, the rest of the route cannot be counted from here, so
        // the stuck-hold check below is skipped.
        movedByRespawn = movedByRespawn || event.position.has_value();
    }
    // The route moves only in frames in which the player is alive and the game not on hold.
    if (onHold && !dead && !scenario.endSeconds && !movedByRespawn && static_cast<double>(holdMovingFrames) < routeFrames)
        in.fail(holdSince->field, "hold-on" + atTime(*holdSince) +
                                      " is never followed by a hold-off, and with no \"end\" the run could never "
                                      "finish: the world stands still on hold before the route is done");
}

}  // namespace

// "?" comes back only for a kind missing from kEventKinds.
const char* eventKindName(EventKind kind)
{
    for (const auto& [text, known] : kEventKinds) {
        if (known == kind)
            return text;
    }
    return "?";
}

// The variants parseScenario accepts, written "<N>h". main builds the plug-in's file name from the
// same number.
const std::vector<int>& knownVariantHours()
{
    static const std::vector<int> kHours = {6, 8, 12, 24, 48, 72};
    return kHours;
}

// The longest stretch of game time a scenario may plan: its end, any event, any pause, and the
// whole route at its speeds. It bounds how long a run can take.
constexpr double kMaxGameSeconds = 30.0 * 24 * 3600;

// Checks the fields in a fixed order and throws at the first failure, naming it by source and
// field path. The result has its events sorted by time and carries the warnings checkEvents found.
Scenario parseScenario(const std::string& text, const std::string& source)
{
    const Reader in(source);
    json root;
    try {
        // The guard runs during parsing, so a duplicate key fails before the value would have been
        // overwritten.
        root = json::parse(text, DuplicateKeyGuard(in));
    } catch (const json::exception& error) {
        // A syntax error or a number too large for a double; the message carries the place.
        std::string what = error.what();
        // nlohmann's messages begin with a bracketed exception tag followed by "] ". Only the text
        // after it is kept, which still carries the place of the error.
        const std::size_t tag = what.find("] ");
        throw ScenarioError(source + ": not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    in.object(root, "(top level)");
    // An empty parent, so unknown top-level keys are named bare.
    in.onlyKeys(root, "", {"name", "description", "variant", "seed", "clock", "speed", "fight", "route", "events", "end"});

    Scenario scenario;
    scenario.source = source;
    if (root.contains("name"))
        scenario.name = in.string(root["name"], "name");
    if (root.contains("description"))
        scenario.description = in.string(root["description"], "description");

    if (!root.contains("variant"))
        in.fail("variant", "missing (one of 6h, 8h, 12h, 24h, 48h, 72h)");
    {
        const std::string variant = in.string(root["variant"], "variant");
        // hours stays 0 when nothing matches. "12h" gives 12, while "12" and "012h" match nothing.
        int hours = 0;
        for (const int known : knownVariantHours()) {
            if (variant == std::to_string(known) + "h")
                hours = known;
        }
        if (hours == 0)
            in.fail("variant", "unknown variant \"" + variant + "\" (6h, 8h, 12h, 24h, 48h, 72h)");
        scenario.variantHours = hours;
    }

    if (root.contains("seed")) {
        // nlohmann stores non-negative integer literals as unsigned. Negative numbers and floats
        // such as 1.0 are refused.
        if (!root["seed"].is_number_unsigned())
            in.fail("seed", "must be a non-negative integer");
        scenario.seed = root["seed"].get<std::uint64_t>();
    }

    if (root.contains("clock")) {
        const json& clock = in.object(root["clock"], "clock");
        in.onlyKeys(clock, "clock", {"start", "msPerMinute"});
        if (clock.contains("start"))
            scenario.startMinuteOfDay = parseClock(in, clock["start"], "clock.start");
        if (clock.contains("msPerMinute")) {
            const double ms = in.positive(clock["msPerMinute"], "clock.msPerMinute");
            // Whole milliseconds from 1 to 3600000. 1000.5 is refused, and 0 was already refused
            // by positive().
            if (ms != std::floor(ms) || ms > 3600000)
                in.fail("clock.msPerMinute", "must be a whole number of milliseconds, at most 3600000");
            scenario.msPerGameMinute = static_cast<int>(ms);
        }
    }

    // The speed for every waypoint that gives none of its own.
    double defaultSpeed = kRideSpeed;
    if (root.contains("speed"))
        defaultSpeed = in.speed(root["speed"], "speed");

    if (root.contains("fight")) {
        const json& fight = root["fight"];
        // false turns fighting off. true matches neither branch's shape and is refused by the
        // object check below.
        if (fight.is_boolean() && !fight.get<bool>()) {
            scenario.fightSeconds = 0;
        } else {
            if (!fight.is_object())
                in.fail("fight", "must be false (members fall only by kill-members) or an object such as "
                                 "{\"range\": 30, \"secondsPerKill\": 4}");
            in.onlyKeys(fight, "fight", {"range", "secondsPerKill"});
            if (fight.contains("range"))
                scenario.fightRange = in.positive(fight["range"], "fight.range");
            if (fight.contains("secondsPerKill"))
                scenario.fightSeconds = in.positive(fight["secondsPerKill"], "fight.secondsPerKill");
        }
    }

    if (!root.contains("route"))
        in.fail("route", "missing (a list of waypoints, the first one the start)");
    const json& route = root["route"];
    // The first waypoint is the start and has no leg leading to it.
    if (!route.is_array() || route.empty())
        in.fail("route", "must be a non-empty list of waypoints");
    double routeSeconds = 0;
    double routeFrames = 0;  // the fewest frames of moving the route can take
    std::pair<std::string, std::string> tooFine;  // the first leg too slow to move: field, why
    for (std::size_t i = 0; i < route.size(); ++i) {
        const std::string field = "route[" + std::to_string(i) + "]";
        const json& value = in.object(route[i], field);
        in.onlyKeys(value, field, {"pos", "site", "offset", "speed", "pause"});
        Waypoint waypoint;
        waypoint.position = in.place(value, field, &waypoint.label);
        waypoint.speed = value.contains("speed") ? in.speed(value["speed"], field + ".speed") : defaultSpeed;
        if (value.contains("pause")) {
            waypoint.pauseSeconds = in.nonNegative(value["pause"], field + ".pause");
            if (waypoint.pauseSeconds > kMaxGameSeconds)
                in.fail(field + ".pause", "must be at most 30 days of game time");
        }
        // Each leg ends at this waypoint and is timed at this waypoint's speed, not the previous
        // one's.
        if (!scenario.route.empty()) {
            const Vec3& from = scenario.route.back().position;
            const double leg = std::hypot(double(waypoint.position.x) - from.x, double(waypoint.position.y) - from.y,
                                          double(waypoint.position.z) - from.z);
            routeSeconds += leg / waypoint.speed;
            // The player's position is single precision: a frame's step moves each coordinate to
            // the nearest float, up to half a spacing off. A step below two spacings may not move
            // him at all, and then the leg never ends.
            const double stride = waypoint.speed / World::kFramesPerSecond;
            const double spacing = floatSpacing(from, waypoint.position);
            // A leg shorter than one step is exempt. Only the first leg that is too slow is kept,
            // and it is reported after the total-time check.
            if (leg > stride && stride < 2 * spacing && tooFine.first.empty())
                tooFine = {value.contains("speed") ? field + ".speed" : "speed",
                           threeDigits(waypoint.speed) + " units per second is too slow for the leg to " + field +
                               ": a frame's step of " + threeDigits(stride) + " units is under twice the " +
                               threeDigits(spacing) + " to which positions this far out are kept, and the player "
                               "may never arrive"};
            // Each frame moves the player at most one stride plus one spacing of rounding, so this
            // quotient is the fewest frames the leg can take.
            routeFrames += leg / (stride + spacing);
        }
        routeSeconds += waypoint.pauseSeconds;
        // A pause adds its seconds times the frame rate, less one frame, and never less than zero;
        // a zero pause adds nothing.
        routeFrames += std::max(0.0, waypoint.pauseSeconds * World::kFramesPerSecond - 1);
        scenario.route.push_back(waypoint);
    }
    // The message gives whole days, truncated; for example, 31.7 days reads "takes 31 days".
    if (routeSeconds > kMaxGameSeconds)
        in.fail("route", "takes " + std::to_string(static_cast<long long>(routeSeconds / 86400)) +
                             " days of game time at its speeds and pauses; at most 30");
    // Reported only after the total, so a route that is too long is named before a leg that is too
    // slow.
    if (!tooFine.first.empty())
        in.fail(tooFine.first, tooFine.second);

    if (root.contains("events")) {
        const json& events = root["events"];
        if (!events.is_array())
            in.fail("events", "must be a list");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::string field = "events[" + std::to_string(i) + "]";
            const json& value = in.object(events[i], field);
            // Any of these keys passes here. The checks below refuse keys that belong to a
            // different event kind.
            in.onlyKeys(value, field, {"at", "event", "count", "hours", "pos", "site", "offset"});
            ScenarioEvent event;
            event.field = field;
            if (!value.contains("at"))
                in.fail(field + ".at", "missing (seconds of game time)");
            event.atSeconds = in.nonNegative(value["at"], field + ".at");
            if (event.atSeconds > kMaxGameSeconds)
                in.fail(field + ".at", "must be at most 30 days of game time");
            if (!value.contains("event"))
                in.fail(field + ".event", "missing");
            event.kind = parseEventKind(in, value["event"], field + ".event");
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
            // The count is optional. Without it, event.count keeps its default.
            if (takesCount && value.contains("count")) {
                const json& count = value["count"];
                if (!count.is_number_integer() || count.get<long long>() < 1 || count.get<long long>() > 1000)
                    in.fail(field + ".count", "must be a whole number from 1 to 1000");
                event.count = static_cast<int>(count.get<long long>());
            }
            // A sleep requires its hours, which must be greater than 0 and at most 720.
            if (takesHours) {
                if (!value.contains("hours"))
                    in.fail(field + ".hours", "missing");
                event.hours = in.positive(value["hours"], field + ".hours");
                if (event.hours > 24 * 30)
                    in.fail(field + ".hours", "must be at most 720");
            }
            // A respawn's place is optional. The label that place() requires is filled but not
            // kept.
            if (takesPlace && (value.contains("pos") || value.contains("site") || value.contains("offset"))) {
                std::string label;
                event.position = in.place(value, field, &label);
            }
            scenario.events.push_back(event);
        }
        // The sort is stable, so events at the same time keep their file order. checkEvents relies
        // on the sorted order.
        std::stable_sort(scenario.events.begin(), scenario.events.end(),
                         [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atSeconds < b.atSeconds; });
    }

    if (root.contains("end")) {
        // The end must be greater than 0 and at most 30 days of game time.
        scenario.endSeconds = in.positive(root["end"], "end");
        if (*scenario.endSeconds > kMaxGameSeconds)
            in.fail("end", "must be at most 30 days of game time");
    }
    // Last, because it needs the sorted events, the end and routeFrames.
    checkEvents(in, scenario, routeFrames);
    return scenario;
}

// A directory is checked first and gets a message of its own.
Scenario loadScenarioFile(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw ScenarioError(path + ": is a directory, not a scenario file");
    // Binary mode hands the bytes to the parser unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScenarioError(path + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    // bad() catches a read that failed partway through the file.
    if (file.bad())
        throw ScenarioError(path + ": cannot be read");
    return parseScenario(text.str(), path);
}
