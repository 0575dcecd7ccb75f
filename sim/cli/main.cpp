// campspawn-sim: plays a scenario against a plug-in library and shows what the plug-in does.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/simulation.h"
#include "output_file.h"
#include "platform.h"
#include "replay.h"
#include "engine/scenario_file.h"
#include "site_listing.h"
#include "engine/site_names.h"
#include "engine/plan.h"
#include "svg_map.h"
#include "engine/timeline.h"
#include "engine/track.h"

namespace {

// Exit statuses as the usage text lists them; success returns 0 directly.
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitCut = 3;

// Printed by --help with no topic; its exit-status paragraph must stay in step with kExitFailure,
// kExitBadInput and kExitCut.
constexpr const char* kUsage =
    "usage: campspawn-sim [SCENARIO.json] [--json EVENTS.jsonl] [--map MAP.svg] [--replay PAGE.html]\n"
    "                     [--strict]\n"
    "       campspawn-sim --list-sites [GROUP...] | --list-sites near X Y [RADIUS]\n"
    "       campspawn-sim --help [scenario] | --version\n"
    "\n"
    "Loads a campspawn plug-in library the way the game's loader does and plays a scenario\n"
    "against it in a simulated world, printing a timeline of what the plug-in does.\n"
    "With no scenario it plays the built-in default: a ride to a Duster camp, the fight,\n"
    "riding away, a sleep through the cooldown and a second ambush at the same camp.\n"
    "\n"
    "  SCENARIO.json      the scenario to play (see --help scenario, and scenarios/)\n"
    "  --json FILE        also write every event as one JSON object per line\n"
    "  --map FILE         draw the sites, the route and the ambushes as SVG\n"
    "  --replay FILE      write a web page that plays the run back on the map\n"
    "                     FILE - is standard output (for one of the three); the timeline\n"
    "                     then goes to standard error\n"
    "  --strict           treat the scenario's warnings as errors\n"
    "  --list-sites       list every site, or those of the groups named (in any case):\n"
    "                     row, coordinates, member model\n"
    "  --list-sites near X Y [RADIUS]\n"
    "                     the sites within RADIUS (default 300) of (X, Y), nearest first\n"
    "  --help scenario    the scenario format: every field, its unit and default, an example\n"
    "  --version          show the version\n"
    "\n"
    "The variant libraries (campspawn-<N>h.so) are looked up beside this program.\n"
    "Warnings (a scenario event that cannot do what it says) go to standard error.\n"
    "Exit status: 0 done, 1 the simulation could not run, 2 bad input (nothing written),\n"
    "3 cut at the limit of 30 days of game time before the scenario finished (the outputs\n"
    "are written up to the cut, which each of them states).\n";

// Each optional path stays empty until its flag is seen, which is how takeValue tells a repeated
// flag.
struct Arguments {
    std::optional<std::string> scenario;
    std::optional<std::string> jsonPath;
    std::optional<std::string> mapPath;
    std::optional<std::string> replayPath;
    bool strict = false;
    bool help = false;
    bool helpScenario = false;
    bool version = false;
    bool listSites = false;
    std::vector<std::string> siteWords;  // what follows --list-sites
};

// Caught in main, which prints the message and exits with kExitBadInput before any scenario is
// played or any file written.
struct UsageError {
    std::string message;
};

// The whole text as a finite number.
std::optional<double> number(const std::string& text)
{
    // strtod leaves end just past what it read, so the whole text must be consumed: "12abc" stops
    // at 'a' and fails, "" reads nothing and is refused by the empty check, and "inf" or "nan"
    // parse but fail isfinite.
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Scans argv once, left to right; flags may come in any order, and a second scenario or a repeated
// flag is an error, never an override.
Arguments parseArguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the file name either after '=' or from the next argument, advancing i so the main
        // loop does not read that argument again.
        auto takeValue = [&](const std::string& flag, std::optional<std::string>& into) {
            std::string value;
            // The size test keeps a bare "--json" out of this branch; "--json=" yields an empty
            // value, which the check below refuses.
            if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0)
                value = arg.substr(flag.size() + 1);
            else if (i + 1 < argc)
                value = argv[++i];
            // Reached for "--json=" and for "--json" as the last argument.
            if (value.empty())
                throw UsageError{flag + ": needs a file name"};
            // A flag where the file name belongs was most likely meant as a flag; a file whose
            // name starts with '-' can be given as ./-name or with '='.
            if (value.size() > 1 && value[0] == '-' && arg == flag)
                throw UsageError{flag + ": needs a file name, not the flag " + value};
            // A value already present means the same flag came earlier.
            if (into)
                throw UsageError{flag + ": given twice"};
            into = value;
        };
        // "-h" takes a topic as well; a topic word is only taken if it does not start with '-'.
        if (arg == "--help" || arg == "-h" || arg.starts_with("--help=")) {
            // The topic: after '=', or the word after the flag unless it is a flag itself.
            std::optional<std::string> topic;
            if (arg.starts_with("--help="))
                topic = arg.substr(std::string("--help=").size());
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                topic = argv[++i];
            // The message repeats what was typed, e.g. "--help maps" or "--help=maps".
            if (topic && *topic != "scenario") {
                const std::string given = arg.starts_with("--help=") ? arg : arg + " " + *topic;
                throw UsageError{given + ": unknown help topic (the one topic is scenario)"};
            }
            args.help = true;
            // scenario is the only topic that gets past the check above, so any topic means the
            // scenario reference.
            args.helpScenario = topic.has_value();
        } else if (arg == "--version") {
            args.version = true;
        } else if (arg == "--strict") {
            args.strict = true;
        } else if (arg == "--list-sites" || arg.starts_with("--list-sites=")) {
            if (args.listSites)
                throw UsageError{"--list-sites: given twice"};
            args.listSites = true;
            // Its words follow up to the next flag: group names, or "near" and numbers, which
            // may be negative.
            if (arg.starts_with("--list-sites="))
                args.siteWords.push_back(arg.substr(std::string("--list-sites=").size()));
            // A word starting with '-' ends the list unless the list began with near and the word
            // parses as a number, so "--list-sites near -855 1404" keeps -855, while a later
            // "--json" still stops it.
            while (i + 1 < argc && (argv[i + 1][0] != '-' ||
                                    (!args.siteWords.empty() && args.siteWords.front() == "near" && number(argv[i + 1]))))
                args.siteWords.push_back(argv[++i]);
        } else if (arg == "--json" || arg.starts_with("--json=")) {
            takeValue("--json", args.jsonPath);
        } else if (arg == "--map" || arg.starts_with("--map=")) {
            takeValue("--map", args.mapPath);
        } else if (arg == "--replay" || arg.starts_with("--replay=")) {
            takeValue("--replay", args.replayPath);
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError{arg + ": unknown flag (see --help)"};
        } else if (args.scenario) {
            throw UsageError{arg + ": only one scenario file can be given"};
        } else {
            args.scenario = arg;
        }
    }
    // --list-sites only prints a table and exits, so options that belong to a run are refused
    // instead of silently ignored.
    if (args.listSites && (args.scenario || args.jsonPath || args.mapPath || args.replayPath || args.strict))
        throw UsageError{"--list-sites: plays nothing; give it no scenario, --json, --map, --replay or --strict"};
    return args;
}

// An output must be writable; checked before anything runs or is written.
void checkOutputs(const Arguments& args)
{
    // Made absolute first: weakly_canonical leaves a relative path none of whose parts exists as
    // it is, so "out" and "./out" would pass for two files.
    const auto same = [](const std::string& a, const std::string& b) {
        // Each path keeps its own error code; if either fails to resolve, the pair counts as
        // different.
        std::error_code errorA, errorB;
        const auto pathA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, errorA), errorA);
        const auto pathB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, errorB), errorB);
        return !errorA && !errorB && pathA == pathB;
    };
    // The three output flags with their paths, so the pair checks and the messages share one
    // table.
    const std::array<std::pair<const char*, std::optional<std::string>>, 3> outputs = {
        {{"--json", args.jsonPath}, {"--map", args.mapPath}, {"--replay", args.replayPath}}};
    // Each unordered pair is compared once, j starting after i.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [flagA, pathA] = outputs[i];
            const auto& [flagB, pathB] = outputs[j];
            if (!pathA || !pathB)
                continue;
            // Only one output may take standard output, since the timeline then moves to standard
            // error.
            if (*pathA == kStandardOutput && *pathB == kStandardOutput)
                throw UsageError{std::string(flagA) + " and " + flagB + " cannot both go to standard output (-)"};
            if (same(*pathA, *pathB))
                throw UsageError{std::string(flagA) + " and " + flagB + " name the same file"};
        }
    }
    // Standard output needs no writability check and cannot be the scenario file, so it is skipped
    // here.
    for (const auto& [flag, path] : outputs) {
        if (!path || *path == kStandardOutput)
            continue;
        // An empty problem string means the path passes.
        const std::string problem = outputPathProblem(*path);
        if (!problem.empty())
            throw UsageError{std::string(flag) + " " + *path + ": " + problem};
        // Keeps an output from overwriting the scenario it was read from; the built-in default has
        // no file to compare.
        if (args.scenario && same(*path, *args.scenario))
            throw UsageError{std::string(flag) + " " + *path + ": is the scenario file"};
    }
}


// Messages name files, fields and keys from the input; a control character in one of them must
// not break the message's one line.
void report(const char* kind, const std::string& message)
{
    std::string line;
    for (const char c : message) {
        // Bytes below 0x20 and DEL become \xNN, so a newline in a file name prints as \x0a; bytes
        // from 0x80 up pass through, so UTF-8 names stay readable.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            line += escaped;
        } else {
            line += c;
        }
    }
    // kind is empty for errors and "warning: " for warnings, after the program name.
    std::fprintf(stderr, "campspawn-sim: %s%s\n", kind, line.c_str());
}

void reportError(const std::string& message) { report("", message); }
void reportWarning(const std::string& message) { report("warning: ", message); }

// The reference is the README's Markdown; a terminal gets it as plain text, without the code
// fences' lines and the backticks around names.
std::string plainText(const std::string& markdown)
{
    std::string text;
    std::size_t from = 0;
    while (from < markdown.size()) {
        // end includes the newline, so kept lines keep their line breaks; a last line without one
        // runs to the end of the text.
        std::size_t end = markdown.find('\n', from);
        end = end == std::string::npos ? markdown.size() : end + 1;
        const std::string line = markdown.substr(from, end - from);
        from = end;
        // A fence line is dropped whole, including one that names a language after the backticks;
        // the code between fences is kept.
        if (line.starts_with("```"))
            continue;
        // Remaining backticks are removed one by one, so `name` prints as name.
        for (const char c : line) {
            if (c != '`')
                text += c;
        }
    }
    return text;
}

// The RADIUS of --list-sites near when none is given, the 300 the usage text states.
constexpr double kNearRadius = 300;

// --list-sites: the table of the groups named, or of the sites near a spot.
std::string siteTable(const std::vector<std::string>& words)
{
    const auto isNear = [](const std::string& word) { return word == "near"; };
    // near must come first and is handled before any lookup, so its numbers are never taken for
    // group names.
    if (!words.empty() && isNear(words.front())) {
        const std::string usage = "--list-sites near X Y [RADIUS]";
        // near, X, Y and an optional RADIUS: three or four words in all.
        if (words.size() < 3 || words.size() > 4)
            throw UsageError{usage + ": give two or three numbers after near"};
        const std::optional<double> x = number(words[1]), y = number(words[2]);
        // A missing RADIUS takes kNearRadius; a given one that fails to parse leaves radius empty
        // and is reported below.
        const std::optional<double> radius = words.size() == 4 ? number(words[3]) : kNearRadius;
        // The message quotes whichever of X and Y failed, X first.
        if (!x || !y)
            throw UsageError{usage + ": X and Y must be numbers, not \"" + (x ? words[2] : words[1]) + "\""};
        // !(*radius > 0) refuses zero and negatives; words[3] exists here because the default
        // radius is positive, so a failure means a fourth word was given.
        if (!radius || !(*radius > 0))
            throw UsageError{usage + ": RADIUS must be a number greater than 0, not \"" + words[3] + "\""};
        return siteListingNear(*x, *y, *radius);
    }
    // With no words the loop adds nothing and siteListing gets an empty list.
    std::vector<SiteGroup> groups;
    for (const std::string& word : words) {
        // near after a group name is refused with its own message, not reported as an unknown
        // group.
        if (isNear(word))
            throw UsageError{"--list-sites: near goes first, alone: --list-sites near X Y [RADIUS]"};
        const std::optional<SiteGroup> group = siteGroupByName(word);
        if (!group)
            throw UsageError{"--list-sites: unknown group \"" + word + "\" (" + siteGroupNameList() + ")"};
        groups.push_back(*group);
    }
    return siteListing(groups);
}

}  // namespace

// Every input check runs inside the try, so a bad command line or scenario exits with 2 before the
// simulation starts or any file is written; only then are warnings shown, the plug-in chosen, the
// run played and the outputs written.
int main(int argc, char** argv)
{
    Arguments args;
    Scenario scenario;
    try {
        args = parseArguments(argc, argv);
        // Help, version and the site listing each print and exit 0 without loading a scenario; the
        // scenario reference is stripped to plain text only for a terminal, a pipe gets the
        // Markdown as it is.
        if (args.help) {
            if (!args.helpScenario)
                std::fputs(kUsage, stdout);
            else if (isTerminal(STDOUT_FILENO))
                std::fputs(plainText(kScenarioReference).c_str(), stdout);
            else
                std::fputs(kScenarioReference, stdout);
            return 0;
        }
        if (args.version) {
            std::puts("campspawn-sim " CAMPSPAWN_VERSION);
            return 0;
        }
        if (args.listSites) {
            std::fputs(siteTable(args.siteWords).c_str(), stdout);
            return 0;
        }
        // Without a scenario path the built-in JSON is parsed under a descriptive name that its
        // errors then cite.
        scenario = args.scenario ? loadScenarioFile(*args.scenario)
                                 : parseScenario(kDefaultScenarioJson, "built-in default scenario");
        // A non-empty problem from limitProblem becomes a ScenarioError and exit 2.
        if (const std::string problem = limitProblem(scenario); !problem.empty())
            throw ScenarioError(problem);
        // Run after the scenario loads, once the scenario path is known, so each output can be
        // compared against it.
        checkOutputs(args);
        // With --strict only the first warning is reported, as an error, and nothing runs.
        if (args.strict && !scenario.warnings.empty())
            throw ScenarioError(scenario.warnings.front() + " (an error with --strict)");
    } catch (const UsageError& error) {
        reportError(error.message);
        return kExitBadInput;
    } catch (const ScenarioError& error) {
        reportError(error.what());
        return kExitBadInput;
    }
    // Without --strict every warning is printed and the run goes on.
    for (const std::string& warning : scenario.warnings)
        reportWarning(warning);

    // With an output on standard output the timeline moves to standard error, so that standard
    // output carries the JSON lines, the SVG or the page alone.
    const bool outputOnStdout = args.jsonPath == kStandardOutput || args.mapPath == kStandardOutput ||
                                args.replayPath == kStandardOutput;
    std::FILE* const text = outputOnStdout ? stderr : stdout;

    SimOptions options;
    // On failure choosePlugin fills error and the run cannot start, so the exit is 1, not the
    // bad-input 2.
    if (std::string error; !choosePlugin(scenario.variantHours, options, &error)) {
        reportError(error);
        return kExitFailure;
    }
    // Progress is drawn only when standard error is a terminal and is not carrying the timeline.
    options.progress = !outputOnStdout && isTerminal(STDERR_FILENO);
    options.strict = args.strict;
    // Flushing the timeline first keeps buffered timeline lines from appearing after a warning
    // written to standard error.
    options.warn = [text](const std::string& warning) {
        std::fflush(text);
        reportWarning(warning);
    };

    Timeline timeline(text);
    Simulation simulation(scenario, options, timeline);
    // The replay page draws the player's track and reads the clock at any moment.
    std::optional<TrackRecorder> track;
    if (args.replayPath) {
        track.emplace(simulation.world());
        simulation.world().addListener(&*track);
    }
    const SimStatus status = simulation.run();
    const std::string& error = simulation.error();
    // Done and Cut fall through to writing the outputs, Cut after printing its message; CannotRun
    // and BadScenario return at once with nothing written.
    switch (status) {
    // Listed with Done only so the switch covers every status.
    case SimStatus::Running:  // run() returns only once the run is over
    case SimStatus::Done:
        break;
    case SimStatus::Cut:
        // The timeline is flushed before each message so the message follows its last line.
        std::fflush(text);
        reportError(error);
        break;
    case SimStatus::CannotRun:
        std::fflush(text);
        reportError(error);
        return kExitFailure;
    case SimStatus::BadScenario:
        std::fflush(text);
        reportError(error);
        return kExitBadInput;
    }
    std::fflush(text);

    // The outputs are written in turn; after a failure the rest are left unwritten.
    if (args.jsonPath && !writeWholeFile(*args.jsonPath, timeline.jsonLines())) {
        reportError("--json " + *args.jsonPath + ": cannot be written");
        return kExitFailure;
    }
    if (args.mapPath) {
        if (!writeWholeFile(*args.mapPath, mapSvg(scenario, timeline.events()))) {
            reportError("--map " + *args.mapPath + ": cannot be written");
            return kExitFailure;
        }
        // The confirmation goes to the timeline's stream, and not at all when the SVG itself went
        // to standard output.
        if (*args.mapPath != kStandardOutput)
            std::fprintf(text, "map written to %s\n", args.mapPath->c_str());
    }
    if (args.replayPath) {
        // track was emplaced under the same replayPath test, so it is set here.
        ReplayRun run;
        run.track = track->track(simulation.world());
        run.clock = track->clockChanges();
        run.frames = simulation.world().frame();
        run.cycle = simulation.narrator().cycle();
        run.events = timeline.events();
        run.lines = timeline.lines();
        if (!writeWholeFile(*args.replayPath, replayHtml(scenario, run))) {
            reportError("--replay " + *args.replayPath + ": cannot be written");
            return kExitFailure;
        }
        if (*args.replayPath != kStandardOutput)
            std::fprintf(text, "replay written to %s\n", args.replayPath->c_str());
    }
    // A cut run has its outputs written up to the cut and still exits 3; a finished one exits 0.
    return status == SimStatus::Cut ? kExitCut : 0;
}
