// campspawn-soak-<N>h: a long randomised run of the simulated host against the plug-in linked
// into this program, checking after every frame that the world and the plug-in agree.
//
// The plug-in is linked in rather than loaded so that its registry, flags and cooldown count can
// be read directly: every check compares them with what the host has seen of the world through
// the natives, and with a cooldown count the checker keeps on its own from the clock readings.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/sites.h"
#include "host.h"
#include "host/game_ops.h"
#include "state/ambush_state.h"

extern "C" int DllMain(HINSTANCE__* module, std::uint32_t reason, void* reserved);

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr float kFarPurgeDistance = 150.0f;
constexpr float kBodyClearDistance = 100.0f;
constexpr std::size_t kFailuresShown = 20;

// ---- The scenario: a ride through many sites with deaths, holds, sleeps and kills ----

std::vector<Vec3> allSites()
{
    std::vector<Vec3> sites;
    for (const SiteGroupRow& row : kSiteGroups)
        sites.insert(sites.end(), row.sites.begin(), row.sites.end());
    return sites;
}

double planeDistance(const Vec3& a, const Vec3& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// A point `low` to `high` units from the site, in a random direction on the ground plane.
Vec3 around(std::mt19937_64& random, const Vec3& site, double low, double high)
{
    const double angle = std::uniform_real_distribution<double>(0, 2 * std::acos(-1.0))(random);
    const double radius = std::uniform_real_distribution<double>(low, high)(random);
    return {static_cast<float>(site.x + radius * std::cos(angle)), static_cast<float>(site.y + radius * std::sin(angle)),
            site.z};
}

Scenario makeScenario(std::uint64_t seed, int variantHours, long long frames)
{
    std::mt19937_64 random(seed);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const std::vector<Vec3> sites = allSites();
    auto anySite = [&]() { return sites[std::uniform_int_distribution<std::size_t>(0, sites.size() - 1)(random)]; };

    Scenario scenario;
    scenario.source = "soak seed " + std::to_string(seed);
    scenario.name = scenario.source;
    scenario.variantHours = variantHours;
    scenario.seed = seed;
    scenario.startMinuteOfDay = std::uniform_int_distribution<int>(0, kMinutesPerDay - 1)(random);
    // A fast clock crosses many cooldowns; a slow one gives long fights within one cycle.
    const int msPerMinute[] = {100, 250, 1000, 2000};
    scenario.msPerGameMinute = msPerMinute[std::uniform_int_distribution<int>(0, 3)(random)];
    scenario.fightSeconds = std::uniform_int_distribution<int>(0, 3)(random) * 3.0;  // 0: only scripted kills
    const double totalSeconds = static_cast<double>(frames) / World::kFramesPerSecond;
    scenario.endSeconds = totalSeconds;

    // The route: mostly from a site to one of its near neighbours, sometimes across the map; ends
    // in reach of the site (where an ambush can start) or just outside it.
    Vec3 at = around(random, anySite(), 60, 200);
    scenario.route.push_back({at, "start", kRideSpeed, 0});
    for (double t = 0; t < totalSeconds;) {
        Vec3 target = anySite();
        if (!chance(0.15)) {
            std::vector<Vec3> near = sites;
            std::partial_sort(near.begin(), near.begin() + 7, near.end(),
                              [&](const Vec3& a, const Vec3& b) { return planeDistance(at, a) < planeDistance(at, b); });
            target = near[std::uniform_int_distribution<int>(0, 6)(random)];
        }
        Waypoint waypoint;
        waypoint.position = chance(0.6) ? around(random, target, 0, 45) : around(random, target, 50, 220);
        waypoint.label = "soak";
        waypoint.speed = chance(0.3) ? kWalkSpeed : kRideSpeed;
        waypoint.pauseSeconds = chance(0.5) ? uniform(0, 180) : 0;
        t += planeDistance(at, waypoint.position) / waypoint.speed + waypoint.pauseSeconds;
        at = waypoint.position;
        scenario.route.push_back(waypoint);
    }

    // Events at random moments, about one a minute.
    long long sleptMinutes = 0;
    for (double t = std::exponential_distribution<double>(1.0 / 60)(random); t < totalSeconds;
         t += std::exponential_distribution<double>(1.0 / 60)(random)) {
        ScenarioEvent event;
        event.atSeconds = t;
        const double roll = uniform(0, 1);
        if (roll < 0.30) {
            event.kind = EventKind::KillMembers;
            event.count = chance(0.3) ? -1 : std::uniform_int_distribution<int>(1, 5)(random);
        } else if (roll < 0.45) {
            event.kind = EventKind::KillPlayer;
            ScenarioEvent respawn;
            respawn.kind = EventKind::RespawnPlayer;
            respawn.atSeconds = t + uniform(0.1, 90);
            if (chance(0.5))
                respawn.position = around(random, anySite(), 0, 200);
            scenario.events.push_back(respawn);
        } else if (roll < 0.50) {
            // A respawn with a place while alive: the player is carried there.
            event.kind = EventKind::RespawnPlayer;
            event.position = around(random, anySite(), 0, 200);
        } else if (roll < 0.68) {
            event.kind = EventKind::HoldOn;
            ScenarioEvent off;
            off.kind = EventKind::HoldOff;
            off.atSeconds = t + uniform(0.05, 30);
            scenario.events.push_back(off);
        } else if (roll < 0.90) {
            event.kind = EventKind::Sleep;
            event.hours = chance(0.1) ? uniform(24, 80) : uniform(0.25, 14);
        } else {
            // The clock set back, so long as it stays after the start of day 1.
            const double hours = -uniform(0.25, 23);
            if (scenario.startMinuteOfDay + sleptMinutes + std::llround(hours * 60) < 0)
                continue;
            event.kind = EventKind::Sleep;
            event.hours = hours;
        }
        if (event.kind == EventKind::Sleep)
            sleptMinutes += std::llround(event.hours * 60);
        scenario.events.push_back(event);
    }
    std::stable_sort(scenario.events.begin(), scenario.events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.atSeconds < b.atSeconds; });
    return scenario;
}

// ---- The checks ----

float hostDistance(const Vec3& a, const Vec3& b)
{
    // As the host's distance native measures: in double, handed back as a float.
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class SoakChecker : public SimObserver {
public:
    struct Figures {
        long long ticks = 0, ambushes = 0, created = 0, deleted = 0;
        long long bodiesCleared = 0, farPurged = 0, deathPurged = 0;
        long long resets = 0, scansAfterDeath = 0, playerDeaths = 0, leftAtUnload = 0;
        int days = 0;
    };

    const Figures& figures() const { return figures_; }
    long long failureCount() const { return failureCount_; }
    const std::vector<std::string>& failures() const { return failures_; }

    void onNative(const World& world, std::uint64_t hash, const unsigned long long* slots,
                  const unsigned long long* result) override
    {
        ++natives_;
        if (unloading_) {
            fail(world, "the unload called a native");
            return;
        }
        if (hash == kIsGameOnHoldNative)
            beginTick(world, result[0] != 0);
        ++tick_.natives;
        modelPollPending_ = hash == kIsModelLoadedNative && result[0] == 0;
        switch (hash) {
        case kIsPlayerDeadNative:
            // What the plug-in acts on: the player may have died or risen while an earlier step waited.
            tick_.playerDead = result[0] != 0;
            if (tick_.playerDead && scanBlocked_)
                deathSeenSinceSpawn_ = true;
            break;
        case kGetClockHoursNative:
            clockHour_ = static_cast<std::int32_t>(result[0]);
            break;
        case kGetClockMinutesNative:
            onClockReading(world, clockHour_ * 60 + static_cast<std::int32_t>(result[0]));
            break;
        case kCreatePedNative:
            ++figures_.created;
            tick_.created = true;
            lastCreated_ = static_cast<std::uint32_t>(result[0]);
            if (!tick_.scanned)
                fail(world, "a ped was created in a tick that scanned no site");
            break;
        case kDistanceBetweenNative:
            // Every scan measures the first Duster site first; a later measure of it in the same
            // tick is its approach lines asking how near the player is.
            if (!tick_.scanned && sameBits(std::bit_cast<float>(static_cast<std::uint32_t>(slots[3])), kDusterSites[0].x) &&
                sameBits(std::bit_cast<float>(static_cast<std::uint32_t>(slots[4])), kDusterSites[0].y) &&
                sameBits(std::bit_cast<float>(static_cast<std::uint32_t>(slots[5])), kDusterSites[0].z))
                onScan(world);
            break;
        case kDeletePedNative:
            onDelete(world, reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(slots[0])));
            break;
        default:
            break;
        }
    }

    void onWait(const World& world, unsigned long milliseconds) override
    {
        // A wait(0) after a model poll that answered "not yet" is the poll's, within the tick.
        if (milliseconds != 0 || modelPollPending_)
            tick_.waited = true;
        else if (tick_.open)
            endTick(world);
    }

    void onFault(const World& world, const std::string& what) override { fail(world, "protocol fault: " + what); }

    void afterFrame(const World& world) override
    {
        if (world.playerDead() && !playerWasDead_)
            ++figures_.playerDeaths;
        playerWasDead_ = world.playerDead();
        checkRegistry(world);
    }

    void beforeUnload(const World& world) override
    {
        figures_.days = world.stamp().day;
        figures_.leftAtUnload = static_cast<long long>(world.pedsInWorld().size());
        deletedBeforeUnload_ = figures_.deleted;
        unloading_ = true;
    }

    void afterUnload(const World& world) override
    {
        unloading_ = false;
        if (figures_.deleted != deletedBeforeUnload_ ||
            static_cast<long long>(world.pedsInWorld().size()) != figures_.leftAtUnload)
            fail(world, "the unload deleted a ped");
    }

private:
    struct Tick {
        bool open = false;
        bool hold = false;         // isGameOnHold answered non-zero
        bool playerDead = false;   // as isPlayerDead answered in this tick
        bool waited = false;       // the tick has yielded with a non-zero wait: it spans frames
        bool created = false;
        bool scanned = false;
        bool reset = false;        // the checker's count ran out at this tick's clock reading
        bool resetFlagBefore = false;
        long long natives = 0;
    };

    void fail(const World& world, const std::string& what)
    {
        ++failureCount_;
        if (failures_.size() < kFailuresShown) {
            const Stamp s = world.stamp();
            char when[64];
            std::snprintf(when, sizeof when, "frame %lld (day %d %02d:%02d): ", world.frame(), s.day, s.hour, s.minute);
            failures_.push_back(when + what);
        }
    }

    void beginTick(const World& world, bool hold)
    {
        if (tick_.open)
            fail(world, "a tick began before the last one yielded with scriptWait(0)");
        tick_ = Tick{};
        tick_.open = true;
        tick_.hold = hold;
        tick_.resetFlagBefore = g_cycleResetSinceSpawn;
        ++figures_.ticks;
    }

    // The count the plug-in should keep: in-game minutes the clock moves forward from one reading
    // to the next (mod a day), from the reading after a spawn until it reaches the cooldown.
    void onClockReading(const World& world, std::int32_t minuteOfDay)
    {
        if (tick_.created) {
            ++figures_.ambushes;
            counting_ = true;
            counted_ = 0;
            lastReading_ = minuteOfDay;
            scanBlocked_ = true;
            deathSeenSinceSpawn_ = false;
            return;
        }
        if (!counting_)
            return;
        counted_ += (minuteOfDay - lastReading_ + kMinutesPerDay) % kMinutesPerDay;
        lastReading_ = minuteOfDay;
        if (counted_ >= kCooldownMinutes) {
            counting_ = false;
            tick_.reset = true;
            ++figures_.resets;
        }
        (void)world;
    }

    void onScan(const World& world)
    {
        tick_.scanned = true;
        if (tick_.playerDead)
            fail(world, "the sites were scanned in a tick that found the player dead");
        if (!scanBlocked_)
            return;
        scanBlocked_ = false;
        if (deathSeenSinceSpawn_) {
            ++figures_.scansAfterDeath;
        } else if (!tick_.reset) {
            fail(world, "the scan resumed after a spawn with the player alive throughout, at " +
                            std::to_string(counted_) + " counted minutes of " + std::to_string(kCooldownMinutes));
        }
    }

    void onDelete(const World& world, const std::uint32_t* handle)
    {
        ++figures_.deleted;
        const SpawnRecord* first = g_spawned.data();
        const auto* address = reinterpret_cast<const SpawnRecord*>(handle);
        if (g_spawned.empty() || address < first || address >= first + g_spawned.size() ||
            handle != &address->ped) {
            fail(world, "deletePed was not handed the address of a handle in the registry");
            return;
        }
        // The host has cleared the handle; the world knows which ped went.
        const SimPed* ped = world.findPed(world.lastRemoved());
        if (ped == nullptr || !ped->deleted) {
            fail(world, "deletePed did not take a ped out of the world");
            return;
        }
        if (tick_.playerDead) {
            ++figures_.deathPurged;
        } else if (ped->dead) {
            ++figures_.bodiesCleared;
            // Until a departure sequence has waited, the pass's player position is the current one.
            if (!tick_.waited && !(hostDistance(world.player(), ped->position) > kBodyClearDistance))
                fail(world, "a body within 100 of the player was cleared");
        } else {
            ++figures_.farPurged;
            if (!(hostDistance(world.player(), ped->position) > kFarPurgeDistance))
                fail(world, "a living member within 150 of the player was deleted");
        }
    }

    void endTick(const World& world)
    {
        tick_.open = false;
        if (tick_.hold) {
            if (tick_.natives != 1)
                fail(world, "a tick on hold called more than isGameOnHold");
        } else if (tick_.playerDead) {
            if (!g_spawned.empty() || g_ambushActive)
                fail(world, "a tick with the player dead left members registered or the ambush active");
            if (tick_.created)
                fail(world, "members were created with the player dead");
        } else {
            if (tick_.reset && !tick_.scanned)
                fail(world, "the cooldown ran out with the player alive but the sites were not scanned");
            if (!tick_.waited) {
                for (const SpawnRecord& record : g_spawned) {
                    const SimPed* ped = world.findPed(record.ped);
                    if (ped == nullptr)
                        continue;  // reported by the registry check
                    const float d = hostDistance(world.player(), ped->position);
                    if (d > kFarPurgeDistance)
                        fail(world, "member " + std::to_string(record.ped) + " left registered farther than 150");
                    else if (ped->dead && d > kBodyClearDistance)
                        fail(world, "body " + std::to_string(record.ped) + " left registered farther than 100");
                }
            }
        }
        // The plug-in's own count agrees with the checker's.
        if (g_cooldownRunning != counting_ || (counting_ && g_cooldownCounted != counted_))
            fail(world, "the plug-in counts " + std::to_string(g_cooldownCounted) + " cooldown minutes (" +
                            (g_cooldownRunning ? "running" : "stopped") + "), the checker " + std::to_string(counted_) +
                            " (" + (counting_ ? "running" : "stopped") + ")");
        const bool resetFlag = !tick_.created && (tick_.resetFlagBefore || tick_.reset);
        if (g_cycleResetSinceSpawn != resetFlag)
            fail(world, tick_.reset ? "the cooldown ran out but the plug-in did not reset"
                                    : "the plug-in reset the cycle before its count ran out");
    }

    // Every frame: the registry lists exactly the plug-in's peds still in the world. Mid-tick the
    // member being set up is in the world and not yet registered.
    void checkRegistry(const World& world)
    {
        const std::vector<std::uint32_t>& inWorld = world.pedsInWorld();
        for (std::size_t i = 0; i < g_spawned.size(); ++i) {
            const std::uint32_t handle = g_spawned[i].ped;
            const SimPed* ped = world.findPed(handle);
            if (ped == nullptr || ped->deleted)
                fail(world, "the registry holds " + std::to_string(handle) + ", which is not in the world");
            for (std::size_t j = 0; j < i; ++j) {
                if (g_spawned[j].ped == handle)
                    fail(world, "the registry holds " + std::to_string(handle) + " twice");
            }
        }
        const std::size_t unregistered = inWorld.size() - std::min(inWorld.size(), g_spawned.size());
        bool lastCreatedRegistered = false;
        for (const SpawnRecord& record : g_spawned)
            lastCreatedRegistered = lastCreatedRegistered || record.ped == lastCreated_;
        if (inWorld.size() < g_spawned.size() || unregistered > 1 || (unregistered == 1 && !tick_.open) ||
            (unregistered == 1 && lastCreatedRegistered))
            fail(world, std::to_string(inWorld.size()) + " peds in the world, " + std::to_string(g_spawned.size()) +
                            " registered" + (tick_.open ? " (mid-tick)" : ""));
    }

    Figures figures_;
    Tick tick_;
    long long natives_ = 0;
    bool modelPollPending_ = false;
    long long failureCount_ = 0;
    std::vector<std::string> failures_;
    std::int32_t clockHour_ = 0;
    bool counting_ = false;
    std::int32_t counted_ = 0;
    std::int32_t lastReading_ = 0;
    bool scanBlocked_ = false;
    bool deathSeenSinceSpawn_ = false;
    std::uint32_t lastCreated_ = 0;
    bool playerWasDead_ = false;
    bool unloading_ = false;
    long long deletedBeforeUnload_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* program = argv[0];
    std::uint64_t seed = 1;
    long long frames = 1'000'000;
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--seed N] [--frames N]\n"
                        "Plays a randomised scenario from the seed (default 1) for N frames (default 1000000)\n"
                        "against the plug-in linked into this program and checks the world against it after\n"
                        "every frame.\n"
                        "Exit status: 0 every check held, 1 a check failed, 2 bad arguments.\n",
                        program);
            return 0;
        }
        // One line naming what is wrong, and status 2.
        auto bad = [&](const std::string& what) {
            std::fprintf(stderr, "%s: %s (see --help)\n", program, what.c_str());
            return 2;
        };
        if (arg != "--seed" && arg != "--frames")
            return bad(arg + ": unknown argument");
        if (!given.insert(arg).second)
            return bad(arg + ": given twice");
        if (i + 1 >= argc)
            return bad(arg + ": needs a number");
        const std::string text = argv[++i];
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || value == 0 || value >= (1ull << 40))
            return bad(arg + " " + text + ": must be a whole number from 1 to " + std::to_string((1ull << 40) - 1));
        if (arg == "--seed")
            seed = value;
        else
            frames = static_cast<long long>(value);
    }

    const int variantHours = kCooldownMinutes / 60;
    const Scenario scenario = makeScenario(seed, variantHours, frames);
    Timeline timeline(nullptr, false);
    SoakChecker checker;
    SimOptions options;
    options.dllMain = &DllMain;
    options.observer = &checker;
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    if (!runSimulation(scenario, options, timeline, &error)) {
        std::fprintf(stderr, "campspawn-soak: %s\n", error.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const auto& f = checker.figures();
    std::printf("soak %dh seed %llu: %lld frames, %d in-game days, %lld ticks, %lld ambushes, %lld cooldown resets, "
                "%lld player deaths (%lld scans resumed after one)\n"
                "  peds created %lld, deleted %lld (%lld bodies cleared, %lld far, %lld at a death), left at unload "
                "%lld\n"
                "  %lld failed checks; %.1f s\n",
                variantHours, static_cast<unsigned long long>(seed), frames, f.days, f.ticks, f.ambushes, f.resets,
                f.playerDeaths, f.scansAfterDeath, f.created, f.deleted, f.bodiesCleared, f.farPurged, f.deathPurged,
                f.leftAtUnload, checker.failureCount(), wall);
    for (const std::string& failure : checker.failures())
        std::printf("  FAIL %s\n", failure.c_str());
    return checker.failureCount() == 0 ? 0 : 1;
}
