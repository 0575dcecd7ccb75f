// The scenario reader's typed values, and the document parsed with duplicate keys refused.
#include "scenario_reader.h"

#include <cmath>
#include <set>
#include <vector>

#include "data/sites.h"
#include "site_names.h"
#include "format.h"

using nlohmann::json;

void Reader::fail(const std::string& field, const std::string& why) const
{
    // Every fault leaves by this throw, so a caller never gets a partly read value back.
    throw ScenarioError(source_ + ": " + field + ": " + why);
}

void Reader::onlyKeys(const json& object, const std::string& field, std::initializer_list<const char*> keys) const
{
    const std::set<std::string> allowed(keys.begin(), keys.end());
    // nlohmann::json keeps object members sorted by key, so when several keys are unknown the
    // alphabetically first is named, as parent.key.
    for (const auto& [key, value] : object.items()) {
        if (!allowed.contains(key))
            fail(join(field, key), "unknown field");
    }
}

const json& Reader::object(const json& value, const std::string& field) const
{
    if (!value.is_object())
        fail(field, "must be an object");
    return value;
}

double Reader::number(const json& value, const std::string& field) const
{
    if (!value.is_number())
        fail(field, "must be a number");
    // Integers and floats alike are read as double.
    const double result = value.get<double>();
    if (!std::isfinite(result))
        fail(field, "must be finite");
    return result;
}

double Reader::positive(const json& value, const std::string& field) const
{
    const double result = number(value, field);
    // Written as !(result > 0), so any value that is not greater than zero fails.
    if (!(result > 0))
        fail(field, "must be greater than 0");
    return result;
}

double Reader::nonNegative(const json& value, const std::string& field) const
{
    const double result = number(value, field);
    if (result < 0)
        fail(field, "must not be negative");
    return result;
}

std::string Reader::string(const json& value, const std::string& field) const
{
    if (!value.is_string())
        fail(field, "must be a string");
    return value.get<std::string>();
}

Vec3 Reader::point(const json& value, const std::string& field) const
{
    // Exactly three elements are required, and each coordinate's message names it by index, such
    // as pos[2].
    if (!value.is_array() || value.size() != 3)
        fail(field, "must be [x, y, z]");
    Vec3 p{};
    p.x = coordinate(value[0], field + "[0]");
    p.y = coordinate(value[1], field + "[1]");
    p.z = coordinate(value[2], field + "[2]");
    return p;
}

Vec3 Reader::place(const json& value, const std::string& field, std::string* label) const
{
    const bool hasPos = value.contains("pos");
    const bool hasSite = value.contains("site");
    // Giving both keys fails the same way as giving neither.
    if (hasPos == hasSite)
        fail(field, "needs exactly one of \"pos\" or \"site\"");
    if (hasPos) {
        // An offset is relative to a site, so it is refused beside a plain position.
        if (value.contains("offset"))
            fail(join(field, "offset"), "only goes with \"site\"");
        const Vec3 p = point(value["pos"], join(field, "pos"));
        *label = ::place(p);
        return p;
    }
    const std::string siteField = join(field, "site");
    const json& site = object(value["site"], siteField);
    onlyKeys(site, siteField, {"group", "row"});
    if (!site.contains("group"))
        fail(join(siteField, "group"), "missing");
    if (!site.contains("row"))
        fail(join(siteField, "row"), "missing");
    const std::string groupName = string(site["group"], join(siteField, "group"));
    const std::optional<SiteGroup> group = siteGroupByName(groupName);
    if (!group)
        fail(join(siteField, "group"), "unknown site group \"" + groupName + "\" (" + siteGroupNameList() + ")");
    const std::span<const Vec3> table = sitesOf(*group);
    const json& rowValue = site["row"];
    // row must be a JSON integer inside the group's table: with 12 rows that is 0 to 11, and 3.0
    // or -1 fail.
    if (!rowValue.is_number_integer() || rowValue.get<long long>() < 0 ||
        rowValue.get<long long>() >= static_cast<long long>(table.size()))
        fail(join(siteField, "row"), "must be a row of the " + std::string(siteGroupName(*group)) + " table, 0 to " +
                                         std::to_string(table.size() - 1));
    const auto row = static_cast<std::size_t>(rowValue.get<long long>());
    Vec3 p = table[row];
    *label = siteName(*group, row);
    if (value.contains("offset")) {
        const Vec3 offset = point(value["offset"], join(field, "offset"));
        // The offset is added to the site's position axis by axis, and the label gains " +" and
        // the offset.
        p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
        *label += " +" + ::place(offset);
    }
    return p;
}

double Reader::speed(const json& value, const std::string& field) const
{
    // Any string other than the two names is refused, and a number must be positive.
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        if (name == "walk")
            return kWalkSpeed;
        if (name == "ride")
            return kRideSpeed;
        fail(field, "must be \"walk\", \"ride\" or units per second");
    }
    return positive(value, field);
}

std::string Reader::join(const std::string& parent, const std::string& key)
{
    // join("route[1]", "pos") gives "route[1].pos"; join("", "seed") gives "seed".
    return parent.empty() ? key : parent + "." + key;
}

float Reader::coordinate(const json& value, const std::string& field) const
{
    const double v = number(value, field);
    // The bound is checked on the double, before it is narrowed to float.
    if (std::fabs(v) > 100000)
        fail(field, "lies outside the world (|value| > 100000)");
    return static_cast<float>(v);
}

namespace {

// Follows the parser through the document and refuses a key given twice in one object, naming
// the object by its path ("route[1]"). The parser itself would keep the last one silently.
class DuplicateKeyGuard {
public:
    explicit DuplicateKeyGuard(const Reader& in) : in_(in) {}

    // The parser calls this for each parse event, and returning true keeps every parsed value. A
    // duplicate key throws from inside the parse.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            // Each object or array opens a level, and an array's index starts at 0.
            open_.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
            break;
        case json::parse_event_t::key: {
            Level& level = open_.back();
            // The key is remembered for the path and checked against the keys of the same object
            // only, so the same key in a different object is allowed.
            level.key = parsed.get<std::string>();
            if (!level.keys.insert(level.key).second)
                in_.fail(pathToTop(), "duplicate key \"" + level.key + "\"");
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // A closed container is itself one element of any enclosing array, so after the pop
            // that array's index moves on.
            open_.pop_back();
            elementDone();
            break;
        case json::parse_event_t::value:
            elementDone();
            break;
        }
        return true;
    }

private:
    struct Level {
        bool array;
        std::size_t index;            // array: the element being read
        std::string key;              // object: the member being read
        std::set<std::string> keys;   // object: every key so far
    };

    void elementDone()
    {
        // Only arrays count elements; inside an object, the next key event overwrites key instead.
        if (!open_.empty() && open_.back().array)
            ++open_.back().index;
    }

    // The innermost open object, as the scenario's fields are named: "route[1]", "(top level)".
    std::string pathToTop() const
    {
        std::string path;
        // The innermost level, the object holding the duplicate, is left out because the path
        // names that object. For {"route": [{}, {"pos": 1, "pos": 2}]} the outer levels give
        // "route" and then "[1]", so the path is route[1].
        for (std::size_t i = 0; i + 1 < open_.size(); ++i)
            path = open_[i].array ? path + "[" + std::to_string(open_[i].index) + "]" : Reader::join(path, open_[i].key);
        return path.empty() ? "(top level)" : path;
    }

    const Reader& in_;
    std::vector<Level> open_;
};

}  // namespace

json parseDocument(const Reader& in, const std::string& text)
{
    try {
        // A duplicate surfaces as a ScenarioError thrown by the guard; only the parser's own
        // json::exception is caught below.
        return json::parse(text, DuplicateKeyGuard(in));
    } catch (const json::exception& error) {
        // A syntax error or a number too large for a double; the message carries the place.
        const std::string what = error.what();
        // nlohmann messages begin with a bracketed tag such as [json.exception.parse_error.101].
        // The tag is cut off, keeping the text from "parse error at line ..." onward.
        const std::size_t tag = what.find("] ");
        throw ScenarioError(in.source() + ": not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
}
