// The map for --map: the plug-in's sites by group with their trigger circles, the scenario's
// route and where ambushes spawned, as an SVG drawing with north up.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scenario.h"

// What a map is drawn for.
enum class MapUse {
    // --map: the whole run at once, with a title above and a legend and a scale bar below.
    Picture,
    // The replay page's map: the map area alone. What marks an event (a marker, an ambush ring,
    // an ambush's number in its site's label) carries the event's index in data-event, for the
    // page to show from that event on; each label is placed by a translate to its site, for the
    // page to keep beside the site at any zoom. The page has its own legend and scale bar.
    Replay,
    // A live ride's map: the map area of the whole map, only the sites' trigger circles, each
    // named in data-site, for a page that shows the part around the player as he rides and draws
    // the rest at its own size.
    Live,
};

// The map drawn from the scenario and the logged events, as SVG text.
std::string mapSvg(const Scenario& scenario, const std::vector<nlohmann::json>& events, MapUse use = MapUse::Picture);

// The legend of the replay page's map: one HTML list item per kind of thing the map draws, each
// with its symbol as the map draws it.
std::string replayMapLegend();

// Where the map puts a world point: x = (worldX - minX) * scale, y = top + (maxY - worldY) * scale,
// in the SVG's pixels.
struct MapTransform {
    double minX, maxY, scale, top;
};
// The transform of the map that mapSvg draws for the same scenario, events and use.
MapTransform mapTransform(const Scenario& scenario, const std::vector<nlohmann::json>& events,
                          MapUse use = MapUse::Picture);
