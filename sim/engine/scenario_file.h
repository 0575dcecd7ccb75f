// Reading a scenario file: the JSON parsed, every field read and checked, then the event plan
// (plan.h), before anything runs.
#pragma once

#include <string>

#include "scenario.h"

// Parses and checks a scenario; throws ScenarioError.
Scenario parseScenario(const std::string& text, const std::string& source);
// Reads the file, then parses it; an unreadable file is a ScenarioError too.
Scenario loadScenarioFile(const std::string& path);

// The scenario built into the program, played when none is given.
extern const char* const kDefaultScenarioJson;
// The scenario format: every field, its unit and default, and an example (--help scenario).
extern const char* const kScenarioReference;
