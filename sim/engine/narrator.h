// The event narrator: what the timeline and the JSON log say the plug-in did, read off the
// natives it calls and what they answered, never off the world alone. An ambush is a run of
// createPed calls at a site; a sequence of player lines is an approach, a victory or a departure
// by what happened just before it. What the plug-in knows is kept from its answers: the hold and
// the player's death as its last tick saw them, the ambush that blocks its scan, the sites it has
// triggered, and its cooldown count from the clock readings it made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "cooldown_count.h"
#include "hookkit/names.h"
#include "site_lookup.h"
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
    // `cooldownMinutes`: the variant's, at which the plug-in's count runs out.
    Narrator(World& world, Timeline& timeline, const hookkit::NameBook& names, int cooldownMinutes);

    void emit(const std::string& kind, nlohmann::json fields, const std::string& line);

    // The plug-in created `ped`, already in the world.
    void onCreatePed(SimPed& ped);
    // The plug-in deleted `ped`, already out of the world.
    void onDeletePed(const SimPed& ped);
    void onSpeech(std::uint32_t speaker, const std::string& line, std::uint32_t variation);
    // The plug-in measured a distance to the point `at` gives. Inline, and the point only worked
    // out when needed: the scan measures to every site each tick, and only the first scan after a
    // death has anything to tell.
    template <class Point>
    void onDistanceTo(Point at)
    {
        if (stoppedByDeath_) [[unlikely]]
            tellScanResumed(at());
    }
    void onWait(unsigned long milliseconds);
    // What the plug-in was told: the hold test that begins each tick, the player's death, and
    // the two halves of a clock reading.
    void onHoldAnswer(bool onHold);
    void onPlayerDeadAnswer(bool dead);
    void onClockHoursAnswer(int hour);
    void onClockMinutesAnswer(int minute);
    // The plug-in looked at one of its members (isPedDead, getEntityModel): whatever sequence
    // follows, it does not follow a body's clearing directly.
    void onMemberLookedAt();
    // The frame is over: for each site the player is in reach of where no ambush spawned, says
    // why, once for as long as the reason holds. The frames, most of them, where no site is in
    // reach, as the finder tells without measuring, and no told reason is to forget, end here.
    void explainQuietSites()
    {
        if (!timeline_.active())
            return;
        const Vec3 player = world_.player();
        if (told_.empty() && reach_.noneInReach(player))
            return;
        explainQuietSitesNear(player);
    }
    // Reports the member whose set-up is under way.
    void flushMember();

    const std::vector<Ambush>& ambushes() const { return ambushes_; }
    long long playerLines() const { return playerLines_; }
    long long memberLines() const { return memberLines_; }
    // The player's lines said as members appear, counted among playerLines().
    long long spawnLines() const { return spawnLines_; }
    long long deleted() const { return deleted_; }

private:
    // Call: the player's line as a member appears (the kit gives the spawn line to the player).
    enum class Sequence { None, Call, Approach, Victory, Departure };

    // Why a site in reach spawns nothing now; None when no reason is known (the plug-in may not
    // have ticked yet).
    enum class Quiet : std::uint8_t { None, Hold, Dead, Active, Triggered, EarlierSite };
    struct QuietReason {
        Quiet why = Quiet::None;
        std::size_t earlier = 0;  // EarlierSite: the site in reach that comes first in its table
    };

    static const char* sequenceName(Sequence sequence);
    // Why `site`, in reach with the sites reach_ found, spawns nothing now. Cheap: it runs every
    // frame a site is in reach, and only a changed reason is told.
    QuietReason whyQuiet(std::size_t site) const;
    // The reason's code and text, as the no-ambush event gives them.
    std::pair<const char*, std::string> describe(const QuietReason& reason) const;
    void explainQuietSitesNear(const Vec3& player);
    void countLine(int ambush);
    std::string nameOf(std::uint32_t hash) const;
    long long clockMinutesTotal() const;
    std::string groupOfAmbush(int index) const;
    void onCooldownReset();
    // A distance measured while the death purge stopped the scan: a site's is the scan back.
    void tellScanResumed(const Vec3& point);

    World& world_;
    Timeline& timeline_;
    const hookkit::NameBook& names_;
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
    int ambushOfSequence_ = -1;        // whose lines the sequence under way is

    // The plug-in's side, as its answers tell it.
    int cooldownMinutes_;
    bool sawHold_ = false;         // its last tick found the game on hold
    bool sawDead_ = false;         // its last death test found the player dead
    bool tickSawDead_ = false;     // ... in the tick under way: what it deletes now is the purge
    bool spawnClockDue_ = false;   // members created; the clock reading that ends the spawn is next
    bool active_ = false;          // its ambush blocks the scan
    bool stoppedByDeath_ = false;  // the death purge ended the block; the scan has not come back yet
    int clockHour_ = 0;            // the first half of a clock reading
    CooldownCount cooldown_;       // its cooldown count: from the spawn's reading to the cooldown

    // Every site in scan order, what the player's reach of each has been told, and the sites
    // the plug-in has triggered since its last cooldown reset.
    struct SiteEntry {
        SiteGroup group;
        std::size_t row;
        Vec3 point;
    };
    std::vector<SiteEntry> sites_;
    std::vector<Quiet> toldWhy_;
    std::vector<std::size_t> told_;  // the sites whose toldWhy_ is not None
    std::unordered_set<std::array<std::uint32_t, 3>, PointHash> triggered_;
    SitesInReach reach_;

    long long playerLines_ = 0;
    long long memberLines_ = 0;
    long long spawnLines_ = 0;
    long long deleted_ = 0;
};
