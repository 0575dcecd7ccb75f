// The map for --map: the plug-in's sites by group with their trigger circles, the scenario's
// route and where ambushes spawned, as an SVG drawing with north up.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario.h"

// Draws the map from the scenario and the logged events; false if the file cannot be written.
bool writeMapSvg(const std::string& path, const Scenario& scenario, const std::vector<nlohmann::json>& events);
