// SVG drawing of sites, route, ambushes and what befell the player, with legend and scale bar.
#include "svg_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/sites.h"
#include "data/radii.h"
#include "engine/site_names.h"
#include "engine/format.h"
#include "engine/timeline.h"

namespace {

constexpr double kWidthPx = 1000;
constexpr double kTitlePx = 30;            // band above the map for the scenario's name
constexpr double kLegendPx = 90;           // band below it
constexpr double kWholeMarginUnits = 250;  // around every site, on the whole map
constexpr double kFitMarginUnits = 150;    // around the route and its events, on a fitted view
constexpr double kFitMinSpanUnits = 600;   // a fitted view is at least this wide
constexpr double kNearRouteUnits = 300;    // sites this close to the route get a label
constexpr double kScaleBarMaxPx = 200;
constexpr const char* kBackground = "#f4efe4";
constexpr std::array<const char*, kSiteGroupCount> kGroupColours = {
    "#c0392b", "#2c3e50", "#27ae60", "#8e44ad", "#d35400", "#b7950b"};

// ---- Geometry ----

struct Xy {
    double x, y;
    bool operator==(const Xy&) const = default;
};

struct Box {
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;

    void include(Xy p)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    void pad(double units)
    {
        minX -= units;
        maxX += units;
        minY -= units;
        maxY += units;
    }
    // Grows the box about its centre to at least `width` by `height`.
    void growTo(double width, double height)
    {
        const double dx = std::max(0.0, width - this->width()) / 2, dy = std::max(0.0, height - this->height()) / 2;
        minX -= dx;
        maxX += dx;
        minY -= dy;
        maxY += dy;
    }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Where the map shows: world units to pixels, north up, below the title band.
struct Frame {
    Box view;
    double scale;  // pixels per unit
    double x(double worldX) const { return (worldX - view.minX) * scale; }
    double y(double worldY) const { return kTitlePx + (view.maxY - worldY) * scale; }
    double width() const { return view.width() * scale; }
    double height() const { return view.height() * scale; }
    // Whether anything within `units` of `p` falls in view.
    bool shows(Xy p, double units) const
    {
        return p.x >= view.minX - units && p.x <= view.maxX + units && p.y >= view.minY - units &&
               p.y <= view.maxY + units;
    }
};

Xy flat(const Vec3& p) { return {p.x, p.y}; }

// An event's place: where it happened, or the site of an ambush.
std::optional<Xy> placeOf(const nlohmann::json& event)
{
    for (const char* key : {"pos", "site"}) {
        const auto it = event.find(key);
        if (it != event.end() && it->is_array() && it->size() >= 2)
            return Xy{(*it)[0].get<double>(), (*it)[1].get<double>()};
    }
    return std::nullopt;
}

// The route and its events when they cover a small part of the map (a fitted view no more than
// half the whole map each way), with a margin; else, or for a live ride, every site, the route and
// the events.
Frame chooseFrame(const std::vector<Xy>& route, const std::vector<nlohmann::json>& events, MapUse use)
{
    Box fit;
    for (const Xy p : route)
        fit.include(p);
    for (const nlohmann::json& event : events) {
        if (const std::optional<Xy> p = placeOf(event))
            fit.include(*p);
    }
    Box whole = fit;
    for (const SiteGroupRow& table : kSiteGroups) {
        for (const Vec3& site : table.sites)
            whole.include(flat(site));
    }
    whole.pad(kWholeMarginUnits);
    fit.pad(kFitMarginUnits);
    fit.growTo(kFitMinSpanUnits, 0);
    fit.growTo(fit.height(), fit.width() / 2);  // between square and twice as wide as high
    const bool zoom = use != MapUse::Live && fit.width() <= whole.width() / 2 && fit.height() <= whole.height() / 2;
    const Box& view = zoom ? fit : whole;
    return {view, kWidthPx / view.width()};
}

// Distance from `p` to the route's path, leg by leg.
double distanceToRoute(Xy p, const std::vector<Xy>& route)
{
    double best = INFINITY;
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Xy a = route[i], b = route[std::min(i + 1, route.size() - 1)];
        const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

// ---- Text ----

// A position in the drawing, in pixels.
std::string num(double value) { return formatNumber(value, NumberStyle::Pixels); }

std::string escape(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters have no place in XML, not even as references.
            out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? ' ' : c;
        }
    }
    return out;
}

std::string when(const nlohmann::json& event)
{
    return "day " + std::to_string(event.value("day", 0)) + " " + escape(event.value("clock", ""));
}

// ---- Labels ----

// An ambush a label names: its number in order, from 1, and the index of its event.
struct LabelAmbush {
    int number;
    std::size_t event;
};

// A site's label: its group and rows (rows at one point share it), and the ambushes there.
struct Label {
    Xy site;
    std::string group;
    std::string rows;                   // "5" or "5, 6"
    std::vector<LabelAmbush> ambushes;  // none for a row label, which gives way where an ambush label does not
    std::string name() const { return group + " " + rows; }
    // The text that follows the name for the ambush at `i`: ": ambush 1", then ", 2".
    std::string ambushText(std::size_t i) const
    {
        return (i == 0 ? ": ambush " : ", ") + std::to_string(ambushes[i].number);
    }
    std::string text() const
    {
        std::string text = name();
        for (std::size_t i = 0; i < ambushes.size(); ++i)
            text += ambushText(i);
        return text;
    }
};

struct Rect {
    double left, top, right, bottom;
    bool overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool contains(const Rect& o) const { return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom; }
};

// Places each label at the first spot beside its site that stays on the map and clear of the
// labels placed before it; an ambush label with no such spot takes the first, a row label is
// left out. The spots are kept for the whole text, ambushes to come included, so that the
// replay's labels take the same places as the picture's.
std::string placeLabels(const std::vector<Label>& labels, const Frame& f, MapUse use)
{
    struct Spot {
        double dx, dy;  // from the site to the text's baseline start or end
        bool end;       // anchored at its end, left of the site
    };
    constexpr std::array<Spot, 4> kSpots = {{{12, -8, false}, {-12, -8, true}, {12, 16, false}, {-12, 16, true}}};
    const Rect map{0, kTitlePx, f.width(), kTitlePx + f.height()};
    std::vector<Rect> placed;
    std::ostringstream svg;
    svg << "<g class=\"labels\" fill=\"#222\" stroke=\"" << kBackground << "\" stroke-width=\"3\" paint-order=\"stroke\">\n";
    for (const Label& label : labels) {
        const bool ambush = !label.ambushes.empty();
        const std::string text = label.text();
        const double fontPx = ambush ? 12 : 11;
        const double width = 0.6 * fontPx * static_cast<double>(text.size());
        const double x = f.x(label.site.x), y = f.y(label.site.y);
        auto boxAt = [&](const Spot& spot) {
            const double left = x + spot.dx - (spot.end ? width : 0);
            return Rect{left, y + spot.dy - fontPx, left + width, y + spot.dy + 2};
        };
        auto fits = [&](const Rect& box) {
            return map.contains(box) &&
                   std::none_of(placed.begin(), placed.end(), [&](const Rect& r) { return r.overlaps(box); });
        };
        const auto clear = std::find_if(kSpots.begin(), kSpots.end(), [&](const Spot& spot) { return fits(boxAt(spot)); });
        if (clear == kSpots.end() && !ambush)
            continue;
        const Spot& spot = clear == kSpots.end() ? kSpots.front() : *clear;
        placed.push_back(boxAt(spot));
        const char* anchor = spot.end ? " text-anchor=\"end\"" : "";
        if (use == MapUse::Picture) {
            svg << "<text x=\"" << num(x + spot.dx) << "\" y=\"" << num(y + spot.dy) << "\" font-size=\"" << fontPx << "\""
                << anchor << ">" << escape(text) << "</text>\n";
            continue;
        }
        svg << "<text transform=\"translate(" << num(x) << "," << num(y) << ")\" x=\"" << num(spot.dx) << "\" y=\""
            << num(spot.dy) << "\" font-size=\"" << fontPx << "\"" << anchor << ">" << escape(label.name());
        for (std::size_t i = 0; i < label.ambushes.size(); ++i)
            svg << "<tspan data-event=\"" << label.ambushes[i].event << "\">" << escape(label.ambushText(i)) << "</tspan>";
        svg << "</text>\n";
    }
    svg << "</g>\n";
    return svg.str();
}

// ---- Markers ----

// What befell the player and the members, marked where it happened.
struct MarkerKind {
    const char* event;
    const char* reason;  // the event's reason, if only some of the kind count
    const char* legend;
    const char* shape;   // about the origin
    bool onPicture;      // drawn on --map's picture too, not only on the replay's map
};
constexpr std::array<MarkerKind, 5> kMarkers = {{
    {"deleted", "body-cleared", "body cleared", R"(d="M-3 -3h6v6h-6z" fill="#6e6e6e")", true},
    {"player-dead", nullptr, "player dies", R"(d="M-6 -6L6 6M-6 6L6 -6" stroke="#8b1a1a" stroke-width="3" fill="none")", true},
    {"player-respawned", nullptr, "player respawns", R"(d="M0 -10L9 6h-18z" stroke="#1e8449" stroke-width="2" fill="none")", true},
    {"sleep", nullptr, "player sleeps", R"(d="M-5 -5h10l-10 10h10" stroke="#6c3483" stroke-width="2" fill="none")", true},
    {"deleted", "straggler", "straggler removed", R"(d="M0 -5L5 0L0 5L-5 0z" stroke="#6e6e6e" stroke-width="1.5" fill="none")", false},
}};

bool drawnOn(const MarkerKind& kind, MapUse use) { return kind.onPicture || use == MapUse::Replay; }

// ` data-event="i"` on the replay's map, nothing on the picture.
std::string eventIndex(MapUse use, std::size_t i)
{
    return use == MapUse::Replay ? " data-event=\"" + std::to_string(i) + "\"" : "";
}

std::string marker(const MarkerKind& kind, double x, double y, const std::string& title, const std::string& attributes = "")
{
    std::string svg = "<path transform=\"translate(" + num(x) + "," + num(y) + ")\"" + attributes + " " + kind.shape;
    return svg + (title.empty() ? "/>" : "><title>" + title + "</title></path>") + "\n";
}

std::string markers(const std::vector<nlohmann::json>& events, const Frame& f, MapUse use)
{
    std::string svg;
    for (const MarkerKind& kind : kMarkers) {
        if (!drawnOn(kind, use))
            continue;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const nlohmann::json& event = events[i];
            const std::optional<Xy> at = placeOf(event);
            if (!at || event.value("event", "") != kind.event || (kind.reason && event.value("reason", "") != kind.reason))
                continue;
            const std::string who = event.contains("ped") ? "member " + std::to_string(event.value("ped", 0)) + ", " : "";
            svg += marker(kind, f.x(at->x), f.y(at->y), std::string(kind.legend) + ": " + who + when(event), eventIndex(use, i));
        }
    }
    return svg;
}

// ---- Legend ----

// A round length (1, 2 or 5 times a power of ten units) that is at most `maxPx` long. The replay
// page's scale bar rounds its length the same way, in replay.js.
double scaleBarUnits(double scale, double maxPx)
{
    const double most = maxPx / scale;
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (const double step : {5.0, 2.0})
        if (step * power <= most)
            return step * power;
    return power;
}

std::string legend(const Frame& f)
{
    std::ostringstream svg;
    const double top = kTitlePx + f.height();
    double x = 10;
    for (const SiteGroupRow& table : kSiteGroups) {
        svg << "<circle cx=\"" << num(x + 5) << "\" cy=\"" << num(top + 18) << "\" r=\"5\" fill=\""
            << kGroupColours[static_cast<std::size_t>(table.group)] << "\"/><text x=\"" << num(x + 14) << "\" y=\""
            << num(top + 22) << "\">" << siteGroupName(table.group) << " (" << table.sites.size() << ")</text>\n";
        x += 130;
    }

    // The route's marks, then the markers, each with its symbol.
    const double y = top + 46;
    x = 10;
    auto entry = [&](const std::string& symbol, const char* text) {
        svg << symbol << "<text x=\"" << num(x + 22) << "\" y=\"" << num(y + 4) << "\">" << text << "</text>\n";
        x += 22 + 7.0 * static_cast<double>(std::string(text).size()) + 24;
    };
    entry("<circle cx=\"" + num(x + 8) + "\" cy=\"" + num(y) + "\" r=\"4\" fill=\"#1f4e9c\"/>", "start");
    entry("<line x1=\"" + num(x) + "\" y1=\"" + num(y) + "\" x2=\"" + num(x + 18) + "\" y2=\"" + num(y) +
              "\" stroke=\"#1f4e9c\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>",
          "route");
    entry("<circle cx=\"" + num(x + 8) + "\" cy=\"" + num(y) + "\" r=\"7\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/>",
          "ambush, numbered in order");
    for (const MarkerKind& kind : kMarkers) {
        if (kind.onPicture)
            entry(marker(kind, x + 8, y, ""), kind.legend);
    }

    svg << "<text x=\"10\" y=\"" << num(top + 74) << "\">Circles: " << formatNumber(kTriggerRadius)
        << "-unit trigger radius. Labelled: sites within " << formatNumber(kNearRouteUnits)
        << " units of the route.</text>\n";
    const double units = scaleBarUnits(f.scale, kScaleBarMaxPx);
    const double right = kWidthPx - 15, left = right - units * f.scale, barY = top + 70;
    svg << "<g id=\"scale-bar\" stroke=\"#222\" stroke-width=\"1.5\"><line x1=\"" << num(left) << "\" y1=\""
        << num(barY) << "\" x2=\"" << num(right) << "\" y2=\"" << num(barY) << "\"/><path d=\"M" << num(left) << " "
        << num(barY - 5) << "v10M" << num(right) << " " << num(barY - 5) << "v10\"/><text x=\"" << num(left - 8)
        << "\" y=\"" << num(barY + 4) << "\" text-anchor=\"end\" stroke=\"none\" fill=\"#222\">"
        << formatNumber(units) << " units</text></g>\n";
    return svg.str();
}

// The route as planned: its waypoints, but those the player heads for only until a set time
// (steering, as a live ride writes it), which he may never reach; the start always.
std::vector<Xy> routeOf(const Scenario& scenario)
{
    std::vector<Xy> route;
    for (const Waypoint& waypoint : scenario.route) {
        if (!waypoint.untilSeconds || route.empty())
            route.push_back(flat(waypoint.position));
    }
    return route;
}

}  // namespace

MapTransform mapTransform(const Scenario& scenario, const std::vector<nlohmann::json>& events, MapUse use)
{
    const Frame f = chooseFrame(routeOf(scenario), events, use);
    return {f.view.minX, f.view.maxY, f.scale, kTitlePx};
}

std::string mapSvg(const Scenario& scenario, const std::vector<nlohmann::json>& events, MapUse use)
{
    const std::vector<Xy> route = routeOf(scenario);
    const Frame f = chooseFrame(route, events, use);
    const bool picture = use == MapUse::Picture;

    std::ostringstream svg;
    if (picture) {
        const double height = kTitlePx + f.height() + kLegendPx;
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(kWidthPx) << "\" height=\"" << num(height)
            << "\" viewBox=\"0 0 " << num(kWidthPx) << " " << num(height) << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
        svg << "<rect width=\"100%\" height=\"100%\" fill=\"" << kBackground << "\"/>\n";
        svg << "<text x=\"10\" y=\"20\" font-size=\"15\">" << escape(scenario.name.empty() ? scenario.source : scenario.name)
            << " (" << scenario.variantHours << " h variant)</text>\n";
    } else {
        // The map area alone, in the picture's coordinates, so that one transform serves both.
        svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(kWidthPx) << "\" height=\"" << num(f.height())
            << "\" viewBox=\"0 " << num(kTitlePx) << " " << num(kWidthPx) << " " << num(f.height())
            << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
        svg << "<rect x=\"0\" y=\"" << num(kTitlePx) << "\" width=\"" << num(f.width()) << "\" height=\"" << num(f.height())
            << "\" fill=\"" << kBackground << "\"/>\n";
    }
    svg << "<clipPath id=\"map\"><rect x=\"0\" y=\"" << num(kTitlePx) << "\" width=\"" << num(f.width())
        << "\" height=\"" << num(f.height()) << "\"/></clipPath>\n";
    svg << "<g clip-path=\"url(#map)\">\n";

    // Sites in view: the trigger circle to scale, and a dot that stays visible at any scale.
    // Those near the route are candidates for a row label, nearest first.
    std::vector<std::pair<double, Label>> nearRoute;  // distance, label
    for (const SiteGroupRow& table : kSiteGroups) {
        const SiteGroup group = table.group;
        const char* colour = kGroupColours[static_cast<std::size_t>(group)];
        svg << "<g fill=\"" << colour << "\" stroke=\"" << colour << "\">\n";
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            const Xy s = flat(table.sites[i]);
            if (!f.shows(s, kTriggerRadius))
                continue;
            const std::string name = siteName(group, i);
            svg << "<circle" << (use == MapUse::Live ? " data-site=\"" + name + "\"" : "") << " cx=\"" << num(f.x(s.x))
                << "\" cy=\"" << num(f.y(s.y)) << "\" r=\"" << num(std::max(1.0, kTriggerRadius * f.scale))
                << "\" fill-opacity=\"0.15\" stroke-width=\"0.8\"><title>" << name << "</title></circle>";
            if (use == MapUse::Live) {
                svg << "\n";
                continue;
            }
            svg << "<circle cx=\"" << num(f.x(s.x)) << "\" cy=\"" << num(f.y(s.y)) << "\" r=\"1.5\" stroke=\"none\"/>\n";
            if (const double d = distanceToRoute(s, route); d <= kNearRouteUnits)
                nearRoute.push_back({d, Label{s, siteGroupName(group), std::to_string(i), {}}});
        }
        svg << "</g>\n";
    }

    if (use == MapUse::Live) {
        svg << "</g>\n</svg>\n";
        return svg.str();
    }

    // The route, start to end.
    svg << "<polyline" << (picture ? "" : " class=\"plan\"") << " fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"2\" stroke-dasharray=\"6 3\" points=\"";
    for (const Xy p : route)
        svg << num(f.x(p.x)) << "," << num(f.y(p.y)) << " ";
    svg << "\"/>\n";
    svg << "<circle cx=\"" << num(f.x(route.front().x)) << "\" cy=\"" << num(f.y(route.front().y))
        << "\" r=\"4\" fill=\"#1f4e9c\"><title>start</title></circle>\n";

    // What befell the player, under the ambush rings so that no marker hides a ring.
    svg << markers(events, f, use);

    // Ambushes: a ring around the site for each one that spawned there, numbered in order, and
    // one label per site naming its ambushes, so repeats at a site do not print over each other.
    std::vector<Label> labels;
    int count = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const nlohmann::json& event = events[i];
        if (event.value("event", "") != "ambush" || !event.contains("site"))
            continue;
        ++count;
        const Xy site = *placeOf(event);
        const std::string group = event.value("group", ""), row = std::to_string(event.value("row", 0));
        svg << "<circle" << eventIndex(use, i) << " cx=\"" << num(f.x(site.x)) << "\" cy=\"" << num(f.y(site.y)) << "\" r=\""
            << num(7 + 3 * count) << "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"><title>ambush " << count << ": "
            << escape(group) << " " << row << " at " << when(event) << "</title></circle>\n";
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const Label& l) { return l.site == site; });
        if (label == labels.end())
            labels.push_back({site, group, row, {{count, i}}});
        else
            label->ambushes.push_back({count, i});
    }

    // Row labels after the ambush labels; rows that share a point share a label.
    std::stable_sort(nearRoute.begin(), nearRoute.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& near : nearRoute) {
        const Label& row = near.second;
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](const Label& l) { return l.site == row.site && l.group == row.group; });
        if (label == labels.end())
            labels.push_back(row);
        else if (label->ambushes.empty())
            label->rows += ", " + row.rows;
    }

    svg << placeLabels(labels, f, use);
    svg << "</g>\n";
    svg << "<rect x=\"0\" y=\"" << num(kTitlePx) << "\" width=\"" << num(f.width()) << "\" height=\"" << num(f.height())
        << "\" fill=\"none\" stroke=\"#b8ad98\"/>\n";
    // A run cut at the limit of game time says so across the map's top, over what is drawn there.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const nlohmann::json& event = events[i];
        if (event.value("event", "") == "cut")
            svg << "<text" << eventIndex(use, i) << " x=\"10\" y=\"" << num(kTitlePx + 18) << "\" font-size=\"13\" fill=\"#8b1a1a\" stroke=\""
                << kBackground << "\" stroke-width=\"3\" paint-order=\"stroke\">Run cut at the limit of game time on "
                << when(event) << ", before the scenario finished</text>\n";
    }
    if (picture)
        svg << legend(f);
    svg << "</svg>\n";
    return svg.str();
}

std::string replayMapLegend()
{
    std::ostringstream html;
    auto item = [&](const std::string& symbol, const std::string& text) {
        html << "<li><svg viewBox=\"-11 -11 22 22\" aria-hidden=\"true\">" << symbol << "</svg>" << text << "</li>\n";
    };
    for (const SiteGroupRow& table : kSiteGroups) {
        const char* colour = kGroupColours[static_cast<std::size_t>(table.group)];
        item("<circle r=\"8\" fill=\"" + std::string(colour) + "\" fill-opacity=\"0.15\" stroke=\"" + colour +
                 "\" stroke-width=\"0.8\"/><circle r=\"1.5\" fill=\"" + colour + "\"/>",
             std::string(siteGroupName(table.group)) + " (" + std::to_string(table.sites.size()) + ")");
    }
    item("<circle r=\"4\" fill=\"#1f4e9c\"/>", "start");
    item("<line x1=\"-11\" y1=\"0\" x2=\"11\" y2=\"0\" stroke=\"#1f4e9c\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>",
         "route as planned");
    item("<circle r=\"7\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"/>", "ambush, numbered in its site's label");
    for (const MarkerKind& kind : kMarkers)
        item(marker(kind, 0, 0, ""), kind.legend);
    html << "<li class=\"note\">Circles: " << formatNumber(kTriggerRadius) << "-unit trigger radius. Labelled: sites within "
         << formatNumber(kNearRouteUnits) << " units of the route.</li>\n";
    return html.str();
}
