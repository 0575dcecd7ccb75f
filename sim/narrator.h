// The event narrator: what the timeline and the JSON log say the plug-in did, read off the
// natives it calls. An ambush is a run of createPed calls at a site; a sequence of player lines
// is an approach, a victory or a departure by what happened just before it; the scan coming back
// after an ambush is a cooldown reset, or the player's death.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/names.h"
#include "site_names.h"
#include "timeline.h"
#include "world.h"

// An ambush as the host reads it off the createPed calls, and what followed.
struct Ambush {
    std::optional<SiteRef> site;  // none if the peds appeared away from every site
    std::string model;
    std::size_t members = 0;
    long long clockMinutes = 0;   // in-game minutes since day 1 0:00 when it spawned
    Stamp start;
    std::optional<Stamp> victory;     // when its victory lines began
    std::optional<Stamp> lastDeleted; // when the last of its members was deleted
    bool endedByDeath = false;        // its members were removed because the player died
    int bodiesCleared = 0, stragglersRemoved = 0;
    int approachLines = 0, victoryLines = 0, departureLines = 0;
};

class Narrator {
public:
    Narrator(World& world, Timeline& timeline, const hostkit::NameBook& names);

    void emit(const std::string& kind, nlohmann::json fields, const std::string& line);

    // The plug-in created `ped`, already in the world.
    void onCreatePed(SimPed& ped);
    // The plug-in deleted `ped`, already out of the world.
    void onDeletePed(const SimPed& ped);
    void onSpeech(std::uint32_t speaker, const std::string& line, std::uint32_t variation);
    // The plug-in measured a distance to `point`.
    void onDistanceTo(const Vec3& point);
    void onWait(unsigned long milliseconds);
    // The world has stepped a frame; the script has not yet run in it.
    void afterWorldStep();
    // The frame is over: for each site the player is in reach of where no ambush spawned, says
    // why, once for as long as the reason holds.
    void explainQuietSites();
    // Reports the member whose set-up is under way.
    void flushMember();

    const std::vector<Ambush>& ambushes() const { return ambushes_; }
    long long playerLines() const { return playerLines_; }
    long long memberLines() const { return memberLines_; }
    long long deleted() const { return deleted_; }

private:
    enum class Sequence { None, Call, Approach, Victory, Departure };
    // After a spawn the scan stops until the cooldown resets or the player dies; the host sees
    // the scan come back as distance calls to site points.
    enum class ScanPhase { Scanning, SpawnTick, Blocked };

    static const char* sequenceName(Sequence sequence);
    // Why the site in reach spawns nothing now, as {code, text}; an empty code when no reason
    // is known (the plug-in may not have ticked yet).
    std::pair<std::string, std::string> whyQuiet(std::size_t site) const;
    void countLine(int ambush);
    std::string nameOf(std::uint32_t hash) const;
    long long clockMinutesTotal() const;
    std::string groupOfAmbush(int index) const;
    void onScanResumed();

    World& world_;
    Timeline& timeline_;
    const hostkit::NameBook& names_;
    struct PointHash {
        std::size_t operator()(const std::array<std::uint32_t, 3>& bits) const noexcept;
    };
    std::unordered_set<std::array<std::uint32_t, 3>, PointHash> sitePoints_;  // every site, by its bits

    std::vector<Ambush> ambushes_;
    bool ambushOpen_ = false;          // createPeds of this tick join the last ambush
    std::uint32_t pendingMember_ = 0;  // created, reported once its set-up is done
    bool memberSetupOpen_ = false;     // a member was created and no line said since
    Sequence sequence_ = Sequence::None;
    bool waitedSinceLine_ = false;     // lines of one sequence have a wait between them
    int bodyClearedAmbush_ = -2;       // the ambush of the body cleared since the last break; -2 none
    ScanPhase scanPhase_ = ScanPhase::Scanning;
    bool diedSinceSpawn_ = false;
    int ambushOfSequence_ = -1;        // whose lines the sequence under way is

    // Every site in scan order, what the player's reach of each has been told, and the sites
    // ambushed since the last cooldown reset.
    struct SiteEntry {
        SiteGroup group;
        std::size_t row;
        Vec3 point;
    };
    std::vector<SiteEntry> sites_;
    std::vector<std::string> toldWhy_;
    std::unordered_set<std::array<std::uint32_t, 3>, PointHash> triggered_;

    long long playerLines_ = 0;
    long long memberLines_ = 0;
    long long deleted_ = 0;
};
