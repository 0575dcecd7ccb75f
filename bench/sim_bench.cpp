// The simulator's cost per frame: how many frames of a scenario campspawn-sim's host plays per
// second of CPU time, the built 8 h plug-in loaded and ticking as in the simulator. Two kinds of
// frame: idle (the player far from every site, so each tick measures all 87 sites) and a fight
// (five members standing around the player, so each tick walks them). Each iteration plays a
// whole scenario of two minutes of game time, keeping its events as the simulator does for its
// outputs; the rate is frames per CPU second.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/simulation.h"
#include "engine/scenario_file.h"
#include "engine/timeline.h"
#include "engine/world.h"

namespace {

constexpr int kGameSeconds = 120;

const std::string kIdle =
    R"({"variant": "8h", "route": [{"pos": [0, 0, 0]}], "end": )" + std::to_string(kGameSeconds) + "}";
// No fight rule: the members stay standing beside the player for the whole run.
const std::string kFight = R"({"variant": "8h", "fight": false,
    "route": [{"site": {"group": "Duster", "row": 3}, "offset": [0, -20, 0]}], "end": )" +
                           std::to_string(kGameSeconds) + "}";

void playFrames(benchmark::State& state, const std::string& text)
{
    const Scenario scenario = parseScenario(text, "benchmark scenario");
    SimOptions options;
    options.pluginPath = CAMPSPAWN_PLUGIN;
    for (auto _ : state) {
        Timeline timeline(nullptr);
        std::string error;
        if (runSimulation(scenario, options, timeline, &error) != SimStatus::Done) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(timeline.events().size());
    }
    const double frames = static_cast<double>(kGameSeconds) * kFramesPerSecond;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SimIdleFrames(benchmark::State& state) { playFrames(state, kIdle); }
void BM_SimFightFrames(benchmark::State& state) { playFrames(state, kFight); }

BENCHMARK(BM_SimIdleFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimFightFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
