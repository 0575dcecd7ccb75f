// The soak's scenario generator.
#include "soak_scenario.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <utility>

#include "data/sites.h"
#include "engine/world.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// The generator's draws, made here from the engine's numbers rather than by the standard
// distributions, whose algorithms each C++ library chooses: so a seed gives the same scenario
// with any library, the WebAssembly module's included. They use no function of the C library
// whose last bit may differ between libraries either.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}

    // From [0, 1), on 53 random bits.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * unit(); }
    bool chance(double p) { return unit() < p; }
    // A whole number from `low` to `high`, each as likely (the remainder's bias is below 2^-50
    // for these ranges).
    int between(int low, int high)
    {
        return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Exponentially distributed with the given mean, by von Neumann's method: a round draws u and
    // then draws on while each draw is below the last; it succeeds when that falling run, u
    // included, is of odd length, which happens with probability e^-u, and then gives the rounds
    // failed before it, plus u.
    double exponential(double mean)
    {
        for (int failed = 0;; ++failed) {
            const double first = unit();
            double last = first;
            int run = 1;
            for (double next = unit(); next < last; next = unit()) {
                last = next;
                ++run;
            }
            if (run % 2 == 1)
                return (failed + first) * mean;
        }
    }
    // A direction on the ground plane, each as likely: a point of the unit disc, drawn by
    // rejection from the square around it, scaled to length 1.
    std::pair<double, double> direction()
    {
        for (;;) {
            const double x = uniform(-1, 1), y = uniform(-1, 1);
            const double square = x * x + y * y;
            if (square > 0 && square <= 1) {
                const double length = std::sqrt(square);
                return {x / length, y / length};
            }
        }
    }

private:
    std::mt19937_64 engine_;  // its numbers are the same from every library
};

std::vector<Vec3> allSites()
{
    std::vector<Vec3> sites;
    for (const SiteGroupRow& table : kSiteGroups)
        sites.insert(sites.end(), table.sites.begin(), table.sites.end());
    return sites;
}

double planeDistance(const Vec3& a, const Vec3& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A point `low` to `high` units from the site, in a random direction on the ground plane.
Vec3 around(Draws& draws, const Vec3& site, double low, double high)
{
    const auto [cosine, sine] = draws.direction();
    const double radius = draws.uniform(low, high);
    return {static_cast<float>(site.x + radius * cosine), static_cast<float>(site.y + radius * sine), site.z};
}

}  // namespace

Scenario makeSoakScenario(std::uint64_t seed, int variantHours, long long frames)
{
    Draws draws(seed);
    const std::vector<Vec3> sites = allSites();
    auto anySite = [&]() { return sites[static_cast<std::size_t>(draws.between(0, static_cast<int>(sites.size()) - 1))]; };

    Scenario scenario;
    scenario.source = "soak seed " + std::to_string(seed);
    scenario.name = scenario.source;
    scenario.variantHours = variantHours;
    scenario.seed = seed;
    scenario.startMinuteOfDay = draws.between(0, kMinutesPerDay - 1);
    // A fast clock crosses many cooldowns; a slow one gives long fights within one cycle.
    const int msPerMinute[] = {100, 250, 1000, 2000};
    scenario.msPerGameMinute = msPerMinute[draws.between(0, 3)];
    scenario.fightSeconds = draws.between(0, 3) * 3.0;  // 0: only scripted kills
    const double totalSeconds = static_cast<double>(frames) / kFramesPerSecond;
    scenario.endSeconds = totalSeconds;

    // The route: mostly from a site to one of its near neighbours, sometimes across the map; ends
    // in reach of the site (where an ambush can start) or just outside it.
    Vec3 at = around(draws, anySite(), 60, 200);
    scenario.route.push_back({at, "start", kRideSpeed, 0});
    for (double t = 0; t < totalSeconds;) {
        Vec3 target = anySite();
        if (!draws.chance(0.15)) {
            // Nearest first, sites equally far in the order of their coordinates: so the order
            // does not depend on the library's sort.
            std::vector<Vec3> near = sites;
            std::partial_sort(near.begin(), near.begin() + 7, near.end(), [&](const Vec3& a, const Vec3& b) {
                return std::tuple(planeDistance(at, a), a.x, a.y, a.z) < std::tuple(planeDistance(at, b), b.x, b.y, b.z);
            });
            target = near[static_cast<std::size_t>(draws.between(0, 6))];
        }
        Waypoint waypoint;
        waypoint.position = draws.chance(0.6) ? around(draws, target, 0, 45) : around(draws, target, 50, 220);
        waypoint.label = "soak";
        waypoint.speed = draws.chance(0.3) ? kWalkSpeed : kRideSpeed;
        waypoint.pauseSeconds = draws.chance(0.5) ? draws.uniform(0, 180) : 0;
        t += planeDistance(at, waypoint.position) / waypoint.speed + waypoint.pauseSeconds;
        at = waypoint.position;
        scenario.route.push_back(waypoint);
    }

    // Events at random moments, about one a minute.
    long long sleptMinutes = 0;
    for (double t = draws.exponential(60); t < totalSeconds; t += draws.exponential(60)) {
        ScenarioEvent event;
        event.atSeconds = t;
        const double roll = draws.uniform(0, 1);
        if (roll < 0.30) {
            event.kind = EventKind::KillMembers;
            event.count = draws.chance(0.3) ? -1 : draws.between(1, 5);
        } else if (roll < 0.45) {
            event.kind = EventKind::KillPlayer;
            ScenarioEvent respawn;
            respawn.kind = EventKind::RespawnPlayer;
            respawn.atSeconds = t + draws.uniform(0.1, 90);
            if (draws.chance(0.5))
                respawn.position = around(draws, anySite(), 0, 200);
            scenario.events.push_back(respawn);
        } else if (roll < 0.50) {
            // A respawn with a place while alive: the player is carried there.
            event.kind = EventKind::RespawnPlayer;
            event.position = around(draws, anySite(), 0, 200);
        } else if (roll < 0.68) {
            event.kind = EventKind::HoldOn;
            ScenarioEvent off;
            off.kind = EventKind::HoldOff;
            off.atSeconds = t + draws.uniform(0.05, 30);
            scenario.events.push_back(off);
        } else if (roll < 0.90) {
            event.kind = EventKind::Sleep;
            event.hours = draws.chance(0.1) ? draws.uniform(24, 80) : draws.uniform(0.25, 14);
        } else {
            // The clock set back, so long as it stays after the start of day 1.
            const double hours = -draws.uniform(0.25, 23);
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
