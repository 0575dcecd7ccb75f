// The transcript line of a native, its name and its slots decoded by kind as the tests read
// them (e.g. createPed(#g_m_m_uniduster_01, -855.478, 1404.56, 230.655, 0, 1, 1, 0, 0)), and
// its answer as a trace shows it.
//
// Portable C++ with no dependencies beyond the kit.
#pragma once

#include <string>

#include "names.h"
#include "protocol.h"

namespace hookkit {

// A float as the shortest decimal that reads back to it, always with a point ("1.0", "-2.5").
std::string formatFloat(float value);

// One line for the call. Hashes the book knows show as #name, handles as numbers, floats as
// formatFloat, names in quotes, a handle pointer as &handle, a speech request as "line"/variation.
// An unknown native shows as "unknown native 0x...".
std::string formatCall(const Call& call, const NameBook& names);

// The answer to a known native as the call's result reads it, " -> value" (" -> (x, y, z)" for a
// position, integers signed, floats as formatFloat), or "" for a native whose result is unread.
std::string formatAnswer(const Call& call, const Answer& answer);

}  // namespace hookkit
