// campspawn-sim: plays a scenario against a plug-in library and shows what the plug-in does.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host.h"
#include "output_file.h"
#include "scenario.h"
#include "svg_map.h"
#include "timeline.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;

constexpr const char* kUsage =
    "usage: campspawn-sim [SCENARIO.json] [--json EVENTS.jsonl] [--map MAP.svg]\n"
    "\n"
    "Loads a campspawn plug-in library the way the game's loader does and plays a scenario\n"
    "against it in a simulated world, printing a timeline of what the plug-in does.\n"
    "With no scenario it plays the built-in default: a ride to a Duster camp, the fight,\n"
    "riding away, a sleep through the cooldown and a second ambush at the same camp.\n"
    "\n"
    "  SCENARIO.json      the scenario to play (see scenarios/ for examples)\n"
    "  --json FILE        also write every event as one JSON object per line\n"
    "  --map FILE         draw the sites, the route and the ambushes as SVG\n"
    "  --help             show this text\n"
    "\n"
    "The variant libraries (campspawn-<N>h.so) are looked up beside this program.\n"
    "Exit status: 0 done, 1 the simulation could not run, 2 bad input (nothing written).\n";

struct Arguments {
    std::optional<std::string> scenario;
    std::optional<std::string> jsonPath;
    std::optional<std::string> mapPath;
    bool help = false;
};

struct UsageError {
    std::string message;
};

Arguments parseArguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto takeValue = [&](const std::string& flag, std::optional<std::string>& into) {
            std::string value;
            if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0)
                value = arg.substr(flag.size() + 1);
            else if (i + 1 < argc)
                value = argv[++i];
            if (value.empty())
                throw UsageError{flag + ": needs a file name"};
            // A flag where the file name belongs was most likely meant as a flag; a file whose
            // name starts with '-' can be given as ./-name or with '='.
            if (value.size() > 1 && value[0] == '-' && arg == flag)
                throw UsageError{flag + ": needs a file name, not the flag " + value};
            if (into)
                throw UsageError{flag + ": given twice"};
            into = value;
        };
        if (arg == "--help" || arg == "-h") {
            args.help = true;
        } else if (arg == "--json" || arg.starts_with("--json=")) {
            takeValue("--json", args.jsonPath);
        } else if (arg == "--map" || arg.starts_with("--map=")) {
            takeValue("--map", args.mapPath);
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError{arg + ": unknown flag (see --help)"};
        } else if (args.scenario) {
            throw UsageError{arg + ": only one scenario file can be given"};
        } else {
            args.scenario = arg;
        }
    }
    return args;
}

// An output must be writable; checked before anything runs or is written.
void checkOutputPath(const std::string& flag, const std::string& path)
{
    const std::string problem = outputPathProblem(path);
    if (!problem.empty())
        throw UsageError{flag + " " + path + ": " + problem};
}

std::string programDirectory()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments args;
    Scenario scenario;
    try {
        args = parseArguments(argc, argv);
        if (args.help) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        scenario = args.scenario ? loadScenarioFile(*args.scenario)
                                 : parseScenario(kDefaultScenarioJson, "built-in default scenario");
        const auto same = [](const std::string& a, const std::string& b) {
            std::error_code errorA, errorB;
            const auto pathA = std::filesystem::weakly_canonical(a, errorA);
            const auto pathB = std::filesystem::weakly_canonical(b, errorB);
            return !errorA && !errorB && pathA == pathB;
        };
        if (args.jsonPath && args.mapPath && same(*args.jsonPath, *args.mapPath))
            throw UsageError{"--json and --map name the same file"};
        for (const auto& [flag, path] : {std::pair{"--json", args.jsonPath}, std::pair{"--map", args.mapPath}}) {
            if (!path)
                continue;
            checkOutputPath(flag, *path);
            if (args.scenario && same(*path, *args.scenario))
                throw UsageError{std::string(flag) + " " + *path + ": is the scenario file"};
        }
    } catch (const UsageError& error) {
        std::fprintf(stderr, "campspawn-sim: %s\n", error.message.c_str());
        return kExitBadInput;
    } catch (const ScenarioError& error) {
        std::fprintf(stderr, "campspawn-sim: %s\n", error.what());
        return kExitBadInput;
    }

    SimOptions options;
    options.pluginPath = programDirectory() + "/campspawn-" + std::to_string(scenario.variantHours) + "h.so";
    options.progress = isatty(STDERR_FILENO) != 0;

    Timeline timeline(stdout);
    std::string error;
    switch (runSimulation(scenario, options, timeline, &error)) {
    case SimStatus::Done:
        break;
    case SimStatus::CannotRun:
        std::fprintf(stderr, "campspawn-sim: %s\n", error.c_str());
        return kExitFailure;
    case SimStatus::BadScenario:
        std::fprintf(stderr, "campspawn-sim: %s\n", error.c_str());
        return kExitBadInput;
    }
    std::fflush(stdout);

    // The outputs are written in turn; after a failure the rest are left unwritten.
    if (args.jsonPath && !writeWholeFile(*args.jsonPath, timeline.jsonLines())) {
        std::fprintf(stderr, "campspawn-sim: --json %s: cannot be written\n", args.jsonPath->c_str());
        return kExitFailure;
    }
    if (args.mapPath) {
        if (!writeWholeFile(*args.mapPath, mapSvg(scenario, timeline.events()))) {
            std::fprintf(stderr, "campspawn-sim: --map %s: cannot be written\n", args.mapPath->c_str());
            return kExitFailure;
        }
        std::printf("map written to %s\n", args.mapPath->c_str());
    }
    return 0;
}
