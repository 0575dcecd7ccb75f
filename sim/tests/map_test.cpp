// Draws maps with campspawn-sim --map and reads the SVG back: the view, the scale bar, the
// markers of what befell the player, and the labels.
#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <tuple>

#include "golden_data.h"
#include "sim_run.h"

namespace {

struct Xy {
    double x, y;
};

struct SiteCircle {
    Xy at;
    double r;
    std::string name;  // "Duster 3"
};

struct Marker {
    Xy at;
    std::string kind;  // its title up to the colon: "player dies"
};

// What a test reads off a map. The SVG is our own output, so plain patterns read it.
struct Map {
    std::string svg;
    double width = 0;                // of the map area, in pixels
    std::vector<SiteCircle> sites;   // trigger circles
    std::vector<Xy> route;
    std::vector<Marker> markers;
    std::vector<std::string> labels;
    double barPx = 0, barUnits = 0;  // the scale bar
    double scale() const { return sites.empty() ? 0 : sites.front().r / 50; }  // pixels per unit
};

template <typename Each>
void matches(const std::string& text, const std::string& pattern, Each each)
{
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        each(*it);
}

const std::string kNumber = R"((-?[0-9.]+))";

Map readMap(const std::string& svg)
{
    Map map;
    map.svg = svg;
    matches(svg, R"(<clipPath id="map"><rect x="0" y="[0-9.]+" width=")" + kNumber,
            [&](const std::smatch& m) { map.width = std::stod(m[1]); });
    matches(svg, "<circle cx=\"" + kNumber + "\" cy=\"" + kNumber + "\" r=\"" + kNumber +
                     R"(" fill-opacity="0.15"[^>]*><title>([^<]+)</title>)",
            [&](const std::smatch& m) {
                map.sites.push_back({{std::stod(m[1]), std::stod(m[2])}, std::stod(m[3]), m[4]});
            });
    matches(svg, R"(<polyline [^>]*points="([^"]*)\")", [&](const std::smatch& m) {
        matches(m[1], kNumber + "," + kNumber, [&](const std::smatch& p) {
            map.route.push_back({std::stod(p[1]), std::stod(p[2])});
        });
    });
    matches(svg, R"re(<path transform="translate\()re" + kNumber + "," + kNumber + R"re(\)"[^>]*><title>([^:<]+):)re",
            [&](const std::smatch& m) { map.markers.push_back({{std::stod(m[1]), std::stod(m[2])}, m[3]}); });
    const std::size_t labels = svg.find("<g class=\"labels\"");
    if (labels != std::string::npos) {
        matches(svg.substr(labels, svg.find("</g>", labels) - labels), ">([^<]+)</text>",
                [&](const std::smatch& m) { map.labels.push_back(m[1]); });
    }
    matches(svg, R"(<g id="scale-bar"[^>]*><line x1=")" + kNumber + R"(" y1="[0-9.]+" x2=")" + kNumber +
                     R"([\s\S]*?>([0-9]+) units</text>)",
            [&](const std::smatch& m) {
                map.barPx = std::stod(m[2]) - std::stod(m[1]);
                map.barUnits = std::stod(m[3]);
            });
    return map;
}

const SiteCircle* findSite(const Map& map, const std::string& name)
{
    const auto it = std::find_if(map.sites.begin(), map.sites.end(), [&](const SiteCircle& s) { return s.name == name; });
    return it == map.sites.end() ? nullptr : &*it;
}

// Distance in pixels from `p` to the drawn route, to the nearest of points taken along each leg at
// most `step` pixels apart: a measure of its own, not the map's projection onto each leg, and short
// of the true distance by at most step / 2.
double distanceToRoute(Xy p, const std::vector<Xy>& route, double step)
{
    double best = std::hypot(p.x - route.front().x, p.y - route.front().y);
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Xy a = route[i], b = route[i + 1];
        const double points = std::max(1.0, std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step));
        for (double k = 1; k <= points; ++k) {
            const double t = k / points;
            best = std::min(best, std::hypot(p.x - (a.x + t * (b.x - a.x)), p.y - (a.y + t * (b.y - a.y))));
        }
    }
    return best;
}

// A scenario whose route crosses the map, from the far south-west to the north-east; its name
// carries markup and a control character.
const std::string kAcrossTheMap = R"({"name": "Across <the> map\u0007", "variant": "6h", "speed": 40, "route": [
    {"site": {"group": "Bandito", "row": 5}},
    {"site": {"group": "Duster", "row": 3}, "offset": [10, 0, 0], "pause": 30},
    {"site": {"group": "Inbred", "row": 3}}]})";

class SimMapTest : public SimTest {
protected:
    // Plays `scenario` (the built-in default for "") with --json and --map.
    std::pair<SimRun, Map> draw(const std::string& scenario) const
    {
        std::vector<std::string> args;
        if (!scenario.empty())
            args.push_back(scenario);
        args.insert(args.end(), {"--json", file("events.jsonl").string(), "--map", file("map.svg").string()});
        SimRun run = runSim(args);
        return {std::move(run), readMap(readFile(file("map.svg")))};
    }
};

TEST_F(SimMapTest, ViewFitsASmallRouteAndShowsEverySiteForOneAcrossTheMap)
{
    struct Case {
        const char* name;
        std::string scenario;
        bool fitted;
    };
    const std::vector<Case> cases = {
        {"default", "", true},
        {"long walk", CAMPSPAWN_SCENARIO_DIR "/long-walk.json", true},
        {"across the map", writeScenario("across.json", kAcrossTheMap).string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [run, map] = draw(c.scenario);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_FALSE(map.sites.empty());
        ASSERT_GT(map.width, 0);
        EXPECT_TRUE(map.svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"") && map.svg.ends_with("</svg>\n"));
        EXPECT_TRUE(std::none_of(map.svg.begin(), map.svg.end(), [](char ch) { return ch >= 0 && ch < 0x20 && ch != '\n'; }));

        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const Xy p : map.route) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (c.fitted) {
            // The route spans much of the map one way or the other, and only the sites in view are drawn.
            EXPECT_GE(std::max(maxX - minX, maxY - minY), 0.4 * map.width);
            EXPECT_LT(map.sites.size(), 87u);
        } else {
            EXPECT_EQ(map.sites.size(), 87u);
        }

        // The scale bar is as long as its units at the scale of the trigger circles.
        ASSERT_GT(map.barUnits, 0);
        EXPECT_NEAR(map.barPx / map.barUnits, map.scale(), 0.02 * map.scale());
        EXPECT_GE(map.barPx, 50);
        EXPECT_LE(map.barPx, 200);
    }
    EXPECT_NE(readFile(file("map.svg")).find("Across &lt;the&gt; map "), std::string::npos);

    const auto first = draw("");
    EXPECT_EQ(first.second.svg, draw("").second.svg) << "the same run drew another map";
}

// Each marker stands where its event happened: the ambush ring anchors the drawing's placement
// of world points, the trigger circles give its scale. The markers lie under the rings.
TEST_F(SimMapTest, MarksDeathsRespawnsSleepsAndClearedBodiesWhereTheyHappened)
{
    struct Case {
        const char* name;
        std::string scenario;
        std::size_t deaths, respawns, sleeps, bodies;
    };
    const std::vector<Case> cases = {
        {"default", "", 0, 0, 1, golden::formation().size()},
        {"death", CAMPSPAWN_SCENARIO_DIR "/death.json", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [run, map] = draw(c.scenario);
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::vector<json> ambushes = ofKind(run.events, "ambush");
        ASSERT_FALSE(ambushes.empty());
        Xy ring{};
        matches(map.svg, "<circle cx=\"" + kNumber + "\" cy=\"" + kNumber + "\"[^>]*><title>ambush 1:",
                [&](const std::smatch& m) { ring = {std::stod(m[1]), std::stod(m[2])}; });
        const std::size_t firstRing = map.svg.find("><title>ambush 1:");
        const std::size_t lastMarker = map.svg.rfind("<path transform=", map.svg.rfind("><title>player "));
        EXPECT_LT(lastMarker, firstRing) << "a marker drawn over a ring";
        const json& site = ambushes[0]["site"];
        auto onMap = [&](const json& pos) {
            return Xy{ring.x + (pos[0].get<double>() - site[0].get<double>()) * map.scale(),
                      ring.y - (pos[1].get<double>() - site[1].get<double>()) * map.scale()};
        };

        std::vector<json> bodies;
        for (const json& e : ofKind(run.events, "deleted")) {
            if (e["reason"] == "body-cleared")
                bodies.push_back(e);
        }
        const std::vector<std::tuple<std::string, std::vector<json>, std::size_t>> kinds = {
            {"player dies", ofKind(run.events, "player-dead"), c.deaths},
            {"player respawns", ofKind(run.events, "player-respawned"), c.respawns},
            {"player sleeps", ofKind(run.events, "sleep"), c.sleeps},
            {"body cleared", bodies, c.bodies},
        };
        for (const auto& [kind, events, expected] : kinds) {
            SCOPED_TRACE(kind);
            EXPECT_NE(map.svg.find(">" + kind + "</text>"), std::string::npos) << "no legend entry";
            std::vector<Xy> drawn;
            for (const Marker& m : map.markers) {
                if (m.kind == kind)
                    drawn.push_back(m.at);
            }
            ASSERT_EQ(events.size(), expected);
            ASSERT_EQ(drawn.size(), expected);
            for (std::size_t i = 0; i < expected; ++i) {
                const Xy want = onMap(events[i]["pos"]);
                EXPECT_NEAR(drawn[i].x, want.x, 1.0) << events[i].dump();
                EXPECT_NEAR(drawn[i].y, want.y, 1.0) << events[i].dump();
            }
        }
    }
}

TEST_F(SimMapTest, LabelsTheSitesNearTheRouteAndNoneFarFromIt)
{
    const auto [run, map] = draw(CAMPSPAWN_SCENARIO_DIR "/long-walk.json");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::set<std::string> labelled;  // "Bandito 1" of "Bandito 1: ambush 2, 3"
    for (const std::string& label : map.labels)
        labelled.insert(label.substr(0, label.find_first_of(":,")));
    ASSERT_FALSE(labelled.empty());

    std::size_t far = 0;
    for (const SiteCircle& site : map.sites) {
        const double units = distanceToRoute(site.at, map.route, map.scale() / 2) / map.scale();
        if (units > 302) {
            ++far;
            EXPECT_FALSE(labelled.contains(site.name)) << site.name << " is " << units << " units from the route";
        } else if (units < 20) {
            EXPECT_TRUE(labelled.contains(site.name)) << site.name << " is on the route";
        }
    }
    EXPECT_GT(far, 0u) << "no site far from the route in view";
    for (const std::string& name : labelled)
        EXPECT_NE(findSite(map, name), nullptr) << "label for a site not drawn: " << name;

    // Both of the default scenario's ambushes are at one site: one label names both.
    const std::string svg = draw("").second.svg;
    EXPECT_NE(svg.find(">Duster 3: ambush 1, 2</text>"), std::string::npos);
    EXPECT_EQ(svg.find("ambush 2</text>"), std::string::npos);
    EXPECT_NE(svg.find("<title>ambush 2: Duster 3 at day "), std::string::npos);
}

}  // namespace
