// The soak's scenario generator.
#include "soak_scenario.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "data/sites.h"
#include "engine/world.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

std::vector<Vec3> allSites()
{
    std::vector<Vec3> sites;
    for (const SiteGroupRow& table : kSiteGroups)
        sites.insert(sites.end(), table.sites.begin(), table.sites.end());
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

}  // namespace

Scenario makeSoakScenario(std::uint64_t seed, int variantHours, long long frames)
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
    const double totalSeconds = static_cast<double>(frames) / kFramesPerSecond;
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
