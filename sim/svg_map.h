// The map for --map: the plug-in's sites by group with their trigger circles, the scenario's
// route and where ambushes spawned, as an SVG drawing with north up.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario.h"

// The map drawn from the scenario and the logged events, as SVG text.
std::string mapSvg(const Scenario& scenario, const std::vector<nlohmann::json>& events);
