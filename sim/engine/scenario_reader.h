// The scenario reader's tools: reading typed values out of the parsed document with errors that
// name the field, and the document parsed with duplicate keys refused.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

#include "scenario.h"

// Reads one scenario's values; every fault is a ScenarioError "<source>: <field>: <why>".
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    [[noreturn]] void fail(const std::string& field, const std::string& why) const;

    // Refuses a key of `object` that is not in `keys`.
    void onlyKeys(const nlohmann::json& object, const std::string& field, std::initializer_list<const char*> keys) const;
    const nlohmann::json& object(const nlohmann::json& value, const std::string& field) const;
    double number(const nlohmann::json& value, const std::string& field) const;
    double positive(const nlohmann::json& value, const std::string& field) const;
    double nonNegative(const nlohmann::json& value, const std::string& field) const;
    std::string string(const nlohmann::json& value, const std::string& field) const;
    // [x, y, z], each coordinate at most 100000 from 0.
    Vec3 point(const nlohmann::json& value, const std::string& field) const;
    // {"pos": [x, y, z]} or {"site": {"group": G, "row": R}, "offset": [dx, dy, dz]}; *label
    // names it for the timeline.
    Vec3 place(const nlohmann::json& value, const std::string& field, std::string* label) const;
    // "walk", "ride" or units per second.
    double speed(const nlohmann::json& value, const std::string& field) const;

    // "route[1].pos" from "route[1]" and "pos"; a top-level key stands alone.
    static std::string join(const std::string& parent, const std::string& key);

private:
    float coordinate(const nlohmann::json& value, const std::string& field) const;

    std::string source_;
};

// The document, with a key given twice in one object refused as the parser would keep the last.
nlohmann::json parseDocument(const Reader& in, const std::string& text);
