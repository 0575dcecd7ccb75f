// Benchmarks of one tick of the plug-in. Every script runs on the hook kit's hook, which serves
// the benchmarks' host, and each iteration is one resume of a script to its scriptWait(0):
//  - the built plug-in library, loaded as the game's loader would and brought into each state by
//    the host's answers alone: idle, active (five members near), on hold, an ambush left behind;
//  - beside it the floor libraries, whose scripts make the idle and the left-behind tick's
//    natives and nothing else, so each tick and its floor cross the same boundary;
//  - the plug-in logic linked into this program, for registries of 5, 50 and 500 records, which
//    a loaded plug-in never holds (an ambush is five members).
// Each reports natives and heap allocations per tick as counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_game.h"
#include "host/script_hook.h"
#include "hookkit/hook.h"
#include "hookkit/loader.h"
#include "hookkit/transcript.h"
#include "plugin/plugin.h"
#include "state/ambush_state.h"

// ---- Heap allocations, counted ----
// The loaded libraries' allocations come here too: this program's operator new is the one
// every library of the process binds to.
// The replacements pair malloc with free; GCC's check cannot see through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::BenchGame;
using hookkit::Script;

// Natives per tick in each state, with the benchmark host's answers.
constexpr std::uint64_t kIdleTickNatives = 98;  // hold test, player and clock, one distance per site
constexpr std::uint64_t kActiveTickNatives = 25;
constexpr std::uint64_t kLeftBehindTickNatives = 9;
constexpr std::uint64_t kHoldTickNatives = 1;

constexpr float kNear = 10.0f;   // within every radius of the plug-in
constexpr float kFar = 1000.0f;  // beyond every radius

// ---- The loaded libraries ----

struct Libraries {
    hookkit::Plugin plugin{CAMPSPAWN_PLUGIN};
    hookkit::Plugin floor{CAMPSPAWN_FLOOR};
    hookkit::Plugin leftBehindFloor{CAMPSPAWN_LEFT_BEHIND_FLOOR};

    Libraries()
    {
        bench::host();  // installed before any library registers its script
        plugin.attach();
        floor.attach();
        leftBehindFloor.attach();
    }
};

Libraries& libraries()
{
    static Libraries loaded;
    return loaded;
}

Script& scriptOf(const hookkit::Plugin& library)
{
    Script* script = hookkit::scriptOf(library.module());
    if (script == nullptr) {
        std::fprintf(stderr, "%s registered no script\n", library.path().c_str());
        std::abort();
    }
    return *script;
}

// Resumes `script` to its next wait: the natives it made when that wait ended a tick.
std::optional<std::uint64_t> tick(Script& script)
{
    const std::uint64_t before = bench::host().natives;
    if (script.resume() != 0)
        return std::nullopt;
    return bench::host().natives - before;
}

// Resumes the plug-in until two ticks in a row make `natives` natives; with `clockRuns` the
// in-game clock moves on an hour at each resume, so a running cooldown runs out. False if that
// takes more than a few in-game days.
bool settle(std::uint64_t natives, bool clockRuns)
{
    BenchGame& host = bench::host();
    Script& plugin = scriptOf(libraries().plugin);
    int inARow = 0;
    for (int resumes = 0; resumes < 200 && inARow < 2; ++resumes) {
        if (clockRuns)
            host.hour = (host.hour + 1) % 24;
        inARow = tick(plugin) == natives ? inARow + 1 : 0;
    }
    return inARow == 2;
}

enum class PluginState { Idle, Active, LeftBehind, OnHold };

// Brings the loaded plug-in into `state` by the host's answers alone, as a player would: riding
// away and waiting out the cooldown, then riding up to the first site and away from its ambush.
bool driveTo(PluginState state)
{
    BenchGame& host = bench::host();
    host.onHold = false;
    host.pedsDead = false;
    host.distance = kFar;
    if (!settle(kIdleTickNatives, true))
        return false;
    switch (state) {
    case PluginState::Idle:
        return true;
    case PluginState::OnHold:
        host.onHold = true;
        return settle(kHoldTickNatives, false);
    case PluginState::Active:
    case PluginState::LeftBehind:
        host.distance = kNear;
        if (!settle(kActiveTickNatives, false))
            return false;
        if (state == PluginState::Active)
            return true;
        host.distance = kFar;  // the far purge takes every member
        return settle(kLeftBehindTickNatives, false);
    }
    return false;
}

bool ready(benchmark::State& state, PluginState pluginState)
{
    if (driveTo(pluginState))
        return true;
    state.SkipWithError("the loaded plug-in did not settle into the state measured");
    return false;
}

// One tick of `script`, each native as the host received it.
std::vector<hookkit::Call> recordTick(Script& script)
{
    std::vector<hookkit::Call> calls;
    bench::host().recording = &calls;
    const bool ended = tick(script).has_value();
    bench::host().recording = nullptr;
    if (!ended)
        calls.clear();
    return calls;
}

// Brings the plug-in into `pluginState`, then has it and `floor` each make one tick: "" when both
// make exactly `natives` natives, the same hashes with the same slots in the same order, else
// the first difference. So the floor cannot drift from the tick unnoticed.
std::string differenceFromFloor(PluginState pluginState, const hookkit::Plugin& floor, std::uint64_t natives)
{
    if (!driveTo(pluginState))
        return "the loaded plug-in did not settle into the state measured";
    const std::vector<hookkit::Call> tickCalls = recordTick(scriptOf(libraries().plugin));
    const std::vector<hookkit::Call> floorCalls = recordTick(scriptOf(floor));
    if (tickCalls.size() != natives || floorCalls.size() != natives) {
        return "natives per tick: " + std::to_string(tickCalls.size()) + " by the plug-in, " +
               std::to_string(floorCalls.size()) + " by its floor, " + std::to_string(natives) + " expected";
    }
    for (std::size_t i = 0; i < natives; ++i) {
        const hookkit::Call& a = tickCalls[i];
        const hookkit::Call& b = floorCalls[i];
        if (a.hash != b.hash || a.pushed != b.pushed || a.slots != b.slots)
            return "native " + std::to_string(i) + ": " + hookkit::formatCall(a, {}) + " by the plug-in, " +
                   hookkit::formatCall(b, {}) + " by its floor";
    }
    return "";
}

// ---- Timing ----

// Times one resume of `script` per iteration and reports natives and allocations per tick. A
// resume that does not end a tick, a protocol fault, or a tick of other than `natives` natives
// (when given) fails the benchmark.
void measure(benchmark::State& state, Script& script, std::uint64_t natives = 0)
{
    BenchGame& host = bench::host();
    const std::uint64_t nativesBefore = host.natives;
    const std::uint64_t faultsBefore = host.faults;
    std::uint64_t allocations = 0;
    bool endedElsewhere = false;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        endedElsewhere |= script.resume() != 0;
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    const auto ticks = static_cast<std::uint64_t>(state.iterations());
    const std::uint64_t made = host.natives - nativesBefore;
    if (host.faults != faultsBefore)
        state.SkipWithError(("protocol fault: " + host.firstFault).c_str());
    else if (endedElsewhere)
        state.SkipWithError("a tick did not end at scriptWait(0)");
    else if (natives != 0 && made != natives * ticks)
        state.SkipWithError("the natives per tick changed while timed");
    state.counters["natives/tick"] = static_cast<double>(made) / static_cast<double>(ticks);
    state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
}

// Times the plug-in in `pluginState`, idle or with an ambush left behind, or else the floor of
// that tick, once both are found to make the same natives.
void measurePair(benchmark::State& state, PluginState pluginState, bool timeFloor)
{
    const bool idle = pluginState == PluginState::Idle;
    const hookkit::Plugin& floor = idle ? libraries().floor : libraries().leftBehindFloor;
    const std::uint64_t natives = idle ? kIdleTickNatives : kLeftBehindTickNatives;
    const std::string difference = differenceFromFloor(pluginState, floor, natives);
    if (!difference.empty())
        state.SkipWithError(difference.c_str());
    else
        measure(state, scriptOf(timeFloor ? floor : libraries().plugin), natives);
}

void BM_IdleTick(benchmark::State& state) { measurePair(state, PluginState::Idle, false); }
BENCHMARK(BM_IdleTick);

// The idle tick's natives and nothing else, from the floor library.
void BM_Floor(benchmark::State& state) { measurePair(state, PluginState::Idle, true); }
BENCHMARK(BM_Floor);

// An ambush left behind: the far purge took every member once the player rode off, and the scan
// waits for the reset, which may be hours of game time away.
void BM_LeftBehindTick(benchmark::State& state) { measurePair(state, PluginState::LeftBehind, false); }
BENCHMARK(BM_LeftBehindTick);

void BM_LeftBehindFloor(benchmark::State& state) { measurePair(state, PluginState::LeftBehind, true); }
BENCHMARK(BM_LeftBehindFloor);

// An ambush of five living members near the player.
void BM_ActiveTick(benchmark::State& state)
{
    if (ready(state, PluginState::Active))
        measure(state, scriptOf(libraries().plugin), kActiveTickNatives);
}
BENCHMARK(BM_ActiveTick);

void BM_HoldTick(benchmark::State& state)
{
    if (ready(state, PluginState::OnHold))
        measure(state, scriptOf(libraries().plugin), kHoldTickNatives);
}
BENCHMARK(BM_HoldTick);

// ---- The plug-in logic linked in ----

// The linked-in logic runs as the script of a module of its own, repeating the step set here.
void (*g_linkedStep)() = ambushTick;

Script& linkedScript()
{
    static Script& script = hookkit::startScript(reinterpret_cast<HINSTANCE__*>(0x11e7), [] {
        for (;;) {
            g_linkedStep();
            scriptWait(0);
        }
    });
    return script;
}

// The linked-in state as at load, with `members` registered near the player and an ambush under
// way if any.
void prepareLinked(int members, bool dead, void (*step)())
{
    g_spawned.clear();
    g_spawned.reserve(static_cast<std::size_t>(members));
    for (int i = 0; i < members; ++i)
        g_spawned.push_back({static_cast<std::uint32_t>(101 + i)});
    g_ambushActive = members > 0;
    g_victoryLinesSaid = false;
    g_departureLinesSaid = dead;
    g_cooldownRunning = false;
    BenchGame& host = bench::host();
    host.onHold = false;
    host.pedsDead = dead;
    host.distance = kNear;
    g_linkedStep = step;
}

// The corpse pass, far purge and victory check each walk the registry.
void BM_ActiveTickWithMembers(benchmark::State& state)
{
    prepareLinked(static_cast<int>(state.range(0)), false, ambushTick);
    measure(state, linkedScript());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ActiveTickWithMembers)->Arg(5)->Arg(50)->Arg(500)->Complexity(benchmark::oN);

// The corpse walk over N bodies within the clearance radius: nothing is deleted.
void BM_CorpseWalk(benchmark::State& state)
{
    prepareLinked(static_cast<int>(state.range(0)), true, clearDistantCorpses);
    measure(state, linkedScript());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorpseWalk)->Arg(5)->Arg(50)->Arg(500)->Complexity(benchmark::oN);

// ---- Output ----

// Whether a benchmark run ended with SkipWithError. Google Benchmark 1.7 (Debian 12) says so in
// Run::error_occurred; from 1.8 on (Debian 13 has 1.9) errors and skips are one field,
// Run::skipped. The one place where the versions differ: the member that exists is the one used.
template <class BenchmarkRun>
bool endedWithError(const BenchmarkRun& run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped == decltype(run.skipped)::SkippedWithError;
}

// Prints each tick against its floor after the run (medians when repeated), by wall time and by
// the thread's CPU time, which time spent waiting for a core on a busy machine does not inflate;
// and remembers whether any benchmark failed, for the program's exit status.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            failed_ = failed_ || endedWithError(run);
            if (!endedWithError(run) && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatio("idle tick / floor", "BM_IdleTick", "BM_Floor");
        printRatio("left-behind tick / its floor", "BM_LeftBehindTick", "BM_LeftBehindFloor");
    }
    // A benchmark reported an error: its floor drifted, its state was not reached, or a fault.
    bool failed() const { return failed_; }

private:
    struct Times {
        double wall;
        double cpu;
    };

    void printRatio(const char* label, const std::string& tick, const std::string& floor)
    {
        const auto t = times_.find(tick);
        const auto f = times_.find(floor);
        if (t != times_.end() && f != times_.end() && f->second.wall > 0 && f->second.cpu > 0)
            std::printf("%s: %.3f (CPU time %.3f)\n", label, t->second.wall / f->second.wall,
                        t->second.cpu / f->second.cpu);
    }

    std::map<std::string, Times> times_;
    bool failed_ = false;
};

// Colour as the library's own console output has it: --benchmark_color=true|false|auto, where
// auto (the default) colours only a terminal. Read before Initialize consumes the flag.
benchmark::ConsoleReporter::OutputOptions outputOptions(int argc, char** argv)
{
    std::string color = "auto";
    const std::string flag = "--benchmark_color=";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(flag))
            color = argv[i] + flag.size();
    }
    bool useColor = isatty(STDOUT_FILENO) != 0;
    if (color == "true" || color == "yes" || color == "1")
        useColor = true;
    else if (color == "false" || color == "no" || color == "0")
        useColor = false;
    return useColor ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// --count-ticks=tick:N or floor:N: N idle ticks of the loaded plug-in or of its floor, untimed,
// for an instruction count (scripts/bench-instructions.sh). Returns the exit status.
int countTicks(std::string_view which)
{
    const std::size_t colon = which.find(':');
    const std::string_view name = which.substr(0, colon);
    long ticks = 0;
    const char* const end = which.data() + which.size();
    if (colon == std::string_view::npos || (name != "tick" && name != "floor") ||
        std::from_chars(which.data() + colon + 1, end, ticks).ptr != end || ticks < 0) {
        std::fprintf(stderr, "--count-ticks takes tick:N or floor:N, not '%.*s'\n", static_cast<int>(which.size()),
                     which.data());
        return 2;
    }
    const std::string difference = differenceFromFloor(PluginState::Idle, libraries().floor, kIdleTickNatives);
    if (!difference.empty()) {
        std::fprintf(stderr, "%s\n", difference.c_str());
        return 1;
    }
    Script& script = scriptOf(name == "tick" ? libraries().plugin : libraries().floor);
    for (long i = 0; i < ticks; ++i) {
        if (tick(script) != kIdleTickNatives) {
            std::fprintf(stderr, "%.*s: tick %ld did not make %llu natives\n", static_cast<int>(name.size()),
                         name.data(), i, static_cast<unsigned long long>(kIdleTickNatives));
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr std::string_view kCountTicks = "--count-ticks=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kCountTicks))
        return countTicks(std::string_view(argv[1]).substr(kCountTicks.size()));

    const benchmark::ConsoleReporter::OutputOptions options = outputOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
