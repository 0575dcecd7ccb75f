// Reading a scenario file: the JSON parsed, every field read and checked, then the event plan
// (plan.h), before anything runs.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "scenario.h"

// Parses and checks a scenario; throws ScenarioError.
Scenario parseScenario(const std::string& text, const std::string& source);
// Reads the file, then parses it; an unreadable file is a ScenarioError too.
Scenario loadScenarioFile(const std::string& path);

// One more waypoint, or event, given as a scenario file gives one, read as the file's next
// route[N] or events[N] would be, and appended: for a driver that feeds the world as it plays.
// An event must not come before the last one. Throws ScenarioError.
void appendWaypoint(Scenario& scenario, const nlohmann::json& waypoint);
void appendEvent(Scenario& scenario, const nlohmann::json& event);

// The scenario built into the program, played when none is given.
extern const char* const kDefaultScenarioJson;
// The scenario format: every field, its unit and default, and an example (--help scenario).
extern const char* const kScenarioReference;
