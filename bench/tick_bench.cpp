// Benchmarks of one tick of the plug-in: idle, active, on hold and with an ambush left behind,
// the idle and left-behind ticks against the floor of the natives they must make, and the
// registry walks at growing sizes. Each reports natives and heap allocations per tick as counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bench_hook.h"
#include "data/sites.h"
#include "host/game_ops.h"
#include "host/invoke.h"
#include "host/script_hook.h"
#include "plugin/plugin.h"
#include "state/ambush_state.h"

// ---- Heap allocations, counted ----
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

// The state as at load, with `members` registered and an ambush under way if any.
void prepare(int members, bool dead)
{
    g_spawned.clear();
    g_spawned.reserve(static_cast<std::size_t>(members));
    for (int i = 0; i < members; ++i)
        g_spawned.push_back({static_cast<std::uint32_t>(101 + i)});
    g_ambushActive = members > 0;
    g_victoryLinesSaid = false;
    g_cooldownRunning = false;
    bench::World& world = bench::world();
    world = bench::World{};
    world.pedsDead = dead;
    world.distance = members > 0 ? 10.0f : 1000.0f;  // members near; no site in reach
}

// Runs `step` per iteration and reports natives and allocations per tick.
template <class Step>
void measure(benchmark::State& state, Step step)
{
    bench::resetNativeCount();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        step();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    const double ticks = static_cast<double>(state.iterations());
    state.counters["natives/tick"] = static_cast<double>(bench::nativeCount()) / ticks;
    state.counters["allocs/tick"] = static_cast<double>(allocations) / ticks;
}

void BM_IdleTick(benchmark::State& state)
{
    prepare(0, false);
    measure(state, [] { ambushTick(); });
}
BENCHMARK(BM_IdleTick);

void BM_ActiveTick(benchmark::State& state)
{
    prepare(5, false);
    measure(state, [] { ambushTick(); });
}
BENCHMARK(BM_ActiveTick);

void BM_HoldTick(benchmark::State& state)
{
    prepare(0, false);
    bench::world().onHold = true;
    measure(state, [] { ambushTick(); });
}
BENCHMARK(BM_HoldTick);

// A native as the floors issue it: its hash and its slots, ready made.
struct FloorNative {
    std::uint64_t hash;
    std::vector<std::uint64_t> slots;
};

// The natives of a tick with the player alive and no member registered, with the arguments the
// ticks pass: hold test, the corpse pass's position, clock, player state, the far purge's
// position and, with the scan, its position and one distance per site.
std::vector<FloorNative> floorNatives(bool withScan)
{
    const std::uint64_t player = slotU32(1000);
    const std::uint64_t origin = slotF32(0.0f);
    std::vector<FloorNative> natives = {
        {kIsGameOnHoldNative, {}},          {kGetPlayerPedNative, {}},
        {kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}},
        {kGetClockHoursNative, {}},         {kGetClockMinutesNative, {}},
        {kGetPlayerIdNative, {}},           {kIsPlayerDeadNative, {slotU32(7)}},
        {kGetPlayerPedNative, {}},          {kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}},
    };
    if (!withScan)
        return natives;
    natives.push_back({kGetPlayerPedNative, {}});
    natives.push_back({kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}});
    for (const SiteGroupRow& row : kSiteGroups) {
        for (const Vec3& site : row.sites)
            natives.push_back({kDistanceBetweenNative,
                               {origin, origin, origin, slotF32(site.x), slotF32(site.y), slotF32(site.z), slotI32(1)}});
    }
    return natives;
}

// Issues `natives` through the hook by a plain loop, with no plug-in logic: what a tick making
// the same natives cannot go below.
void measureFloor(benchmark::State& state, const std::vector<FloorNative>& natives)
{
    prepare(0, false);
    measure(state, [&] {
        for (const FloorNative& native : natives) {
            nativeInit(native.hash);
            for (const std::uint64_t slot : native.slots)
                nativePush64(slot);
            benchmark::DoNotOptimize(resultU32(nativeCall()));
        }
    });
}

// The idle tick's 98 natives.
void BM_Floor(benchmark::State& state) { measureFloor(state, floorNatives(true)); }
BENCHMARK(BM_Floor);

// An ambush left behind: the far purge took every member once the player rode off, and the scan
// waits for the reset, which may be hours of game time away. Nine natives.
void BM_LeftBehindTick(benchmark::State& state)
{
    prepare(0, false);
    g_ambushActive = true;
    measure(state, [] { ambushTick(); });
}
BENCHMARK(BM_LeftBehindTick);

void BM_LeftBehindFloor(benchmark::State& state) { measureFloor(state, floorNatives(false)); }
BENCHMARK(BM_LeftBehindFloor);

// An active tick with N living members near the player: corpse pass, far purge and the victory
// check each walk the registry.
void BM_ActiveTickWithMembers(benchmark::State& state)
{
    prepare(static_cast<int>(state.range(0)), false);
    measure(state, [] { ambushTick(); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ActiveTickWithMembers)->Arg(5)->Arg(50)->Arg(500)->Complexity(benchmark::oN);

// The corpse walk over N bodies within the clearance radius: nothing is deleted.
void BM_CorpseWalk(benchmark::State& state)
{
    prepare(static_cast<int>(state.range(0)), true);
    g_departureLinesSaid = true;
    measure(state, [] { clearDistantCorpses(); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CorpseWalk)->Arg(5)->Arg(50)->Arg(500)->Complexity(benchmark::oN);

// Prints each tick against its floor after the run (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatio("idle tick / floor", "BM_IdleTick", "BM_Floor");
        printRatio("left-behind tick / its floor", "BM_LeftBehindTick", "BM_LeftBehindFloor");
    }

private:
    void printRatio(const char* label, const std::string& tick, const std::string& floor)
    {
        if (times_.count(tick) != 0 && times_.count(floor) != 0 && times_[floor] > 0)
            std::printf("%s: %.3f\n", label, times_[tick] / times_[floor]);
    }

    std::map<std::string, double> times_;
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

}  // namespace

int main(int argc, char** argv)
{
    const benchmark::ConsoleReporter::OutputOptions options = outputOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
