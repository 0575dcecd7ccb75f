// Loading the plug-in and playing a scenario against it, frame by frame.
#include "simulation.h"

#include <algorithm>
#include <chrono>

#include "format.h"
#include "hookkit/hook.h"
#include "plan.h"
#include "world_answers.h"

using hookkit::Answer;
using hookkit::Native;

// The simulation as the hook kit's host: each native is answered by the world, then heard with its
// answer by the narrator and the observer. Also the host's own checks (a second registration, the
// deletion of a ped never created) and the frame on which the script's wait runs out.
class Simulation::Host final : public hookkit::AnsweringHost<Simulation::Host> {
public:
    Host(World& world, Narrator& narrator, SimObserver* observer)
        : world_(world), narrator_(narrator), observer_(observer)
    {
    }

    Answer answer(const hookkit::Call& call) override
    {
        ++natives_;
        if (observer_ == nullptr) [[likely]] {
            // The distance native is 87 of an idle tick's 98: heard and answered on a path of its
            // own.
            if (call.id() == Native::DistanceBetween) {
                narrator_.onDistance(call);
                return World::answerDistance(call);
            }
            return answerAndTell<false>(call);
        }
        return answerAndTell<true>(call);
    }

    void onWait(unsigned long milliseconds) override
    {
        narrator_.onWait(milliseconds);
        if (observer_ != nullptr)
            observer_->onWait(world_, milliseconds);
        // The script runs again on the first frame at least `milliseconds` of game time later;
        // after a wait of 0, on the next frame.
        const long long frames =
            std::max<long long>(1, (static_cast<long long>(milliseconds) * kFramesPerSecond + 999) / 1000);
        wakeFrame_ = world_.frame() + frames;
    }

    void fault(const std::string& what) override
    {
        if (observer_ != nullptr)
            observer_->onFault(world_, what);
        narrator_.onFault(what);
    }

    bool isDeletedPed(std::uint32_t handle) const override
    {
        const SimPed* ped = world_.findPed(handle);
        return ped != nullptr && ped->deleted;
    }

    void onRegister(HINSTANCE__*) override
    {
        if (++registrations_ > 1)
            fault("a second scriptRegister; this host runs one script");
    }

    // The frame on which the script's wait has run out.
    long long wakeFrame() const { return wakeFrame_; }
    // Natives answered since the last call.
    long long takeNatives() { return std::exchange(natives_, 0); }

private:
    template <bool observed>
    [[gnu::noinline]] Answer answerAndTell(const hookkit::Call& call)
    {
        if (call.id() == Native::DeletePed) [[unlikely]]
            checkDeletion(*call.handlePointer(0));
        const Answer answer = world_.answer(call);
        narrator_.onNative(call, answer);
        if constexpr (observed)
            observer_->onNative(world_, call, answer);
        return answer;
    }

    // A ped the world never had cannot be deleted: the host's fault to report.
    [[gnu::noinline]] void checkDeletion(std::uint32_t handle)
    {
        if (world_.findPed(handle) == nullptr)
            fault("deletePed of an unknown ped " + std::to_string(handle));
    }

    World& world_;
    Narrator& narrator_;
    SimObserver* observer_;
    long long wakeFrame_ = 0;
    int registrations_ = 0;
    long long natives_ = 0;
};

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

}  // namespace

Simulation::Simulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline)
    : scenario_(scenario), options_(options), timeline_(timeline), world_(scenario),
      narrator_(world_, timeline, scenario.variantHours * 60),
      host_(std::make_unique<Host>(world_, narrator_, options.observer))
{
    world_.addListener(&narrator_);
}

// The hook is put back before the plug-in goes: a run that ended early detaches it only then,
// with no host to hear it.
Simulation::~Simulation()
{
    if (started_) {
        hookkit::installHost(nullptr);
        hookkit::resetHook();
    }
}

SimStatus Simulation::fail(SimStatus status, std::string error)
{
    if (options_.progress)
        showProgress(world_, narrator_.ambushes().size(), true);
    error_ = std::move(error);
    return status_ = status;
}

SimStatus Simulation::start()
{
    try {
        plugin_ = options_.dllMain != nullptr ? std::make_unique<hookkit::Plugin>(options_.dllMain)
                                              : std::make_unique<hookkit::Plugin>(options_.pluginPath);
    } catch (const hookkit::LoadError& failure) {
        return fail(SimStatus::CannotRun, failure.what());
    }
    hookkit::resetHook();
    hookkit::installHost(host_.get());
    started_ = true;
    plugin_->attach();
    script_ = hookkit::scriptOf(plugin_->module());
    if (script_ == nullptr) {
        plugin_->detach();
        return fail(SimStatus::CannotRun, options_.pluginPath + " registered no script");
    }

    timeline_.header();
    const Stamp start = world_.stamp();
    char line[160];
    std::snprintf(line, sizeof line, "%s on the %dh variant, seed %llu, clock from %02d:%02d",
                  scenario_.name.empty() ? scenario_.source.c_str() : scenario_.name.c_str(), scenario_.variantHours,
                  static_cast<unsigned long long>(scenario_.seed), start.hour, start.minute);
    narrator_.emit("start", {{"scenario", scenario_.name}, {"variant", std::to_string(scenario_.variantHours) + "h"},
                             {"seed", scenario_.seed}, {"pos", point(world_.player())}},
                   line);
    return status_ = SimStatus::Running;
}

SimStatus Simulation::step()
{
    return status_ == SimStatus::Running ? playFrame() : status_;
}

SimStatus Simulation::playFrame()
{
    world_.step();
    if (world_.hasIdleEvents()) {
        for (const std::size_t index : world_.takeIdleEvents()) {
            const std::string warning = eventWarning(scenario_, scenario_.events[index], ", but no member is standing then");
            if (options_.strict)
                return fail(SimStatus::BadScenario, warning + " (an error with --strict)");
            if (options_.warn)
                options_.warn(warning);
        }
    }
    if (!script_->ended() && world_.frame() >= host_->wakeFrame()) {
        host_->takeNatives();
        if (stats_.cpu().due()) {
            const double cpuBefore = threadCpuMicroseconds();
            script_->resume();
            stats_.cpu().add(threadCpuMicroseconds() - cpuBefore);
        } else {
            script_->resume();
        }
        stats_.addScriptRun(host_->takeNatives());
    }
    narrator_.explainQuietSites();
    if (options_.observer != nullptr)
        options_.observer->afterFrame(world_);
    if (world_.stuck())
        return fail(SimStatus::BadScenario, holdForGood(scenario_, world_.holdingEvent()));
    if (world_.finished())
        return finish(false);
    // A run that ends in the limit's own frame has finished; one that does not is cut there.
    if (world_.frame() >= options_.frameLimit)
        return finish(true);
    if (options_.progress && world_.frame() % 900 == 0)
        showProgress(world_, narrator_.ambushes().size(), false);
    return SimStatus::Running;
}

SimStatus Simulation::stop()
{
    return status_ == SimStatus::Running ? finish(false) : status_;
}

SimStatus Simulation::finish(bool cut)
{
    if (options_.progress)
        showProgress(world_, narrator_.ambushes().size(), true);
    if (cut) {
        const std::string limit = formatLimit(options_.frameLimit) + " of game time";
        error_ = scenario_.source + ": the run reached the limit of " + limit +
                 " before the scenario finished, and was cut there";
        narrator_.emit("cut", {{"limit", world_.seconds()}, {"pos", point(world_.player())}},
                       "RUN CUT: the limit of " + limit + " reached before the scenario finished");
    }
    stats_.summarize(world_, narrator_, timeline_, cut);
    if (options_.observer != nullptr)
        options_.observer->beforeUnload(world_);
    plugin_->detach();
    if (options_.observer != nullptr)
        options_.observer->afterUnload(world_);
    return status_ = cut ? SimStatus::Cut : SimStatus::Done;
}

SimStatus Simulation::run()
{
    SimStatus status = start();
    while (status == SimStatus::Running)
        status = playFrame();
    return status;
}

SimStatus runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error)
{
    Simulation simulation(scenario, options, timeline);
    const SimStatus status = simulation.run();
    *error = simulation.error();
    return status;
}
