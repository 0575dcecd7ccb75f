// Benchmarks of one tick of the plug-in: idle, active and on hold, against the floor of the 98
// natives an idle tick must make, and the registry walks at growing sizes. Each reports natives
// and heap allocations per tick as counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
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

// The idle tick's 98 natives with the same arguments through the same hook, with no plug-in
// logic: what an idle tick cannot go below.
void BM_Floor(benchmark::State& state)
{
    prepare(0, false);
    struct Native {
        std::uint64_t hash;
        std::vector<std::uint64_t> slots;
    };
    const std::uint64_t player = slotU32(1000);
    const std::uint64_t origin = slotF32(0.0f);
    std::vector<Native> natives = {
        {kIsGameOnHoldNative, {}},          {kGetPlayerPedNative, {}},
        {kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}},
        {kGetClockHoursNative, {}},         {kGetClockMinutesNative, {}},
        {kGetPlayerIdNative, {}},           {kIsPlayerDeadNative, {slotU32(7)}},
        {kGetPlayerPedNative, {}},          {kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}},
        {kGetPlayerPedNative, {}},          {kGetEntityPositionNative, {player, slotI32(1), slotI32(0)}},
    };
    for (const SiteGroupRow& row : kSiteGroups) {
        for (const Vec3& site : row.sites)
            natives.push_back({kDistanceBetweenNative,
                               {origin, origin, origin, slotF32(site.x), slotF32(site.y), slotF32(site.z), slotI32(1)}});
    }
    measure(state, [&] {
        for (const Native& native : natives) {
            nativeInit(native.hash);
            for (const std::uint64_t slot : native.slots)
                nativePush64(slot);
            benchmark::DoNotOptimize(resultU32(nativeCall()));
        }
    });
}
BENCHMARK(BM_Floor);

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

// Prints the idle tick against the floor after the run (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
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
        if (times_.count("BM_IdleTick") != 0 && times_.count("BM_Floor") != 0 && times_["BM_Floor"] > 0)
            std::printf("idle tick / floor: %.3f\n", times_["BM_IdleTick"] / times_["BM_Floor"]);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
