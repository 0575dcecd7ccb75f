// The simulation: loads a plug-in library as the game's loader does, serves it through the hook
// kit's hook, and plays a scenario frame by frame, resuming the registered script whenever its
// wait has run out. Each frame flows one way: the world steps and reports its facts; the script
// runs, and each native it calls is answered by the world and then heard, with its answer, by the
// narrator and any observer; the narrator alone words the timeline.
//
// What the simulation implements: the 25 natives the plug-in uses, answered from the World (an
// unknown native is a protocol fault); the plug-in's events read off its natives (narrator.h);
// figures and the summary (stats.h). What it doesn't: more than one script, threads, real
// wall-clock waiting (time is simulated: a frame is 1/30 s of game time and scriptWait(n) lets
// the world run n ms), pathing, line of sight or any game rule beyond the scenario's simple fight
// rule.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hookkit/loader.h"
#include "hookkit/protocol.h"
#include "hookkit/script.h"
#include "narrator.h"
#include "scenario.h"
#include "stats.h"
#include "timeline.h"
#include "world.h"

// Watches a simulation from inside the host, for checks a log cannot carry. Every call comes
// on the host's side, never in the middle of a native, and after the narrator has heard the same.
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
    long long frameLimit = kMaxFrames;
};

enum class SimStatus {
    Running,      // started, not yet over
    Done,
    CannotRun,    // the library cannot be loaded or registers no script
    BadScenario,  // the scenario cannot finish, or broke a strict rule
    Cut,          // the run reached options.frameLimit unfinished: logged up to there, summary included
};

// One run of a scenario against a plug-in, frame by frame. One simulation at a time: the hook
// functions share one state.
class Simulation {
public:
    // Nothing is loaded yet. The scenario, the options and the timeline must outlive it.
    Simulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // The world, to add listeners to before the run starts.
    World& world() { return world_; }
    const World& world() const { return world_; }
    const Narrator& narrator() const { return narrator_; }

    // Loads and attaches the plug-in and logs the start: Running, or CannotRun.
    SimStatus start();
    // Plays one frame: Running, or how the run ended. A run that is over (Done or Cut) has logged
    // its summary and unloaded the plug-in.
    SimStatus step();
    // Ends a run under way where it stands, as if its end had come: the summary, the unloading.
    SimStatus stop();
    // start(), then step() until the run is over.
    SimStatus run();
    // One line, for anything but Running and Done.
    const std::string& error() const { return error_; }

private:
    class Host;

    // One frame of a run under way: the body of step(), inline in run()'s loop.
    [[gnu::always_inline]] inline SimStatus playFrame();
    SimStatus fail(SimStatus status, std::string error);
    SimStatus finish(bool cut);

    const Scenario& scenario_;
    const SimOptions& options_;
    Timeline& timeline_;
    World world_;
    Narrator narrator_;
    std::unique_ptr<Host> host_;
    Stats stats_;
    std::unique_ptr<hookkit::Plugin> plugin_;
    hookkit::Script* script_ = nullptr;
    SimStatus status_ = SimStatus::Running;
    bool started_ = false;
    std::string error_;
};

// Plays the scenario against the plug-in at options.pluginPath (or options.dllMain) and logs to
// the timeline, ending with a "summary" event. Anything but Done comes with *error, one line.
// A run cut at the limit logs a "cut" event before its summary.
SimStatus runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error);
