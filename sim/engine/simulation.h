// The simulated game host's hook and runner: loads a plug-in library as the game's loader does,
// installs the simulated host into the hook kit's hook, and plays a scenario frame by frame,
// resuming the registered script whenever its wait has run out.
//
// What the simulation implements: the 25 natives the plug-in uses, answered from the World
// (answers.h; an unknown native is a protocol fault); the plug-in's events read off its natives
// (narrator.h); figures and the summary (stats.h). What it doesn't: more than one script,
// threads, real wall-clock waiting (time is simulated: a frame is 1/30 s of game time and
// scriptWait(n) lets the world run n ms), pathing, line of sight or any game rule beyond the
// scenario's simple fight rule.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hookkit/loader.h"
#include "hookkit/protocol.h"
#include "scenario.h"
#include "timeline.h"
#include "world.h"

// Watches a simulation from inside the host, for checks a log cannot carry. Every call comes
// on the host's side, never in the middle of a native.
class SimObserver {
public:
    virtual ~SimObserver() = default;
    // A native has just been answered.
    virtual void onNative(const World&, const hookkit::Call&, const hookkit::Answer&) {}
    // The script calls scriptWait and is about to yield.
    virtual void onWait(const World&, unsigned long /*milliseconds*/) {}
    // A protocol fault the host found.
    virtual void onFault(const World&, const std::string& /*what*/) {}
    // The frame is done: the world stepped and, when due, the script ran.
    virtual void afterFrame(const World&) {}
    // Around the library's process detach, at the end of the run.
    virtual void beforeUnload(const World&) {}
    virtual void afterUnload(const World&) {}
};

struct SimOptions {
    std::string pluginPath;  // the variant's library
    // A plug-in linked into the program instead: its entry, called as the loader would.
    hookkit::DllMainFn dllMain = nullptr;
    SimObserver* observer = nullptr;
    bool progress = false;   // show progress on stderr
    // Told each warning the run finds, one line naming the event; with `strict` the first one
    // ends the run instead.
    std::function<void(const std::string&)> warn;
    bool strict = false;
    // A run not finished by this frame is cut there; lowered by tests.
    long long frameLimit = World::kMaxFrames;
};

enum class SimStatus {
    Done,
    CannotRun,    // the library cannot be loaded or registers no script
    BadScenario,  // the scenario cannot finish, or broke a strict rule
    Cut,          // the run reached options.frameLimit unfinished: logged up to there, summary included
};

// Plays the scenario against the plug-in at options.pluginPath (or options.dllMain) and logs to
// the timeline, ending with a "summary" event. Anything but Done comes with *error, one line.
// A run cut at the limit logs a "cut" event before its summary.
// One simulation at a time: the hook functions share one state.
SimStatus runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error);
