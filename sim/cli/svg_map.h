// The map for --map: the plug-in's sites by group with their trigger circles, the scenario's
// route and where ambushes spawned, as an SVG drawing with north up.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scenario.h"

// The map drawn from the scenario and the logged events, as SVG text.
std::string mapSvg(const Scenario& scenario, const std::vector<nlohmann::json>& events);

// Where the map puts a world point: x = (worldX - minX) * scale, y = top + (maxY - worldY) * scale,
// in the SVG's pixels.
struct MapTransform {
    double minX, maxY, scale, top;
};
// The transform of the map that mapSvg draws for the same scenario and events.
MapTransform mapTransform(const Scenario& scenario, const std::vector<nlohmann::json>& events);
