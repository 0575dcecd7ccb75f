// SVG drawing of sites, route and ambushes.
#include "svg_map.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/sites.h"
#include "plugin/plugin.h"
#include "site_names.h"

namespace {

// The drawing is always this wide; its height follows from the bounds at the same scale, plus the
// legend.
constexpr double kWidthPx = 1000;
// World units added on every side of each included point, so circles and labels at the edge stay
// in the picture.
constexpr double kMarginUnits = 250;
// Indexed by the group's enum value, so the order here must follow SiteGroup's order.
constexpr std::array<const char*, kSiteGroupCount> kGroupColours = {
    "#c0392b", "#2c3e50", "#27ae60", "#8e44ad", "#d35400", "#b7950b"};

// Maps world coordinates to pixels: x runs from minX, y is flipped from maxY so north is up. With
// minX -500 and scale 0.5, world x 100 lands at 300 px.
struct Frame {
    double minX, maxX, minY, maxY, scale;
    double x(double worldX) const { return (worldX - minX) * scale; }
    double y(double worldY) const { return (maxY - worldY) * scale; }  // north up
    double width() const { return (maxX - minX) * scale; }
    double height() const { return (maxY - minY) * scale; }
};

// Every coordinate and size in the drawing is written to one decimal place.
std::string num(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Escapes the characters that would end a text or a double-quoted attribute. Tab and newline pass
// through, and other control bytes become spaces.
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

}  // namespace

std::string mapSvg(const Scenario& scenario, const std::vector<nlohmann::json>& events)
{
    // The bounds start inverted so the first included point sets all four; scale stays 1 until the
    // bounds are known.
    Frame f{1e9, -1e9, 1e9, -1e9, 1};
    auto include = [&f](double x, double y) {
        f.minX = std::min(f.minX, x - kMarginUnits);
        f.maxX = std::max(f.maxX, x + kMarginUnits);
        f.minY = std::min(f.minY, y - kMarginUnits);
        f.maxY = std::max(f.maxY, y + kMarginUnits);
    };
    for (const SiteTable& table : kSiteTables) {
        for (const Vec3& site : table.sites)
            include(site.x, site.y);
    }
    for (const Waypoint& waypoint : scenario.route)
        include(waypoint.position.x, waypoint.position.y);
    // The scale fits the x span to the fixed width: a span of 4000 units gives 0.25 px per unit,
    // and the height is the y span times that.
    f.scale = kWidthPx / (f.maxX - f.minX);
    // Pixels kept below the map for the legend rows.
    const double legendHeight = 70;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(f.width()) << "\" height=\""
        << num(f.height() + legendHeight) << "\" viewBox=\"0 0 " << num(f.width()) << " "
        << num(f.height() + legendHeight) << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#f4efe4\"/>\n";
    // The title falls back to the source when the scenario has no name.
    svg << "<text x=\"10\" y=\"20\" font-size=\"15\">" << escape(scenario.name.empty() ? scenario.source : scenario.name)
        << " (" << scenario.variantHours << " h variant)</text>\n";

    // Sites: the trigger circle to scale, and a dot that stays visible at this scale.
    for (const SiteTable& table : kSiteTables) {
        const SiteGroup group = table.group;
        const char* colour = kGroupColours[static_cast<std::size_t>(group)];
        svg << "<g fill=\"" << colour << "\" stroke=\"" << colour << "\">\n";
        for (std::size_t i = 0; i < table.sites.size(); ++i) {
            const Vec3& s = table.sites[i];
            // The trigger circle is drawn to scale but never under 1 px: 50 units at 0.25 px per
            // unit give 12.5 px.
            svg << "<circle cx=\"" << num(f.x(s.x)) << "\" cy=\"" << num(f.y(s.y)) << "\" r=\""
                << num(std::max(1.0, kTriggerRadius * f.scale)) << "\" fill-opacity=\"0.15\" stroke-width=\"0.8\">"
                << "<title>" << siteGroupName(group) << " " << i << "</title></circle>"
                << "<circle cx=\"" << num(f.x(s.x)) << "\" cy=\"" << num(f.y(s.y)) << "\" r=\"1.5\" stroke=\"none\"/>\n";
        }
        svg << "</g>\n";
    }

    // The route, start to end.
    svg << "<polyline fill=\"none\" stroke=\"#1f4e9c\" stroke-width=\"2\" stroke-dasharray=\"6 3\" points=\"";
    for (const Waypoint& waypoint : scenario.route)
        svg << num(f.x(waypoint.position.x)) << "," << num(f.y(waypoint.position.y)) << " ";
    svg << "\"/>\n";
    // The route must hold at least one waypoint, since its first one marks the start.
    const Vec3& start = scenario.route.front().position;
    svg << "<circle cx=\"" << num(f.x(start.x)) << "\" cy=\"" << num(f.y(start.y))
        << "\" r=\"4\" fill=\"#1f4e9c\"><title>start</title></circle>\n";

    // Ambushes: a ring around the site for each one that spawned there, numbered in order, and
    // one label per site naming its ambushes, so repeats at a site do not print over each other.
    int count = 0;
    std::vector<std::pair<std::pair<double, double>, std::string>> labels;  // site on the map, text
    for (const nlohmann::json& event : events) {
        // Only ambush events that carry a site are drawn; the site's first two values are its
        // world x and y.
        if (event.value("event", "") != "ambush" || !event.contains("site"))
            continue;
        ++count;
        const double x = f.x(event["site"][0].get<double>()), y = f.y(event["site"][1].get<double>());
        // Each ring is 3 px wider than the last, so repeated ambushes at one site nest: the first
        // is 10 px, the second 13.
        svg << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y) << "\" r=\"" << num(7 + 3 * count)
            << "\" fill=\"none\" stroke=\"#000\" stroke-width=\"1.5\"><title>ambush " << count << ": "
            << escape(event.value("group", "")) << " " << event.value("row", 0) << " at day " << event.value("day", 0)
            << " " << escape(event.value("clock", "")) << "</title></circle>\n";
        const auto site = std::make_pair(x, y);
        // Sites are matched by their exact pixel point, so ambushes at one site share a label such
        // as "ambush 2, 5".
        const auto label = std::find_if(labels.begin(), labels.end(), [&](const auto& l) { return l.first == site; });
        if (label == labels.end())
            labels.push_back({site, "ambush " + std::to_string(count)});
        else
            label->second += ", " + std::to_string(count);
    }
    // Labels sit 12 px right of and 8 px above their site. Their text holds only fixed words and
    // numbers, so it is not escaped.
    for (const auto& [site, text] : labels)
        svg << "<text x=\"" << num(site.first + 12) << "\" y=\"" << num(site.second - 8) << "\">" << text << "</text>\n";

    // Legend.
    const double legendY = f.height() + 25;
    double legendX = 10;
    for (const SiteTable& table : kSiteTables) {
        svg << "<circle cx=\"" << num(legendX + 5) << "\" cy=\"" << num(legendY - 4) << "\" r=\"5\" fill=\""
            << kGroupColours[static_cast<std::size_t>(table.group)] << "\"/><text x=\"" << num(legendX + 14)
            << "\" y=\"" << num(legendY) << "\">" << siteGroupName(table.group) << " (" << table.sites.size()
            << ")</text>\n";
        // Each group's entry takes a fixed 130 px, side by side.
        legendX += 130;
    }
    svg << "<text x=\"10\" y=\"" << num(legendY + 25)
        << "\">Circles: 50-unit trigger radius. Dashed line: the route. Black rings: ambushes.</text>\n";
    svg << "</svg>\n";
    return svg.str();
}
