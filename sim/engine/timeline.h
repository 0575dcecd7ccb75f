// The simulation's event log: one readable line per event on a text stream, and the same
// events as JSON objects for --json.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/types.h"
#include "game_time.h"

class Timeline {
public:
    // `text` receives one line per event; nullptr keeps it quiet. Without `keepEvents` the
    // events are not stored, for runs too long to hold them.
    explicit Timeline(std::FILE* text, bool keepEvents = true) : text_(text), keepEvents_(keepEvents) {}

    // Logs an event of `kind`; `fields` add to the JSON object, `line` is the readable form.
    void emit(const Stamp& stamp, const std::string& kind, nlohmann::json fields, const std::string& line);
    // A line of text with no event behind it (headings, the summary).
    void note(const std::string& line) const;
    // The heading of the text's columns.
    void header() const;
    // Anything is written or kept; a silent timeline lets callers skip work no one will see.
    bool active() const { return text_ != nullptr || keepEvents_; }

    const std::vector<nlohmann::json>& events() const { return events_; }
    // The readable line of each kept event, in the same order.
    const std::vector<std::string>& lines() const { return lines_; }
    // Every event as one JSON object per line. Positions ("pos", "site") are written as the
    // shortest decimals that read back as the same floats: 1638.147, not the float's exact
    // 1638.14697265625.
    std::string jsonLines() const;

private:
    std::FILE* text_;
    bool keepEvents_;
    std::vector<nlohmann::json> events_;
    std::vector<std::string> lines_;
};

// An event with its positions ("pos", "site", at any depth) as the shortest decimals that read
// back as the same floats, as the event log writes them.
nlohmann::json shortPositions(const nlohmann::json& event);

// A point as a JSON array [x, y, z], each the float's exact value; the log writes them shorter
// (jsonLines).
inline nlohmann::json point(const Vec3& p) { return {p.x, p.y, p.z}; }
