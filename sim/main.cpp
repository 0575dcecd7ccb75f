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
#include "scenario_limits.h"
#include "site_names.h"
#include "svg_map.h"
#include "timeline.h"

namespace {

// The exit statuses that the usage text lists. 1 means the run could not go ahead or an output
// could not be written. 2 means bad input, found before anything is written. 3 means the run was
// cut at the game-time limit. Success returns 0 directly.
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitCut = 3;

// --help with no topic prints this on standard output. --help scenario prints kScenarioReference
// instead.
constexpr const char* kUsage =
    "usage: campspawn-sim [SCENARIO.json] [--json EVENTS.jsonl] [--map MAP.svg] [--strict]\n"
    "       campspawn-sim --list-sites [GROUP]\n"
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
    "                     FILE - is standard output (for one of the two); the timeline\n"
    "                     then goes to standard error\n"
    "  --strict           treat the scenario's warnings as errors\n"
    "  --list-sites       list every site, or one group's: row, coordinates, member model\n"
    "  --help scenario    the scenario format: every field, its unit and default, an example\n"
    "  --version          show the version\n"
    "\n"
    "The variant libraries (campspawn-<N>h.so) are looked up beside this program.\n"
    "Warnings (a scenario event that cannot do what it says) go to standard error.\n"
    "Exit status: 0 done, 1 the simulation could not run, 2 bad input (nothing written),\n"
    "3 cut at the limit of 30 days of game time before the scenario finished (the outputs\n"
    "are written up to the cut, which each of them states).\n";

// What the command line asked for. Each optional stays empty while its flag is absent.
// parseArguments refuses a second value rather than overwriting the first.
struct Arguments {
    std::optional<std::string> scenario;
    std::optional<std::string> jsonPath;
    std::optional<std::string> mapPath;
    bool strict = false;
    bool help = false;
    bool helpScenario = false;
    bool version = false;
    bool listSites = false;
    std::optional<std::string> siteGroup;
};

// parseArguments and checkOutputs throw this. main prints the message as one error line and exits
// with status 2.
struct UsageError {
    std::string message;
};

// Reads the arguments left to right, so flags may come in any order. A word that is not a flag is
// the scenario path. A lone "-" is not taken as a flag, so it also lands there as a path.
Arguments parseArguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes a flag's file name from "--flag=name" or from the next argument, consuming it. For
        // example, "--json out.jsonl" advances i past out.jsonl. "--json=-x" keeps "-x", because
        // the flag-lookalike check below applies only to the separate-word form.
        auto takeValue = [&](const std::string& flag, std::optional<std::string>& into) {
            std::string value;
            // The '=' form counts only when the argument is longer than the flag. "--json=" alone
            // gives an empty value and fails just below.
            if (arg.size() > flag.size() && arg.compare(0, flag.size() + 1, flag + "=") == 0)
                value = arg.substr(flag.size() + 1);
            else if (i + 1 < argc)
                value = argv[++i];
            // An empty value comes from a flag that is the last argument, or from "--flag=" with
            // nothing after it.
            if (value.empty())
                throw UsageError{flag + ": needs a file name"};
            // A flag where the file name belongs was most likely meant as a flag; a file whose
            // name starts with '-' can be given as ./-name or with '='.
            if (value.size() > 1 && value[0] == '-' && arg == flag)
                throw UsageError{flag + ": needs a file name, not the flag " + value};
            // A filled optional means this flag already appeared once.
            if (into)
                throw UsageError{flag + ": given twice"};
            into = value;
        };
        // The next word is consumed only when it is exactly "scenario". Any other word after
        // --help is parsed as an argument of its own.
        if (arg == "--help" || arg == "-h") {
            args.help = true;
            if (i + 1 < argc && std::string(argv[i + 1]) == "scenario") {
                args.helpScenario = true;
                ++i;
            }
        } else if (arg.starts_with("--help=")) {
            // "--help=scenario" is the only topic the '=' form accepts. Anything else after
            // "--help=" is refused instead of ignored.
            if (arg != "--help=scenario")
                throw UsageError{arg + ": unknown help topic (the one topic is scenario)"};
            args.help = args.helpScenario = true;
        } else if (arg == "--version") {
            args.version = true;
        } else if (arg == "--strict") {
            args.strict = true;
        } else if (arg == "--list-sites" || arg.starts_with("--list-sites=")) {
            // Unlike --strict, a repeated --list-sites is refused.
            if (args.listSites)
                throw UsageError{"--list-sites: given twice"};
            args.listSites = true;
            // The group is optional: the word after the flag unless it is a flag itself.
            if (arg.starts_with("--list-sites="))
                args.siteGroup = arg.substr(std::string("--list-sites=").size());
            else if (i + 1 < argc && argv[i + 1][0] != '-')
                args.siteGroup = argv[++i];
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
    // --help and --version are not refused alongside --list-sites. main checks them first, so they
    // take precedence.
    if (args.listSites && (args.scenario || args.jsonPath || args.mapPath || args.strict))
        throw UsageError{"--list-sites: plays nothing; give it no scenario, --json, --map or --strict"};
    return args;
}

// An output must be writable; checked before anything runs or is written.
void checkOutputs(const Arguments& args)
{
    // Compares two paths after weakly_canonical has resolved links and dot segments. If either
    // path fails to resolve, they count as different, and no refusal comes from this check.
    const auto same = [](const std::string& a, const std::string& b) {
        std::error_code errorA, errorB;
        const auto pathA = std::filesystem::weakly_canonical(a, errorA);
        const auto pathB = std::filesystem::weakly_canonical(b, errorB);
        return !errorA && !errorB && pathA == pathB;
    };
    // An absent optional never equals standard output, so this refuses only when both outputs were
    // really given as standard output.
    if (args.jsonPath == kStandardOutput && args.mapPath == kStandardOutput)
        throw UsageError{"--json and --map cannot both go to standard output (-)"};
    if (args.jsonPath && args.mapPath && same(*args.jsonPath, *args.mapPath))
        throw UsageError{"--json and --map name the same file"};
    // Standard output needs no file check. A file output must have no problem reported by
    // outputPathProblem. It must also not be the scenario path, which would be overwritten by the
    // run's results.
    for (const auto& [flag, path] : {std::pair{"--json", args.jsonPath}, std::pair{"--map", args.mapPath}}) {
        if (!path || *path == kStandardOutput)
            continue;
        const std::string problem = outputPathProblem(*path);
        if (!problem.empty())
            throw UsageError{std::string(flag) + " " + *path + ": " + problem};
        if (args.scenario && same(*path, *args.scenario))
            throw UsageError{std::string(flag) + " " + *path + ": is the scenario file"};
    }
}

// The directory of the running executable, read from /proc/self/exe. If that link cannot be read,
// it falls back to ".", and the plug-in is then looked up relative to the working directory.
std::string programDirectory()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// Messages name files, fields and keys from the input; a control character in one of them must
// not break the message's one line.
void report(const char* kind, const std::string& message)
{
    // Bytes below 0x20 and the byte 0x7f become \xNN; for example, a newline in a file name prints
    // as \x0a. Bytes of 0x80 and above pass unchanged, so UTF-8 names stay readable.
    std::string line;
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            line += escaped;
        } else {
            line += c;
        }
    }
    // Every message goes to standard error as one line, starting with the program name and then
    // the kind ("" or "warning: ").
    std::fprintf(stderr, "campspawn-sim: %s%s\n", kind, line.c_str());
}

void reportError(const std::string& message) { report("", message); }
void reportWarning(const std::string& message) { report("warning: ", message); }

// --list-sites: the table, or one error line naming the groups.
int listSites(const std::optional<std::string>& groupName)
{
    std::optional<SiteGroup> group;
    if (groupName) {
        group = siteGroupByName(*groupName);
        if (!group) {
            reportError("--list-sites: unknown group \"" + *groupName + "\" (" + siteGroupNameList() + ")");
            return kExitBadInput;
        }
    }
    std::fputs(siteListing(group).c_str(), stdout);
    return 0;
}

}  // namespace

// Every check that can refuse the input runs before the simulation. Parsing, the limit check, the
// output checks and --strict all throw into the handlers below, so a refusal exits with 2 and no
// file is written.
int main(int argc, char** argv)
{
    Arguments args;
    Scenario scenario;
    try {
        args = parseArguments(argc, argv);
        if (args.help) {
            std::fputs(args.helpScenario ? kScenarioReference : kUsage, stdout);
            return 0;
        }
        if (args.version) {
            std::puts("campspawn-sim " CAMPSPAWN_VERSION);
            return 0;
        }
        if (args.listSites)
            return listSites(args.siteGroup);
        // Without a scenario path, the built-in default JSON goes through the same parser, under
        // its own source name for messages.
        scenario = args.scenario ? loadScenarioFile(*args.scenario)
                                 : parseScenario(kDefaultScenarioJson, "built-in default scenario");
        // A non-empty text from limitProblem is reported the same way as a parse error.
        if (const std::string problem = limitProblem(scenario); !problem.empty())
            throw ScenarioError(problem);
        // The outputs are checked only after the scenario parsed, so a bad scenario is reported
        // before any output problem.
        checkOutputs(args);
        // With --strict, only the first warning is reported, as the error. Without it, all
        // warnings are printed just below and the run goes on.
        if (args.strict && !scenario.warnings.empty())
            throw ScenarioError(scenario.warnings.front() + " (an error with --strict)");
    } catch (const UsageError& error) {
        reportError(error.message);
        return kExitBadInput;
    } catch (const ScenarioError& error) {
        reportError(error.what());
        return kExitBadInput;
    }
    for (const std::string& warning : scenario.warnings)
        reportWarning(warning);

    // With an output on standard output the timeline moves to standard error, so that standard
    // output carries the JSON lines or the SVG alone.
    const bool outputOnStdout = args.jsonPath == kStandardOutput || args.mapPath == kStandardOutput;
    // The timeline's stream: standard error when either output goes to standard output, otherwise
    // standard output.
    std::FILE* const text = outputOnStdout ? stderr : stdout;

    SimOptions options;
    // The plug-in file name comes from the variant. For example, variantHours 12 gives "<program
    // directory>/campspawn-12h.so".
    options.pluginPath = programDirectory() + "/campspawn-" + std::to_string(scenario.variantHours) + "h.so";
    // Progress is shown only when standard error is a terminal and the timeline is not already
    // using it.
    options.progress = !outputOnStdout && isatty(STDERR_FILENO) != 0;
    options.strict = args.strict;
    // The timeline is flushed before each warning, so on a shared terminal the warning appears
    // after the lines already printed.
    options.warn = [text](const std::string& warning) {
        std::fflush(text);
        reportWarning(warning);
    };

    Timeline timeline(text);
    std::string error;
    // On any status other than Done, runSimulation leaves the reason in error, and the cases below
    // report it.
    const SimStatus status = runSimulation(scenario, options, timeline, &error);
    switch (status) {
    case SimStatus::Done:
        break;
    // A cut run reports why and then falls through to write its outputs. The exit status 3 comes
    // at the end.
    case SimStatus::Cut:
        std::fflush(text);
        reportError(error);
        break;
    // CannotRun and BadScenario return before any output file is written.
    case SimStatus::CannotRun:
        std::fflush(text);
        reportError(error);
        return kExitFailure;
    case SimStatus::BadScenario:
        std::fflush(text);
        reportError(error);
        return kExitBadInput;
    }
    // Flushed before the outputs are written, so the timeline is out in full even if a write fails
    // below.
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
        // The note goes on the timeline's stream, and only for a map written to a file.
        if (*args.mapPath != kStandardOutput)
            std::fprintf(text, "map written to %s\n", args.mapPath->c_str());
    }
    // A cut run still exits with 3 after writing its outputs.
    return status == SimStatus::Cut ? kExitCut : 0;
}
