// A scenario for the simulated host: which plug-in variant runs, the seed, the clock, the
// player's route and the timed events that happen to the world. Read from a file and checked
// whole before anything runs (scenario_file.h); the first fault found is reported as
// "<source>: <field>: <why>", and events that cannot do what they say are kept as warnings in the
// same form.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/types.h"
#include "game_time.h"

// A scenario that cannot be run; what() is one line naming the source and the field.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Waypoint {
    Vec3 position{};
    std::string label;         // "Duster 3 +(30, 0, 0)" or "(x, y, z)", for the timeline
    double speed = kRideSpeed; // on the leg that ends here
    double pauseSeconds = 0;   // standing here before going on
};

enum class EventKind { KillMembers, KillPlayer, RespawnPlayer, HoldOn, HoldOff, Sleep };

struct ScenarioEvent {
    double atSeconds = 0;                // game time from the start
    EventKind kind = EventKind::HoldOn;
    int count = -1;                      // kill-members: how many; -1 for all
    double hours = 0;                    // sleep
    std::optional<Vec3> position;        // respawn-player: where; else where the player fell
    std::string field;                   // "events[3]": where the file gives it
    std::size_t fileIndex = 0;           // its place in the file's list, from 0
};

struct Scenario {
    std::string source;       // file name, or "built-in default"
    std::string name;
    std::string description;
    int variantHours = 8;
    std::uint64_t seed = 1;
    int startMinuteOfDay = 10 * 60;
    int msPerGameMinute = 2000;
    double fightRange = 30;   // members within this of the living player fall one by one
    double fightSeconds = 4;  // one member falls per this many seconds in range; 0: no fighting
    std::vector<Waypoint> route;
    std::vector<ScenarioEvent> events;  // sorted by time
    std::optional<double> endSeconds;
    // Events that cannot do what they say, one line each: "<source>: events[2]: <why>".
    std::vector<std::string> warnings;
};

// Each event's name as a scenario writes it.
inline constexpr std::pair<const char*, EventKind> kEventKinds[] = {
    {"kill-members", EventKind::KillMembers}, {"kill-player", EventKind::KillPlayer},
    {"respawn-player", EventKind::RespawnPlayer}, {"hold-on", EventKind::HoldOn},
    {"hold-off", EventKind::HoldOff}, {"sleep", EventKind::Sleep},
};
constexpr const char* eventKindName(EventKind kind)
{
    for (const auto& [name, known] : kEventKinds) {
        if (known == kind)
            return name;
    }
    return "?";
}
