// The fuzz host behind the kit's hook, the script loop and the trace.
#include "runner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "answers.h"
#include "host/script_hook.h"
#include "hookkit/hook.h"
#include "hookkit/transcript.h"
#include "invariants.h"
#include "plugin/plugin.h"
#include "state/ambush_state.h"
#include "state/visited_sites.h"

namespace fuzz {

namespace {

using hookkit::Answer;
using hookkit::Call;

// Read once at static initialisation, so setting the variable after the program starts has no
// effect; any value turns tracing on.
const bool kTrace = std::getenv("CAMPSPAWN_FUZZ_TRACE") != nullptr;

// The module the script runs under; hooks only compare it.
HINSTANCE__* const kModule = reinterpret_cast<HINSTANCE__*>(0xF0CC);

class FuzzHost final : public hookkit::AnsweringHost<FuzzHost> {
public:
    FuzzHost(Choices& choices, Watcher* watcher) : answers_(choices), watcher_(watcher) {}

    // Every native answered during a run passes here: the input picks the answer, then the trace,
    // the invariants and the watcher all see that same answer, so a watcher hears exactly what the
    // plug-in is handed.
    Answer answer(const Call& call) override
    {
        const Answer given = answers_.answer(call);
        if (kTrace) {
            // HashString calls are entered in the name book only when tracing, so that later
            // traced hashes can be shown by their names.
            if (call.id() == hookkit::Native::HashString)
                names_.hash(call.text(0));
            std::fprintf(stderr, "%s%s\n", hookkit::formatCall(call, names_).c_str(),
                         hookkit::formatAnswer(call, given).c_str());
        }
        invariants_.native(call, given);
        if (watcher_ != nullptr)
            watcher_->answered(call, given);
        return given;
    }

    void onWait(unsigned long milliseconds) override
    {
        if (kTrace)
            std::fprintf(stderr, "wait(%lu)\n", milliseconds);
        // Every wait counts. The == fires once, at the 600th wait, so the budget is spent a single
        // time even though waits_ keeps counting past it.
        if (++waits_ == kMaxWaits) {
            answers_.spendBudget();
            invariants_.budgetSpent();
        }
        // Tells the invariants whether this wait is the one after a tick or one inside it, such as
        // a model poll.
        invariants_.waited(atTickEnd);
    }

    void fault(const std::string& what) override { failRun(what); }
    bool isDeletedPed(std::uint32_t handle) const override { return answers_.isDeleted(handle); }

    void tickEnded(int tick)
    {
        // Cleared first, so a later wait inside the next tick is not mistaken for a tick's end.
        atTickEnd = false;
        if (kTrace)
            std::fprintf(stderr, "-- end of tick %d: %zu registered, %ld created, %ld deleted\n", tick,
                         g_spawned.size(), invariants_.created(), invariants_.deleted());
        invariants_.tickEnded(g_spawned);
        if (watcher_ != nullptr)
            watcher_->tickEnded(tick);
    }

    // Uses >= because waits_ keeps growing after the budget is spent.
    bool budgetSpent() const { return waits_ >= kMaxWaits; }

    bool atTickEnd = false;  // the script is at the wait after a tick

private:
    InputAnswers answers_;
    Invariants invariants_;
    Watcher* watcher_;
    hookkit::NameBook names_;
    long waits_ = 0;
};

}  // namespace

// The visited sites, the ambush state and the hook are reset both before and after the run, so
// each input starts from the same state and leaves nothing behind for the next.
void runInput(Choices& choices, Watcher* watcher)
{
    forgetVisitedSites();
    resetAmbushState();
    hookkit::resetHook();
    FuzzHost host(choices, watcher);
    // The host is installed before the script starts, and uninstalled before this local goes out
    // of scope, so g_host never points at a destroyed host.
    hookkit::installHost(&host);
    // A plug-in that keeps a result pointer past the next native or wait reads freed memory.
    hookkit::protocol().setFreshResults(true);

    bool stop = false;
    // The body checks stop only at the top of its loop, after the wait that follows a tick. A stop
    // set here therefore lets the current tick finish, and the next resume leaves the loop.
    hookkit::Script& script = hookkit::startScript(kModule, [&] {
        while (!stop) {
            ambushTick();
            host.atTickEnd = true;
            scriptWait(0);
        }
    });
    int ticks = 0;
    // Each resume runs the script to its next wait. Only the wait right after ambushTick marks a
    // tick's end; waits inside the tick just continue.
    while (script.resume() >= 0) {
        if (!host.atTickEnd)
            continue;
        host.tickEnded(++ticks);
        // Example: when the 48th tick ends, ticks reaches kMaxTicks and stop is set. The next
        // resume ends the body, and resume then returns a negative value.
        stop = ticks >= kMaxTicks || host.budgetSpent() || choices.exhausted();
    }

    hookkit::installHost(nullptr);
    hookkit::resetHook();
    forgetVisitedSites();
    resetAmbushState();
}

}  // namespace fuzz
