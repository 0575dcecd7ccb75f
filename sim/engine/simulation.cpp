// Loading the plug-in and running a scenario against it.
#include "simulation.h"

#include <chrono>
#include <memory>

#include "answers.h"
#include "hookkit/hook.h"
#include "scenario_limits.h"
#include "stats.h"

namespace {

void showProgress(const World& world, std::size_t ambushes, bool last)
{
    static auto lastShown = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - lastShown < std::chrono::milliseconds(200))
        return;
    lastShown = now;
    if (last) {
        std::fprintf(stderr, "\r\033[K");
        return;
    }
    const Stamp stamp = world.stamp();
    std::string done;
    if (world.plannedFrames() > 0)
        done = ", " + std::to_string(world.frame() * 100 / world.plannedFrames()) + "%";
    std::fprintf(stderr, "\r\033[Ksimulating: game time %s, day %d %02d:%02d, %zu ambush(es)%s",
                 formatGameTime(stamp.seconds).c_str(), stamp.day, stamp.hour, stamp.minute, ambushes, done.c_str());
}

std::unique_ptr<hookkit::Plugin> openPlugin(const SimOptions& options)
{
    if (options.dllMain != nullptr)
        return std::make_unique<hookkit::Plugin>(options.dllMain);
    return std::make_unique<hookkit::Plugin>(options.pluginPath);
}

// Keeps the kit's hook serving `host` for as long as it lives.
struct InstalledHost {
    explicit InstalledHost(hookkit::Host& host)
    {
        hookkit::resetHook();
        hookkit::installHost(&host);
    }
    ~InstalledHost()
    {
        hookkit::installHost(nullptr);
        hookkit::resetHook();
    }
};

}  // namespace

SimStatus runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error)
{
    std::unique_ptr<hookkit::Plugin> plugin;
    try {
        plugin = openPlugin(options);
    } catch (const hookkit::LoadError& failure) {
        *error = failure.what();
        return SimStatus::CannotRun;
    }

    World world(scenario, timeline);
    SimHost host(world, timeline, options.observer);
    Stats stats;
    const InstalledHost installed(host);
    plugin->attach();
    hookkit::Script* script = hookkit::scriptOf(plugin->module());
    if (script == nullptr) {
        plugin->detach();
        *error = options.pluginPath + " registered no script";
        return SimStatus::CannotRun;
    }

    timeline.header();
    const Stamp start = world.stamp();
    char line[160];
    std::snprintf(line, sizeof line, "%s on the %dh variant, seed %llu, clock from %02d:%02d",
                  scenario.name.empty() ? scenario.source.c_str() : scenario.name.c_str(), scenario.variantHours,
                  static_cast<unsigned long long>(scenario.seed), start.hour, start.minute);
    host.narrator().emit("start", {{"scenario", scenario.name}, {"variant", std::to_string(scenario.variantHours) + "h"},
                                   {"seed", scenario.seed}, {"pos", point(world.player())}},
                         line);

    bool cut = false;
    while (!world.finished()) {
        world.step();
        if (world.hasWarnings()) {
            for (const std::string& warning : world.takeWarnings()) {
                if (options.strict) {
                    *error = warning + " (an error with --strict)";
                    return SimStatus::BadScenario;
                }
                if (options.warn)
                    options.warn(warning);
            }
        }
        if (!script->ended() && world.frame() >= host.wakeFrame()) {
            host.takeNativesThisRun();
            if (stats.cpu().due()) {
                const double cpuBefore = threadCpuMicroseconds();
                script->resume();
                stats.cpu().add(threadCpuMicroseconds() - cpuBefore);
            } else {
                script->resume();
            }
            stats.addScriptRun(host.takeNativesThisRun());
        }
        host.narrator().explainQuietSites();
        if (options.observer != nullptr)
            options.observer->afterFrame(world);
        if (world.stuck()) {
            if (options.progress)
                showProgress(world, host.narrator().ambushes().size(), true);
            *error = world.whyStuck();
            return SimStatus::BadScenario;
        }
        // A run that ends in the limit's own frame has finished; one that does not is cut there.
        if (world.frame() >= options.frameLimit && !world.finished()) {
            cut = true;
            break;
        }
        if (options.progress && world.frame() % 900 == 0)
            showProgress(world, host.narrator().ambushes().size(), false);
    }
    if (options.progress)
        showProgress(world, host.narrator().ambushes().size(), true);
    if (cut) {
        const std::string limit = formatLimit(options.frameLimit) + " of game time";
        *error = scenario.source + ": the run reached the limit of " + limit +
                 " before the scenario finished, and was cut there";
        host.narrator().emit("cut", {{"limit", world.seconds()}, {"pos", point(world.player())}},
                             "RUN CUT: the limit of " + limit + " reached before the scenario finished");
    }

    stats.summarize(world, host, timeline, cut);
    if (options.observer != nullptr)
        options.observer->beforeUnload(world);
    plugin->detach();
    if (options.observer != nullptr)
        options.observer->afterUnload(world);
    return cut ? SimStatus::Cut : SimStatus::Done;
}
