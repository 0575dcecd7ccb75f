// Reading the plug-in's events off its natives.
#include "narrator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>

#include "data/sites.h"
#include "format.h"
#include "hookkit/geometry.h"
#include "site_names.h"

namespace {

constexpr float kSiteMatchRadius = 10.0f;  // a created ped this close to a site belongs to it
constexpr std::size_t kMembersPerAmbush = 5;
constexpr int kMinutesPerDay = CooldownCount::kMinutesPerDay;

std::array<std::uint32_t, 3> bitsOf(const Vec3& p)
{
    return {std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z)};
}

}  // namespace

// Spreads x and y by multiplying each with its own large constant and XORs z in unchanged; equal
// keys always hash alike, which is all the unordered sets need.
std::size_t Narrator::PointHash::operator()(const std::array<std::uint32_t, 3>& p) const noexcept
{
    return (std::size_t{p[0]} * 1000003u) ^ (std::size_t{p[1]} * 998244353u) ^ p[2];
}

// Flattens every group's table into sites_ in table order, so a lower index always means an
// earlier row; whyQuiet depends on that order. toldWhy_ gets one slot per site, and cycle_ starts
// with a default entry so noteCycle always has a last change to compare with.
Narrator::Narrator(const World& world, Timeline& timeline, int cooldownMinutes)
    : world_(world), timeline_(timeline), cooldownMinutes_(cooldownMinutes)
{
    for (const SiteGroupRow& table : kSiteGroups) {
        for (std::size_t row = 0; row < table.sites.size(); ++row) {
            sitePoints_.insert(bitsOf(table.sites[row]));
            sites_.push_back({table.group, row, table.sites[row]});
        }
    }
    toldWhy_.resize(sites_.size());
    cycle_.push_back({});
}

// Call lines are written as "spawn"; None gives an empty name.
const char* Narrator::sequenceName(Sequence s)
{
    switch (s) {
    case Sequence::Call: return "spawn";
    case Sequence::Approach: return "approach";
    case Sequence::Victory: return "victory";
    case Sequence::Departure: return "departure";
    case Sequence::None: break;
    }
    return "";
}

// Every fact is stamped with the world's current time; onSleep goes to the timeline directly so it
// can use the time from before the sleep.
void Narrator::emit(const std::string& kind, nlohmann::json fields, const std::string& line)
{
    timeline_.emit(world_.stamp(), kind, std::move(fields), line);
}

// Falls back to the hash in decimal when the name table has no entry, so an unknown model or
// weapon still prints something.
std::string Narrator::nameOf(std::uint32_t hash) const
{
    const std::string name = world_.names().nameOf(hash);
    return name.empty() ? std::to_string(hash) : name;
}

// Counts from day 1 00:00 as zero: day 2 03:15 gives kMinutesPerDay + 195.
long long Narrator::clockMinutesTotal() const
{
    const Stamp s = world_.stamp();
    return (static_cast<long long>(s.day) - 1) * kMinutesPerDay + s.hour * 60 + s.minute;
}

// "unknown" covers -1 (no ambush), any index past the list, and an ambush that spawned away from
// every site.
std::string Narrator::groupOfAmbush(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= ambushes_.size() || !ambushes_[index].site)
        return "unknown";
    return siteGroupName(ambushes_[index].site->group);
}

// Reports the member recorded by onPedCreated only at the next creation, removal, speech or wait,
// so its weapon, blip and group are read as they stand by then. pendingMember_ is cleared before
// the lookup, so a ped already gone is dropped rather than retried.
void Narrator::flushMember()
{
    if (pendingMember_ == 0)
        return;
    const SimPed* ped = world_.findPed(pendingMember_);
    pendingMember_ = 0;
    if (ped == nullptr)
        return;
    std::string kit = nameOf(ped->model) + ", " + nameOf(ped->relationshipGroup) + ", blip " + nameOf(ped->blipStyle);
    kit += ped->weapon != 0 ? ", " + nameOf(ped->weapon) + " with " + std::to_string(ped->ammoCount) + " " +
                                  nameOf(ped->ammoType)
                            : ", unarmed";
    nlohmann::json fields = {
        {"ped", ped->handle}, {"ambush", ambushOf(ped->handle)}, {"model", nameOf(ped->model)}, {"pos", point(ped->position)},
        {"relationshipGroup", nameOf(ped->relationshipGroup)}, {"blip", nameOf(ped->blipStyle)},
        {"weapon", ped->weapon != 0 ? nameOf(ped->weapon) : ""}, {"ammo", ped->ammoCount}};
    emit("created", std::move(fields), "  member " + std::to_string(ped->handle) + " created at " + place(ped->position) + ": " + kit);
}

// Any creation ends the player's current line sequence. A ped joins the open ambush only if it
// matches the same site (two siteless peds count as the same) and that ambush has fewer than
// kMembersPerAmbush members; otherwise a new ambush starts. For example, six peds created at one
// site with no zero wait between them become ambush #1 with five members and ambush #2 with one.
void Narrator::onPedCreated(const World&, const SimPed& ped)
{
    flushMember();
    sequence_ = Sequence::None;
    const Vec3 at = ped.position;
    const SiteRef nearest = nearestSite(at);
    std::optional<SiteRef> site;
    if (nearest.distance <= kSiteMatchRadius)
        site = nearest;
    const bool sameSite = !ambushes_.empty() && ambushes_.back().site.has_value() == site.has_value() &&
                          (!site || (ambushes_.back().site->group == site->group && ambushes_.back().site->row == site->row));
    if (!ambushOpen_ || !sameSite || ambushes_.back().members >= kMembersPerAmbush) {
        Ambush ambush;
        ambush.site = site;
        ambush.model = nameOf(ped.model);
        ambush.clockMinutes = clockMinutesTotal();
        ambush.start = world_.stamp();
        ambushes_.push_back(ambush);
        ambushOpen_ = true;
        // The next clock-minutes answer then starts the cooldown instead of reading it.
        spawnClockDue_ = true;
        // Called after the ambush is pushed and spawnClockDue_ is set, so the cycle records it as
        // active.
        noteCycle();
        nlohmann::json fields = {{"ambush", ambushes_.size() - 1}, {"model", ambush.model}};
        std::string line = "AMBUSH #" + std::to_string(ambushes_.size()) + " spawned: ";
        if (site) {
            fields["group"] = siteGroupName(site->group);
            fields["row"] = site->row;
            fields["site"] = point(site->site);
            line += std::string(siteGroupName(site->group)) + " site " + std::to_string(site->row) + " at " + place(site->site);
        } else {
            fields["group"] = nullptr;
            line += "away from every site, near " + place(at);
        }
        emit("ambush", std::move(fields), line + ", model " + ambush.model);
    }
    ambushOfPed_.push_back(static_cast<int>(ambushes_.size() - 1));
    ++ambushes_.back().members;
    ++ambushes_.back().inWorld;
    // The created line waits for flushMember; see there.
    pendingMember_ = ped.handle;
    // While this is open, the player's next line counts as a spawn call, not as an approach.
    memberSetupOpen_ = true;
}

// The pending member is flushed first so that its created line comes before its deleted line. The
// reason is chosen in order: the player seen dead on the last tick, then a dead body cleared, then
// a live straggler.
void Narrator::onPedRemoved(const World&, const SimPed& ped)
{
    if (ped.handle == pendingMember_)
        flushMember();
    ++deleted_;
    sequence_ = Sequence::None;
    const int ambushOfPed = ambushOf(ped.handle);
    if (ambushOfPed >= 0) {
        Ambush& ambush = ambushes_[static_cast<std::size_t>(ambushOfPed)];
        --ambush.inWorld;
        ambush.lastDeleted = world_.stamp();
        // Once true, endedByDeath stays true for the ambush.
        ambush.endedByDeath = ambush.endedByDeath || tickSawDead_;
    }
    const double away = hookkit::distance(world_.player(), ped.position);
    const std::string who = std::to_string(ped.handle);
    std::string reason, line;
    if (tickSawDead_) {
        reason = "player-dead";
        line = "member " + who + " removed: the player is dead";
    } else if (ped.dead) {
        reason = "body-cleared";
        // Distance rounded to one decimal: 12.345 becomes 123.45, then 123, then 12.3.
        line = "body of member " + who + " cleared, " + formatNumber(std::round(away * 10) / 10) + " from the player";
        // May be -1 for a body that belongs to no ambush; anything but -2 makes the player's next
        // new sequence a departure.
        bodyClearedAmbush_ = ambushOfPed;
        if (ambushOfPed >= 0)
            ++ambushes_[static_cast<std::size_t>(ambushOfPed)].bodiesCleared;
    } else {
        reason = "straggler";
        if (ambushOfPed >= 0)
            ++ambushes_[static_cast<std::size_t>(ambushOfPed)].stragglersRemoved;
        line = "straggler " + who + " despawned, " + formatNumber(std::round(away * 10) / 10) + " from the player";
    }
    emit("deleted", {{"ped", ped.handle}, {"reason", reason}, {"alive", !ped.dead}, {"distance", std::round(away * 10) / 10},
          {"pos", point(ped.position)}},
         line);
}

// Member lines are only counted and close the setup window. A player line during setup is a call.
// Otherwise a fresh sequence is classified when none is under way, the last one was a call, or no
// timed wait has come since the previous player line; a line that follows a timed wait continues
// the current sequence.
void Narrator::onSpeech(const World&, std::uint32_t speaker, const char* lineName, std::uint32_t variation)
{
    flushMember();
    if (speaker != World::kPlayerPed) {
        ++memberLines_;
        memberSetupOpen_ = false;
        emit("speech", {{"speaker", speaker}, {"line", lineName}, {"variation", variation}, {"sequence", "member"}},
             "  [member] member " + std::to_string(speaker) + " says " + std::string(lineName) + " (variation " +
                 std::to_string(variation) + ")");
        return;
    }
    ++playerLines_;
    if (memberSetupOpen_) {
        sequence_ = Sequence::Call;
        ++spawnLines_;
    } else if (sequence_ == Sequence::None || sequence_ == Sequence::Call || !waitedSinceLine_) {
        // A new sequence: what just happened tells which one it is.
        int ambushOfLines = ambushes_.empty() ? -1 : static_cast<int>(ambushes_.size() - 1);
        // Victory needs at least one ped in the world and all of them dead; it is credited to the
        // ambush of the first ped that pedsInWorld lists.
        bool anyOwned = false, allDead = true;
        int oldestOwned = -1;
        for (const std::uint32_t handle : world_.pedsInWorld()) {
            const SimPed& ped = *world_.findPed(handle);
            if (!anyOwned)
                oldestOwned = ambushOf(ped.handle);
            anyOwned = true;
            allDead = allDead && ped.dead;
        }
        // -2 means no body was cleared since the last player line; -1 is a cleared body that
        // belongs to no ambush.
        if (bodyClearedAmbush_ != -2) {
            sequence_ = Sequence::Departure;
            ambushOfLines = bodyClearedAmbush_;
        } else if (anyOwned && allDead) {
            sequence_ = Sequence::Victory;
            ambushOfLines = oldestOwned;
        } else {
            sequence_ = Sequence::Approach;
        }
        ambushOfSequence_ = ambushOfLines;
        if (sequence_ == Sequence::Victory && ambushOfLines >= 0)
            ambushes_[static_cast<std::size_t>(ambushOfLines)].victory = world_.stamp();
        const std::string group = groupOfAmbush(ambushOfLines);
        static const std::map<Sequence, std::string> kHeadings = {
            {Sequence::Approach, "player calls out at the camp: approach lines"},
            {Sequence::Victory, "VICTORY: every member dead, victory lines"},
            {Sequence::Departure, "riding away: departure lines"},
        };
        emit(sequenceName(sequence_), {{"group", group}, {"ambush", ambushOfLines}},
             kHeadings.at(sequence_) + " (" + group + ")");
    }
    // These resets run after every player line, so a cleared body or the setup window affects only
    // one classification.
    memberSetupOpen_ = false;
    bodyClearedAmbush_ = -2;
    waitedSinceLine_ = false;
    // Call lines are tallied in spawnLines_, not in the ambush's own counts.
    if (sequence_ != Sequence::Call)
        countLine(ambushOfSequence_);
    emit("speech", {{"speaker", "player"}, {"line", lineName}, {"variation", variation}, {"sequence", sequenceName(sequence_)}},
         "  [" + std::string(sequenceName(sequence_)) + "] player says " + std::string(lineName) + " (variation " +
             std::to_string(variation) + ")");
    // A call lasts one line; with memberSetupOpen_ now closed, the next player line is classified
    // afresh.
    if (sequence_ == Sequence::Call)
        sequence_ = Sequence::None;
}

// Only a measurement to a point bit-identical to a site point means the scan is running again.
void Narrator::tellScanResumed(const Vec3& point)
{
    // Only the scan measures to site points.
    if (sitePoints_.contains(bitsOf(point))) {
        stoppedByDeath_ = false;
        emit("scan-resumed", {{"after", "player-death"}}, "sites scanned again after the player's death");
    }
}


// Death while an ambush is active ends it, since the members are removed, and records the change
// in cycle_.
void Narrator::onPlayerDeadAnswer(bool dead)
{
    sawDead_ = dead;
    tickSawDead_ = dead;
    // The plug-in removes its members and stops blocking the scan.
    if (dead && active_) {
        active_ = false;
        stoppedByDeath_ = true;
        noteCycle();
    }
}


void Narrator::onClockMinutesAnswer(int minute)
{
    // The double modulo keeps the reading in [0, kMinutesPerDay) even when the sum is negative,
    // because C++ % keeps the sign of the dividend: a sum of -30 gives kMinutesPerDay - 30.
    const int reading = ((clockHour_ * 60 + minute) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    if (spawnClockDue_) {
        // The reading after the members: the ambush now blocks the scan and its count starts.
        spawnClockDue_ = false;
        active_ = true;
        if (!ambushes_.empty() && ambushes_.back().site)
            triggered_.insert(bitsOf(ambushes_.back().site->site));
        cooldown_.start(reading);
        countStart_ = world_.clockMinutes();
        return;
    }
    if (cooldown_.read(reading, cooldownMinutes_))
        onCooldownReset();
}

// Every site becomes live again and the ambush stops being active; the minutes are counted from
// the last ambush's spawn, or 0 when there has been none.
void Narrator::onCooldownReset()
{
    active_ = false;
    triggered_.clear();
    noteCycle();
    const long long since = ambushes_.empty() ? 0 : clockMinutesTotal() - ambushes_.back().clockMinutes;
    emit("cooldown-reset", {{"minutesSinceAmbush", since}},
         "COOLDOWN RESET: every site live again, " + std::to_string(since) + " in-game minutes after the last ambush");
}

// A timed wait only marks a gap between lines. A zero wait ends the line sequence, forgets a
// cleared body and closes the ambush, so the next created ped always starts a new one.
void Narrator::onWait(unsigned long milliseconds)
{
    flushMember();
    if (milliseconds != 0) {
        waitedSinceLine_ = true;
        return;
    }
    sequence_ = Sequence::None;
    bodyClearedAmbush_ = -2;
    ambushOpen_ = false;
}

// Ignores -1 and any index past the list; None and Call lines count toward no ambush.
void Narrator::countLine(int ambush)
{
    if (ambush < 0 || static_cast<std::size_t>(ambush) >= ambushes_.size())
        return;
    Ambush& counted = ambushes_[static_cast<std::size_t>(ambush)];
    switch (sequence_) {
    case Sequence::Approach: ++counted.approachLines; break;
    case Sequence::Victory: ++counted.victoryLines; break;
    case Sequence::Departure: ++counted.departureLines; break;
    default: break;
    }
}

// Returns the first reason that applies. Active is returned only when an ambush exists, which
// describe relies on when it reads ambushes_.back().
Narrator::QuietReason Narrator::whyQuiet(std::size_t index) const
{
    // In the order the plug-in's tick tests them, as its last tick saw them.
    if (sawHold_)
        return {Quiet::Hold};
    if (sawDead_)
        return {Quiet::Dead};
    if (active_ && !ambushes_.empty())
        return {Quiet::Active};
    const SiteEntry& site = sites_[index];
    if (triggered_.contains(bitsOf(site.point)))
        return {Quiet::Triggered};
    // Within a group only the first site in reach, in table order, is looked at.
    for (const std::size_t earlier : reach_.found()) {
        if (earlier >= index)
            break;
        if (sites_[earlier].group == site.group)
            return {Quiet::EarlierSite, earlier};
    }
    return {};
}

// The first string is the reason code written into the no-ambush fact, and the second is its
// wording.
std::pair<const char*, std::string> Narrator::describe(const QuietReason& reason) const
{
    switch (reason.why) {
    case Quiet::Hold: return {"hold", "the game is on hold, and the plug-in does nothing meanwhile"};
    case Quiet::Dead: return {"dead", "the player is dead; the sites are scanned again once the player is back"};
    case Quiet::Active: {
        const Ambush& last = ambushes_.back();
        const std::string where = last.site ? siteName(last.site->group, last.site->row) : "away from the sites";
        return {"active", "ambush #" + std::to_string(ambushes_.size()) + " (" + where + ") is active since " +
                              formatClock(last.start) +
                              "; no site triggers until the cooldown has run out or the player dies"};
    }
    case Quiet::Triggered: return {"triggered", "it has triggered this cycle; it is live again after the cooldown"};
    case Quiet::EarlierSite: {
        const SiteEntry& other = sites_[reason.earlier];
        return {"earlier-site",
                siteName(other.group, other.row) + " comes before it in its table and is in reach too; only the first counts"};
    }
    case Quiet::None: break;
    }
    return {"", ""};
}

// First forgets every told site that has left reach and resets its toldWhy_, so coming back into
// reach tells the reason again. The binary search requires inReach to be sorted. A reason is
// emitted only when it differs from the one already told for that site.
void Narrator::explainQuietSitesNear(const Vec3& player)
{
    const std::vector<std::size_t>& inReach = reach_.find(player);
    // A reason is told once for as long as it holds and the site stays in reach.
    if (!told_.empty()) {
        std::erase_if(told_, [this, &inReach](std::size_t site) {
            if (std::binary_search(inReach.begin(), inReach.end(), site))
                return false;
            toldWhy_[site] = Quiet::None;
            return true;
        });
    }
    if (inReach.empty())
        return;
    // The site the latest ambush spawned at is no mystery while its members are about.
    const int latest = static_cast<int>(ambushes_.size()) - 1;
    const bool ambushUnderWay =
        (active_ || spawnClockDue_) && latest >= 0 && ambushes_.back().site && ambushes_.back().inWorld > 0;
    // The pointer into ambushes_ stays valid through the loop, because emitting adds nothing to
    // ambushes_.
    const SiteRef* ambushSite = ambushUnderWay ? &*ambushes_.back().site : nullptr;
    for (const std::size_t i : inReach) {
        if (ambushSite != nullptr && ambushSite->group == sites_[i].group && ambushSite->row == sites_[i].row)
            continue;
        const QuietReason reason = whyQuiet(i);
        if (reason.why == Quiet::None || reason.why == toldWhy_[i])
            continue;
        // told_ holds only sites with a reason told, so the forgetting pass skips the rest.
        if (toldWhy_[i] == Quiet::None)
            told_.push_back(i);
        toldWhy_[i] = reason.why;
        const auto [code, why] = describe(reason);
        const std::string name = siteName(sites_[i].group, sites_[i].row);
        emit("no-ambush", {{"group", siteGroupName(sites_[i].group)}, {"row", sites_[i].row}, {"reason", code}},
             "in reach of " + name + ", no ambush: " + why);
    }
}

// ---- The world's facts, as the timeline words them ----

void Narrator::onWaypoint(const World& world, std::size_t index)
{
    emit("waypoint", {{"index", index}, {"pos", point(world.player())}},
         "player reaches waypoint " + std::to_string(index) + ": " + world.scenario().route[index].label);
}

void Narrator::onPlayerDead(const World& world)
{
    emit("player-dead", {{"pos", point(world.player())}}, "player dies at " + place(world.player()));
}

void Narrator::onPlayerRespawned(const World& world)
{
    emit("player-respawned", {{"pos", point(world.player())}}, "player respawns at " + place(world.player()));
}

void Narrator::onHold(const World&, bool on)
{
    if (on)
        emit("hold-on", {}, "game on hold (pause menu)");
    else
        emit("hold-off", {}, "game resumes");
}

// The line is stamped with the clock from before the sleep. The rate printed is
// kSleepMinutesPerFrame * kFramesPerSecond = 1 * 30 = 30 in-game minutes a second; snprintf cuts
// the text at 127 characters.
void Narrator::onSleep(const World& world, const ScenarioEvent& event, long long minutes, const Stamp& before)
{
    char line[128];
    std::snprintf(line, sizeof line, "player sleeps %s h from %02d:%02d: the clock runs %d in-game minutes a second",
                  formatNumber(event.hours).c_str(), before.hour, before.minute, kSleepMinutesPerFrame * kFramesPerSecond);
    timeline_.emit(before, "sleep", {{"minutes", minutes}, {"pos", point(world.player())}}, line);
}

void Narrator::onWake(const World& world, long long minutes)
{
    // The hours are the minutes divided by 60: 450 minutes prints as 7.5 h.
    emit("wake", {{"minutes", minutes}},
         "player wakes at " + formatClock(world.stamp()) + " after " +
             formatNumber(static_cast<double>(minutes) / 60) + " h of sleep");
}

void Narrator::onClockSetBack(const World& world, const ScenarioEvent& event, long long minutes, const Stamp& before)
{
    const Stamp after = world.stamp();
    char line[128];
    // Prints the negation of event.hours, so a set-back given as negative hours reads as a
    // positive amount.
    std::snprintf(line, sizeof line, "clock set back %s h: %02d:%02d -> day %d %02d:%02d",
                  formatNumber(-event.hours).c_str(), before.hour, before.minute, after.day, after.hour, after.minute);
    emit("clock-set-back", {{"minutes", minutes}}, line);
}

void Narrator::onMemberDead(const World&, const SimPed& ped, const char* cause, int standing)
{
    emit("member-dead", {{"ped", ped.handle}, {"cause", cause}, {"standing", standing}},
         "member " + std::to_string(ped.handle) + " falls (" + cause + "), " + std::to_string(standing) + " standing");
}

// Only the first kFaultsShown faults reach the timeline, but faults_ counts every one.
void Narrator::onFault(const std::string& what)
{
    if (faults_ < kFaultsShown)
        emit("fault", {{"what", what}}, "PROTOCOL FAULT: " + what);
    ++faults_;
}

// Records the cycle's state at the next timeline event, with the time rounded to milliseconds. It
// counts as active while an ambush is active or still awaiting its spawn reading, and as
// after-death while any site is still triggered.
void Narrator::noteCycle()
{
    CycleChange change;
    change.seconds = std::round(world_.seconds() * 1000) / 1000;
    change.firstEvent = timeline_.events().size();
    if ((active_ || spawnClockDue_) && !ambushes_.empty()) {
        const Ambush& ambush = ambushes_.back();
        change.state = CycleChange::State::Active;
        change.ambush = static_cast<int>(ambushes_.size()) - 1;
        change.site = ambush.site ? siteName(ambush.site->group, ambush.site->row) : "";
        change.since = ambush.start;
    } else if (!triggered_.empty()) {
        change.state = CycleChange::State::AfterDeath;
        for (const SiteEntry& site : sites_) {
            // A row that shares its point with an earlier row has the same bit key, so only the
            // first row at each point is listed.
            if (triggered_.contains(bitsOf(site.point)) && !earlierRowAtSamePoint(site.group, site.row))
                change.triggered.push_back(siteName(site.group, site.row));
        }
        if (cooldown_.counting()) {
            // Converts the end of the count into a stamp: countStart_ + cooldownMinutes_ =
            // kMinutesPerDay + 90 gives day 2, 01:30.
            const long long minutes = countStart_ + cooldownMinutes_;
            change.liveAgain = Stamp{0, static_cast<int>(minutes / kMinutesPerDay) + 1,
                                     static_cast<int>(minutes % kMinutesPerDay / 60), static_cast<int>(minutes % 60)};
        }
    }
    const CycleChange& last = cycle_.back();
    // A change is appended only when the state, ambush or triggered list differs, so repeated
    // calls with nothing new add nothing.
    if (change.state != last.state || change.ambush != last.ambush || change.triggered != last.triggered)
        cycle_.push_back(std::move(change));
}
