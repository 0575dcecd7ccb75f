// campspawn-soak-<N>h: a long randomised run of the simulated host against the plug-in linked
// into this program, checking after every frame that the world and the plug-in agree.
//
// The plug-in is linked in rather than loaded so that its registry, flags and cooldown count can
// be read directly: every check compares them with what the host has seen of the world through
// the natives, and with a cooldown count the checker keeps on its own from the clock readings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "engine/simulation.h"
#include "soak_checker.h"
#include "soak_scenario.h"
#include "state/ambush_state.h"

// Declared with C linkage so its address can be given to the simulation as options.dllMain,
// letting the host drive the linked plug-in's entry point.
extern "C" int DllMain(HINSTANCE__* module, std::uint32_t reason, void* reserved);

int main(int argc, char** argv)
{
    const char* program = argv[0];
    std::uint64_t seed = 1;
    // Defaults used when --seed or --frames is not given: seed 1, one million frames.
    long long frames = 1'000'000;
    std::optional<std::string> jsonPath, timelinePath;
    // Records each option taken, so a repeated option is rejected with status 2.
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments are read in order, so a bad argument before --help returns 2 before help is
        // reached.
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--seed N] [--frames N] [--json EVENTS.jsonl] [--timeline TIMELINE.txt]\n"
                        "Plays a randomised scenario from the seed (default 1) for N frames (default 1000000)\n"
                        "against the plug-in linked into this program and checks the world against it after\n"
                        "every frame. --json and --timeline write the run's event log and timeline, as the\n"
                        "simulator's --json and output do.\n"
                        "Exit status: 0 every check held, 1 a check failed or a file could not be written,\n"
                        "2 bad arguments.\n",
                        program);
            return 0;
        }
        // One line naming what is wrong, and status 2.
        auto bad = [&](const std::string& what) {
            std::fprintf(stderr, "%s: %s (see --help)\n", program, what.c_str());
            return 2;
        };
        const bool file = arg == "--json" || arg == "--timeline";
        if (arg != "--seed" && arg != "--frames" && !file)
            return bad(arg + ": unknown argument");
        if (!given.insert(arg).second)
            return bad(arg + ": given twice");
        if (i + 1 >= argc)
            return bad(arg + (file ? ": needs a file name" : ": needs a number"));
        // The value is taken from the next argument and the loop skips past it.
        const std::string text = argv[++i];
        if (file) {
            (arg == "--json" ? jsonPath : timelinePath) = text;
            continue;
        }
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
        // The leading digit test rejects signs and spaces that strtoull would accept, such as "-1"
        // wrapping to a huge value; "12x" fails on end; the cap is 2^40-1 = 1099511627775.
        if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || value == 0 || value >= (1ull << 40))
            return bad(arg + " " + text + ": must be a whole number from 1 to " + std::to_string((1ull << 40) - 1));
        if (arg == "--seed")
            seed = value;
        else
            frames = static_cast<long long>(value);
    }

    // Integer division, so a cooldown of 180 minutes gives 3 and part hours are dropped.
    const int variantHours = kCooldownMinutes / 60;
    const Scenario scenario = makeSoakScenario(seed, variantHours, frames);
    std::FILE* timelineFile = nullptr;
    // Opened before the run, so a path that cannot be written fails before the long simulation
    // starts.
    if (timelinePath && (timelineFile = std::fopen(timelinePath->c_str(), "w")) == nullptr) {
        std::fprintf(stderr, "campspawn-soak: --timeline %s: cannot be written\n", timelinePath->c_str());
        return 1;
    }
    // The second argument tells the timeline whether to collect the JSON event lines written out
    // after the run.
    Timeline timeline(timelineFile, jsonPath.has_value());
    SoakChecker checker;
    SimOptions options;
    options.dllMain = &DllMain;
    options.observer = &checker;
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    if (runSimulation(scenario, options, timeline, &error) != SimStatus::Done) {
        std::fprintf(stderr, "campspawn-soak: %s\n", error.c_str());
        return 1;
    }
    // Wall time covers only the simulation, not the file writes or argument parsing.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A failing fclose can mean buffered output was lost, so it is reported as a write failure.
    if (timelineFile != nullptr && std::fclose(timelineFile) != 0) {
        std::fprintf(stderr, "campspawn-soak: --timeline %s: cannot be written\n", timelinePath->c_str());
        return 1;
    }
    if (jsonPath) {
        std::FILE* json = std::fopen(jsonPath->c_str(), "w");
        const std::string lines = timeline.jsonLines();
        const bool written = json != nullptr && std::fwrite(lines.data(), 1, lines.size(), json) == lines.size();
        // With a file open, fclose always runs, even after a short write, before written is
        // checked.
        if (json == nullptr || std::fclose(json) != 0 || !written) {
            std::fprintf(stderr, "campspawn-soak: --json %s: cannot be written\n", jsonPath->c_str());
            return 1;
        }
    }

    const auto& f = checker.figures();
    // The summary prints whether or not checks failed; failures only change the exit status and
    // add the FAIL lines.
    std::printf("soak %dh seed %llu: %lld frames, %d in-game days, %lld ticks, %lld ambushes, %lld cooldown resets, "
                "%lld player deaths (%lld scans resumed after one)\n"
                "  peds created %lld, deleted %lld (%lld bodies cleared, %lld far, %lld at a death), left at unload "
                "%lld\n"
                "  %lld failed checks; %.1f s\n",
                variantHours, static_cast<unsigned long long>(seed), frames, f.days, f.ticks, f.ambushes, f.resets,
                f.playerDeaths, f.scansAfterDeath, f.created, f.deleted, f.bodiesCleared, f.farPurged, f.deathPurged,
                f.leftAtUnload, checker.failureCount(), wall);
    // Lists at most the 20 failures the checker kept, while the count above covers them all.
    for (const std::string& failure : checker.failures())
        std::printf("  FAIL %s\n", failure.c_str());
    return checker.failureCount() == 0 ? 0 : 1;
}
