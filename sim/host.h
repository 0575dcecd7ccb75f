// The simulated game host: the script hook's six functions over a simulated world.
//
// What it implements: loading a plug-in library and calling its DllMain as the game's loader
// does; running the registered script on a stackful fiber, one resumption per frame once its
// wait has run out; answering the 25 natives the plug-in uses from the World (scenario.h,
// world.h); and reading plug-in-level events (ambush, victory, bodies cleared, cooldown reset)
// off the natives it sees, into a Timeline.
//
// What it doesn't: any native beyond those 25 (an unknown hash is a protocol fault and answers
// zeros), more than one script, threads, real wall-clock waiting (time is simulated: a frame is
// 1/30 s of game time and scriptWait(n) lets the world run n ms), pathing, line of sight or any
// game rule beyond the scenario's simple fight rule.
#pragma once

#include <cstdint>
#include <string>

#include "scenario.h"
#include "timeline.h"
#include "world.h"

struct HINSTANCE__;
using SimDllMain = int (*)(HINSTANCE__* module, std::uint32_t reason, void* reserved);

// Watches a simulation from inside the host, for checks a log cannot carry. Every call comes
// on the host's side, never in the middle of a native.
class SimObserver {
public:
    virtual ~SimObserver() = default;
    // A native has just been answered: its hash, the slots pushed and the result returned.
    virtual void onNative(const World&, std::uint64_t /*hash*/, const unsigned long long* /*slots*/,
                          const unsigned long long* /*result*/) {}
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
    SimDllMain dllMain = nullptr;
    SimObserver* observer = nullptr;
    bool progress = false;   // show progress on stderr
};

// Plays the scenario against the plug-in at options.pluginPath (or options.dllMain) and logs to the timeline, ending
// with a "summary" event. Returns false with *error set if the library cannot be loaded or
// registers no script. One simulation at a time: the hook functions share one state.
bool runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error);
