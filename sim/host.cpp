// The simulated host's state, its six hook functions, the natives and the event inference.
#include "host.h"

#include <dlfcn.h>
#include <time.h>

#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "data/sites.h"
#include "host/game_ops.h"
#include "host/script_hook.h"
#include "site_names.h"
#include "speech/speech.h"
#include "world.h"

namespace ctx = boost::context;

namespace {

// Most slots one native call can carry. Pushes beyond this are counted but not stored.
constexpr std::size_t kMaxSlots = 16;
// Size of the fixed stack of the fiber the plug-in's script runs on.
constexpr std::size_t kStackBytes = 512 * 1024;
constexpr float kSiteMatchRadius = 10.0f;   // a created ped this close to a site belongs to it
// A sixth createPed at the same site within one tick opens a new ambush.
constexpr std::size_t kMembersPerAmbush = 5;
// Only this many faults reach the timeline; every fault is still counted and told to the observer.
constexpr std::size_t kFaultsShown = 10;

using DllMainFn = SimDllMain;

// Slots each known native takes; -1 for a hash the host does not know.
int slotCount(std::uint64_t hash)
{
    // answer() compares this count with the slots actually pushed. A call with too few or too many
    // arguments is reported instead of being served from stale slots.
    switch (hash) {
    case kGetPlayerPedNative: case kGetPlayerIdNative: case kIsGameOnHoldNative:
    case kGetClockHoursNative: case kGetClockMinutesNative:
        return 0;
    case kHashStringNative: case kIsModelLoadedNative: case kReleaseModelNative: case kIsPlayerDeadNative:
    case kIsPedDeadNative: case kGetEntityModelNative: case kDeletePedNative:
        return 1;
    case kRequestModelNative: case kPedSettingANative: case kSetPedRelationshipGroupNative:
    case kAddBlipForEntityNative: case kRandomIntInRangeNative: case kPlayPedSpeechNative:
        return 2;
    case kPedSettingBNative: case kPedKeyedSettingNative: case kGetEntityPositionNative:
        return 3;
    case kStartPedCombatNative:
        return 4;
    case kDistanceBetweenNative:
        return 7;
    case kCreatePedNative:
        return 9;
    case kGiveWeaponToPedNative:
        return 13;
    default:
        return -1;
    }
}

std::string nativeNameOr(std::uint64_t hash)
{
    static const std::map<std::uint64_t, const char*> kNames = {
        {kHashStringNative, "hashString"}, {kRequestModelNative, "requestModel"},
        {kIsModelLoadedNative, "isModelLoaded"}, {kReleaseModelNative, "releaseModel"},
        {kCreatePedNative, "createPed"}, {kPedSettingANative, "pedSettingA"},
        {kSetPedRelationshipGroupNative, "setPedRelationshipGroup"}, {kAddBlipForEntityNative, "addBlipForEntity"},
        {kPedSettingBNative, "pedSettingB"}, {kPedKeyedSettingNative, "pedKeyedSetting"},
        {kGiveWeaponToPedNative, "giveWeaponToPed"}, {kStartPedCombatNative, "startPedCombat"},
        {kGetPlayerPedNative, "getPlayerPed"}, {kGetPlayerIdNative, "getPlayerId"},
        {kIsPlayerDeadNative, "isPlayerDead"}, {kIsGameOnHoldNative, "isGameOnHold"},
        {kGetClockHoursNative, "getClockHours"}, {kGetClockMinutesNative, "getClockMinutes"},
        {kGetEntityPositionNative, "getEntityPosition"}, {kDistanceBetweenNative, "distanceBetween"},
        {kIsPedDeadNative, "isPedDead"}, {kGetEntityModelNative, "getEntityModel"},
        {kDeletePedNative, "deletePed"}, {kRandomIntInRangeNative, "randomIntInRange"},
        {kPlayPedSpeechNative, "playPedSpeech"},
    };
    const auto found = kNames.find(hash);
    // Every hash that slotCount knows has a name here; "native" covers any other hash.
    return found != kNames.end() ? found->second : "native";
}

std::uint32_t low32(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
// A float argument travels as its 32-bit pattern in the low half of the slot.
float slotFloat(std::uint64_t slot) { return std::bit_cast<float>(low32(slot)); }
template <class T>
T* slotPointer(std::uint64_t slot) { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slot)); }

// The host's hash of a name: 32-bit FNV-1a over the lower-cased name.
std::uint32_t hashName(const char* name)
{
    std::uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // Only ASCII A to Z are folded, so "Rifle" and "RIFLE" hash alike. Other bytes, non-ASCII
        // ones included, go in unchanged.
        hash ^= static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
        hash *= 16777619u;
    }
    return hash;
}

struct PointBits {
    std::size_t operator()(const std::array<std::uint32_t, 3>& p) const noexcept
    {
        // Mixes the three raw bit patterns of a point into one hash for the sitePoints set.
        return (std::size_t{p[0]} * 1000003u) ^ (std::size_t{p[1]} * 998244353u) ^ p[2];
    }
};

std::array<std::uint32_t, 3> bitsOf(float x, float y, float z)
{
    // Points are compared by bit pattern, so a distance call matches a site only when its floats
    // are exactly the site's; 0.0 and -0.0 differ.
    return {std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y), std::bit_cast<std::uint32_t>(z)};
}

double threadCpuMicroseconds()
{
    timespec now{};
    // CPU time of the calling thread. The script's fiber runs on this thread, so the plug-in's
    // work is counted, and waiting or other threads are not.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// An ambush as the host reads it off the createPed calls.
struct Ambush {
    std::optional<SiteRef> site;  // none if the peds appeared away from every site
    std::string model;
    std::size_t members = 0;
    long long clockMinutes = 0;   // in-game minutes since day 1 0:00 when it spawned
};

// The kind of player speech under way, judged from what happened just before its first line.
enum class Sequence { None, Call, Approach, Victory, Departure };
const char* sequenceName(Sequence s)
{
    switch (s) {
    case Sequence::Call: return "call";
    case Sequence::Approach: return "approach";
    case Sequence::Victory: return "victory";
    case Sequence::Departure: return "departure";
    // None has no name. A player line always carries one of the others, so only non-player cases
    // could ever see the empty string.
    case Sequence::None: break;
    }
    return "";
}

// After a spawn the scan stops until the cooldown resets or the player dies; the host sees the
// scan come back as distance calls to site points.
enum class ScanPhase { Scanning, SpawnTick, Blocked };

// The one state behind the six hook functions.
struct SimHost {
    // Every site of every table is stored by bit pattern, so the distance answer can spot a site
    // scan with one lookup.
    SimHost(const Scenario& scenario, Timeline& timeline) : scenario(scenario), timeline(timeline), world(scenario, timeline)
    {
        for (const SiteTable& table : kSiteTables) {
            for (const Vec3& site : table.sites)
                sitePoints.insert(bitsOf(site.x, site.y, site.z));
        }
    }

    const Scenario& scenario;
    Timeline& timeline;
    World world;
    SimObserver* observer = nullptr;

    // The loaded plug-in and its script.
    HINSTANCE__* module = nullptr;
    // Set by the first accepted scriptRegister; runSimulation requires it once DllMain's attach
    // returns.
    void (*entry)() = nullptr;
    // Counts every scriptRegister call, rejected ones included.
    int registrations = 0;
    ctx::fiber script;
    ctx::fiber caller;
    // True only while runScriptFrame has the script resumed. Natives and waits made outside that
    // window are reported as faults.
    bool onFiber = false;
    bool scriptEnded = false;
    // The script is resumed only from this frame on; scriptWait sets it from the wait's length.
    long long wakeFrame = 0;

    // The native call being built.
    bool pending = false;
    std::uint64_t hash = 0;
    std::array<unsigned long long, kMaxSlots> slots{};
    std::size_t slotsPushed = 0;
    // Reused by every native, so the pointer nativeCall returns holds its values only until the
    // next call.
    std::array<unsigned long long, 4> result{};
    int modelPollsLeft = 0;

    // What the host has read off the natives.
    std::unordered_set<std::array<std::uint32_t, 3>, PointBits> sitePoints;
    std::map<std::uint32_t, std::string> hashNames;
    std::vector<Ambush> ambushes;
    bool ambushOpen = false;          // createPeds of this tick join the last ambush
    std::uint32_t pendingMember = 0;  // created, reported once its set-up is done
    bool memberSetupOpen = false;     // a member was created and no line said since
    Sequence sequence = Sequence::None;
    bool waitedSinceLine = false;     // lines of one sequence have a wait between them
    // -2 means no body cleared; -1 is kept apart because onSpeech uses it for "no ambush".
    int bodyClearedAmbush = -2;       // the ambush of the body cleared since the last break; -2 none
    ScanPhase scanPhase = ScanPhase::Scanning;
    bool diedSinceSpawn = false;
    std::vector<std::string> faults;

    // Figures.
    long long scriptRuns = 0;
    long long natives = 0;
    long long nativesThisRun = 0;
    long long maxNatives = 0;
    double cpuTotalUs = 0;
    double cpuMaxUs = 0;
    long long playerLines = 0;
    long long memberLines = 0;
    long long deleted = 0;

    void emit(const std::string& kind, nlohmann::json fields, const std::string& line)
    {
        // Every entry is stamped with the world's frame and clock as they are at the moment of the
        // call.
        timeline.emit(world.stamp(), kind, std::move(fields), line);
    }
    void fault(const std::string& what)
    {
        // The observer hears every fault, but the timeline only the first kFaultsShown. faults
        // keeps them all for the summary's count.
        if (observer != nullptr)
            observer->onFault(world, what);
        if (faults.size() < kFaultsShown)
            emit("fault", {{"what", what}}, "PROTOCOL FAULT: " + what);
        faults.push_back(what);
    }
    std::string nameOf(std::uint32_t h) const
    {
        const auto found = hashNames.find(h);
        // A hash the plug-in never hashed from a name shows as its decimal value.
        return found != hashNames.end() ? found->second : std::to_string(h);
    }
    long long clockMinutesTotal() const
    {
        const Stamp s = world.stamp();
        // For example, day 2 at 01:30 gives 1440 + 60 + 30 = 1530 minutes.
        return (static_cast<long long>(s.day) - 1) * 1440 + s.hour * 60 + s.minute;
    }
    std::string groupOfAmbush(int index) const
    {
        // Negative indexes (-1, -2), indexes past the end and ambushes with no site all read
        // "unknown".
        if (index < 0 || static_cast<std::size_t>(index) >= ambushes.size() || !ambushes[index].site)
            return "unknown";
        return siteGroupName(ambushes[index].site->group);
    }

    unsigned long long* answer();
    void onCreatePed();
    void flushMember();
    void onDeletePed(std::uint32_t* handle);
    void onSpeech(std::uint32_t speaker, const SpeechRequest& request);
    void onSiteDistance();
    void onWait(unsigned long milliseconds);
};

// The hook functions receive no context, so they reach the host through this global. Each one
// returns at once while it is empty.
std::unique_ptr<SimHost> g_host;

void simInit(const Scenario& scenario, Timeline& timeline) { g_host = std::make_unique<SimHost>(scenario, timeline); }
void simShutdown() { g_host.reset(); }

void SimHost::flushMember()
{
    // A member's creation is logged late, once its set-up natives have run, so the line can show
    // its group, blip and weapon. The next createPed, any speech or wait, its own deletion and the
    // summary each flush it.
    if (pendingMember == 0)
        return;
    const SimPed* ped = world.findPed(pendingMember);
    pendingMember = 0;
    if (ped == nullptr)
        return;
    std::string kit = nameOf(ped->model) + ", " + nameOf(ped->relationshipGroup) + ", blip " + nameOf(ped->blipStyle);
    kit += ped->weapon != 0 ? ", " + nameOf(ped->weapon) + " with " + std::to_string(ped->ammoCount) + " " +
                                  nameOf(ped->ammoType)
                            : ", unarmed";
    nlohmann::json fields = {
        {"ped", ped->handle}, {"ambush", ped->ambush}, {"model", nameOf(ped->model)}, {"pos", point(ped->position)},
        {"relationshipGroup", nameOf(ped->relationshipGroup)}, {"blip", nameOf(ped->blipStyle)},
        {"weapon", ped->weapon != 0 ? nameOf(ped->weapon) : ""}, {"ammo", ped->ammoCount}};
    // Indented so the member's line reads under the ambush line that opened it.
    emit("created", std::move(fields), "  member " + std::to_string(ped->handle) + " created at " + place(ped->position) + ": " + kit);
}

void SimHost::onCreatePed()
{
    flushMember();
    sequence = Sequence::None;
    // Slot 0 carries the model and slots 1 to 3 the position, as float bit patterns.
    const Vec3 at{slotFloat(slots[1]), slotFloat(slots[2]), slotFloat(slots[3])};
    const SiteRef nearest = nearestSite(at);
    std::optional<SiteRef> site;
    // Only a site within kSiteMatchRadius counts; if the nearest site is farther, the ambush has
    // no site.
    if (nearest.distance <= kSiteMatchRadius)
        site = nearest;
    // Same site means both have no site, or both have the same group and row.
    const bool sameSite = !ambushes.empty() && ambushes.back().site.has_value() == site.has_value() &&
                          (!site || (ambushes.back().site->group == site->group && ambushes.back().site->row == site->row));
    // A new ambush opens when the tick's ambush is closed, the site changes or five members are
    // already in. Seven createPeds at one site in one tick make ambushes of 5 and 2.
    if (!ambushOpen || !sameSite || ambushes.back().members >= kMembersPerAmbush) {
        Ambush ambush;
        ambush.site = site;
        ambush.model = nameOf(low32(slots[0]));
        ambush.clockMinutes = clockMinutesTotal();
        ambushes.push_back(ambush);
        ambushOpen = true;
        // Marks a spawn tick; the zero wait that ends it turns the scan to Blocked.
        scanPhase = ScanPhase::SpawnTick;
        diedSinceSpawn = false;
        nlohmann::json fields = {{"ambush", ambushes.size() - 1}, {"model", ambush.model}};
        // The readable line counts ambushes from 1, the "ambush" field from 0.
        std::string line = "AMBUSH #" + std::to_string(ambushes.size()) + " spawned: ";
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
    // The member is tied to the latest ambush by index and held as pending until its set-up
    // natives are done.
    SimPed& ped = world.createPed(low32(slots[0]), at);
    ped.ambush = static_cast<int>(ambushes.size() - 1);
    ++ambushes.back().members;
    pendingMember = ped.handle;
    memberSetupOpen = true;
    // The new handle is the native's answer.
    result[0] = ped.handle;
}

void SimHost::onDeletePed(std::uint32_t* handle)
{
    if (handle == nullptr) {
        fault("deletePed given a null pointer");
        return;
    }
    SimPed* ped = world.findPed(*handle);
    if (ped == nullptr || ped->deleted) {
        fault("deletePed of " + std::string(ped == nullptr ? "an unknown" : "a deleted") + " ped " + std::to_string(*handle));
        return;
    }
    // A member deleted before any flush is reported as created first, so its creation always comes
    // before its deletion in the log.
    if (ped->handle == pendingMember)
        flushMember();
    world.removePed(*ped);
    ++deleted;
    *handle = 0;  // the game clears the caller's handle
    sequence = Sequence::None;
    const double away = distance(world.player(), ped->position);
    const std::string who = std::to_string(ped->handle);
    std::string reason, line;
    // A dead player decides the reason first. After that, a dead member is a body and a living one
    // a straggler.
    if (world.playerDead()) {
        reason = "player-dead";
        line = "member " + who + " removed: the player is dead";
    } else if (ped->dead) {
        reason = "body-cleared";
        // The distance is rounded to tenths, so 12.34 reads 12.3.
        line = "body of member " + who + " cleared, " + formatCoordinate(std::round(away * 10) / 10) + " from the player";
        // Remembered so that the next player line starting a sequence reads as a departure from
        // this ambush.
        bodyClearedAmbush = ped->ambush;
    } else {
        reason = "straggler";
        line = "straggler " + who + " despawned, " + formatCoordinate(std::round(away * 10) / 10) + " from the player";
    }
    emit("deleted", {{"ped", ped->handle}, {"reason", reason}, {"alive", !ped->dead}, {"distance", std::round(away * 10) / 10}},
         line);
}

void SimHost::onSpeech(std::uint32_t speaker, const SpeechRequest& request)
{
    flushMember();
    const std::string lineName = request.lineName != nullptr ? request.lineName : "";
    const auto variation = static_cast<std::uint32_t>(request.variation);
    // Reported, but the line is still logged and counted.
    if (request.voiceName == nullptr)
        fault("playPedSpeech with a null voice name");
    // Member lines always belong to the call; they only end the member's set-up.
    if (speaker != World::kPlayerPed) {
        ++memberLines;
        memberSetupOpen = false;
        emit("speech", {{"speaker", speaker}, {"line", lineName}, {"variation", variation}, {"sequence", "call"}},
             "  member " + std::to_string(speaker) + " says " + lineName + " (" + std::to_string(variation) + ")");
        return;
    }
    ++playerLines;
    // A player line right after a member's creation, with no line between, is the call.
    if (memberSetupOpen) {
        sequence = Sequence::Call;
    } else if (sequence == Sequence::None || sequence == Sequence::Call || !waitedSinceLine) {
        // A new sequence: what just happened tells which one it is.
        int ambushOfLines = ambushes.empty() ? -1 : static_cast<int>(ambushes.size() - 1);
        bool anyOwned = false, allDead = true;
        int oldestOwned = -1;
        // pedsInWorld is in creation order, so the first handle belongs to the oldest ped still in
        // the world.
        for (const std::uint32_t handle : world.pedsInWorld()) {
            const SimPed& ped = *world.findPed(handle);
            if (!anyOwned)
                oldestOwned = ped.ambush;
            anyOwned = true;
            allDead = allDead && ped.dead;
        }
        // Departure wins over victory, and victory over approach. An approach is laid on the
        // latest ambush.
        if (bodyClearedAmbush != -2) {
            sequence = Sequence::Departure;
            ambushOfLines = bodyClearedAmbush;
        } else if (anyOwned && allDead) {
            sequence = Sequence::Victory;
            ambushOfLines = oldestOwned;
        } else {
            sequence = Sequence::Approach;
        }
        const std::string group = groupOfAmbush(ambushOfLines);
        static const std::map<Sequence, std::string> kHeadings = {
            {Sequence::Approach, "player calls out at the camp: approach lines"},
            {Sequence::Victory, "VICTORY: every member dead, victory lines"},
            {Sequence::Departure, "riding away: departure lines"},
        };
        emit(sequenceName(sequence), {{"group", group}, {"ambush", ambushOfLines}},
             kHeadings.at(sequence) + " (" + group + ")");
    }
    // Each player line clears these marks, so only a wait before the next line keeps a sequence
    // going.
    memberSetupOpen = false;
    bodyClearedAmbush = -2;
    waitedSinceLine = false;
    emit("speech", {{"speaker", "player"}, {"line", lineName}, {"variation", variation}, {"sequence", sequenceName(sequence)}},
         "  player says " + lineName + " (" + std::to_string(variation) + ")");
    // A call is one line long; the next player line starts a new sequence.
    if (sequence == Sequence::Call)
        sequence = Sequence::None;
}

void SimHost::onSiteDistance()
{
    if (scanPhase != ScanPhase::Blocked)
        return;
    // Back to scanning, so one cooldown reset or scan resume is told per spawn.
    scanPhase = ScanPhase::Scanning;
    // A death during the block explains the scan's return, so no cooldown reset is claimed.
    if (diedSinceSpawn) {
        emit("scan-resumed", {{"after", "player-death"}}, "sites scanned again after the player's death");
        return;
    }
    // For example, an ambush at minute 1530 and a clock now at 1650 gives 120.
    const long long since = ambushes.empty() ? 0 : clockMinutesTotal() - ambushes.back().clockMinutes;
    emit("cooldown-reset", {{"minutesSinceAmbush", since}},
         "COOLDOWN RESET: every site live again, " + std::to_string(since) + " in-game minutes after the last ambush");
}

void SimHost::onWait(unsigned long milliseconds)
{
    flushMember();
    // A nonzero wait is a pause between lines; it leaves the tick, its ambush and the sequence
    // open.
    if (milliseconds != 0) {
        waitedSinceLine = true;
        return;
    }
    // A zero wait ends the tick, closing the sequence, the body mark and the open ambush.
    sequence = Sequence::None;
    bodyClearedAmbush = -2;
    ambushOpen = false;
    // Only a tick that spawned an ambush blocks the scan, so the next distance call to a site
    // point reads as the scan coming back.
    if (scanPhase == ScanPhase::SpawnTick)
        scanPhase = ScanPhase::Blocked;
}

unsigned long long* SimHost::answer()
{
    // Counted before any check, so calls that are reported as faults count too.
    ++natives;
    ++nativesThisRun;
    if (!pending)
        fault("nativeCall without nativeInit");
    pending = false;
    if (!onFiber)
        fault("native called outside the script fiber");
    const int expected = slotCount(hash);
    // Zeroed first, so every reported call, and every native that writes nothing, answers zeros.
    result.fill(0);
    if (expected < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "unknown native 0x%016llX", static_cast<unsigned long long>(hash));
        fault(text);
        return result.data();
    }
    if (slotsPushed != static_cast<std::size_t>(expected)) {
        fault(nativeNameOr(hash) + ": " + std::to_string(slotsPushed) + " slots pushed, " + std::to_string(expected) +
              " expected");
        return result.data();
    }
    const auto& s = slots;
    switch (hash) {
    case kHashStringNative: {
        const char* name = slotPointer<const char>(s[0]);
        const std::uint32_t h = hashName(name);
        // try_emplace keeps the first name hashed to a value, so a later name with the same hash
        // does not replace it.
        hashNames.try_emplace(h, name);
        result[0] = h;
        break;
    }
    // The world decides how many polls answer "not loaded" before the model reads as loaded.
    case kRequestModelNative: modelPollsLeft = world.modelLoadPolls(); break;
    case kIsModelLoadedNative:
        // With 2 polls left the answers run 0, 0, 1, then 1 until the next request.
        result[0] = modelPollsLeft > 0 ? 0 : 1;
        if (modelPollsLeft > 0)
            --modelPollsLeft;
        break;
    case kCreatePedNative: onCreatePed(); break;
    case kSetPedRelationshipGroupNative:
        if (SimPed* ped = world.findPed(low32(s[0])))
            ped->relationshipGroup = low32(s[1]);
        break;
    case kAddBlipForEntityNative:
        // For this native the entity is in slot 1 and the blip style in slot 0.
        if (SimPed* ped = world.findPed(low32(s[1])))
            ped->blipStyle = low32(s[0]);
        break;
    case kGiveWeaponToPedNative:
        if (SimPed* ped = world.findPed(low32(s[0]))) {
            ped->weapon = low32(s[1]);
            // Ammo count is in slot 2 and ammo type in slot 9, each read from the low 32 bits.
            ped->ammoCount = static_cast<std::int32_t>(low32(s[2]));
            ped->ammoType = low32(s[9]);
        }
        break;
    case kStartPedCombatNative:
        if (SimPed* ped = world.findPed(low32(s[0])))
            ped->fighting = low32(s[1]) == World::kPlayerPed;
        break;
    case kGetPlayerPedNative: result[0] = World::kPlayerPed; break;
    case kGetPlayerIdNative: result[0] = World::kPlayerId; break;
    case kIsPlayerDeadNative: result[0] = world.playerDead() ? 1 : 0; break;
    case kIsGameOnHoldNative: result[0] = world.onHold() ? 1 : 0; break;
    case kGetClockHoursNative: result[0] = static_cast<std::uint32_t>(world.clockHour()); break;
    case kGetClockMinutesNative: result[0] = static_cast<std::uint32_t>(world.clockMinute()); break;
    case kGetEntityPositionNative: {
        Vec3 at{};
        if (low32(s[0]) == World::kPlayerPed)
            at = world.player();
        else if (const SimPed* ped = world.findPed(low32(s[0])); ped != nullptr && !ped->deleted)
            at = ped->position;
        // Each coordinate goes back as its float's bit pattern in a separate result slot.
        result[0] = std::bit_cast<std::uint32_t>(at.x);
        result[1] = std::bit_cast<std::uint32_t>(at.y);
        result[2] = std::bit_cast<std::uint32_t>(at.z);
        break;
    }
    case kDistanceBetweenNative: {
        const Vec3 a{slotFloat(s[0]), slotFloat(s[1]), slotFloat(s[2])};
        const Vec3 b{slotFloat(s[3]), slotFloat(s[4]), slotFloat(s[5])};
        // Only the second point is checked against the sites, and only while the scan is blocked.
        if (scanPhase == ScanPhase::Blocked && sitePoints.contains(bitsOf(b.x, b.y, b.z)))
            onSiteDistance();
        // Worked in double and answered as a float's bit pattern.
        result[0] = std::bit_cast<std::uint32_t>(static_cast<float>(distance(a, b)));
        break;
    }
    case kIsPedDeadNative: {
        const SimPed* ped = world.findPed(low32(s[0]));
        result[0] = ped != nullptr && ped->dead ? 1 : 0;
        break;
    }
    case kGetEntityModelNative: {
        const SimPed* ped = world.findPed(low32(s[0]));
        result[0] = ped != nullptr ? ped->model : 0;
        break;
    }
    // Slot 0 holds a pointer to the caller's handle, which onDeletePed clears on success.
    case kDeletePedNative: onDeletePed(slotPointer<std::uint32_t>(s[0])); break;
    case kRandomIntInRangeNative:
        result[0] = static_cast<std::uint32_t>(
            world.randomInRange(static_cast<std::int32_t>(low32(s[0])), static_cast<std::int32_t>(low32(s[1]))));
        break;
    case kPlayPedSpeechNative: {
        SpeechRequest request;
        // Slot 1 points at the caller's request, which is copied byte for byte before use.
        std::memcpy(&request, slotPointer<const void>(s[1]), sizeof request);
        onSpeech(low32(s[0]), request);
        break;
    }
    default: break;  // the settings natives change nothing the simulation models
    }
    return result.data();
}

}  // namespace

// ---- The six hook functions, as the plug-in links them ----

void scriptRegister(HINSTANCE module, void (*entry)())
{
    // Hooks called while no host is in place do nothing.
    if (!g_host)
        return;
    ++g_host->registrations;
    // The first script is kept; a second registration is reported and ignored.
    if (g_host->entry != nullptr) {
        g_host->fault("a second scriptRegister; this host runs one script");
        return;
    }
    g_host->module = module;
    g_host->entry = entry;
}

void scriptUnregister(HINSTANCE module)
{
    // A call for another module, or one made from inside the script itself, is ignored.
    if (!g_host || module != g_host->module || g_host->onFiber)
        return;
    // A stopped script is never resumed. Unwinding its stack would run plug-in code again, so the
    // suspended fiber is kept untouched until the process ends.
    static auto* stoppedScripts = new std::vector<ctx::fiber>();
    if (g_host->script)
        stoppedScripts->push_back(std::move(g_host->script));
    // With entry cleared, a later scriptRegister is accepted again.
    g_host->entry = nullptr;
}

void scriptWait(unsigned long milliseconds)
{
    if (!g_host)
        return;
    if (!g_host->onFiber) {
        g_host->fault("scriptWait outside the script fiber");
        return;
    }
    // Reported, but the wait is still carried out.
    if (g_host->pending)
        g_host->fault("scriptWait inside a native call");
    g_host->onWait(milliseconds);
    if (g_host->observer != nullptr)
        g_host->observer->onWait(g_host->world, milliseconds);
    // Returns on the first frame at least `milliseconds` of game time later; 0 is the next frame.
    const long long frames = std::max<long long>(1, (static_cast<long long>(milliseconds) * World::kFramesPerSecond + 999) / 1000);
    // At 30 frames a second, 50 ms gives (1500 + 999) / 1000 = 2 frames and 1000 ms gives 30.
    g_host->wakeFrame = g_host->world.frame() + frames;
    // Suspends the script and returns into runScriptFrame. The next resume hands back a fresh
    // caller fiber, which replaces the old one.
    g_host->caller = std::move(g_host->caller).resume();
}

void nativeInit(unsigned long long hash)
{
    if (!g_host)
        return;
    if (g_host->pending)
        g_host->fault("nativeInit before the previous native was called");
    g_host->pending = true;
    g_host->hash = hash;
    // Every call starts with no slots pushed.
    g_host->slotsPushed = 0;
}

void nativePush64(unsigned long long value)
{
    if (!g_host)
        return;
    if (!g_host->pending)
        g_host->fault("nativePush64 outside a native call");
    // Pushes past kMaxSlots are dropped but still counted, so answer() reports the count mismatch.
    if (g_host->slotsPushed < kMaxSlots)
        g_host->slots[g_host->slotsPushed] = value;
    ++g_host->slotsPushed;
}

unsigned long long* nativeCall()
{
    // With no host, the plug-in still gets a valid, zeroed result.
    static std::array<unsigned long long, 4> noHost{};
    if (!g_host)
        return noHost.data();
    unsigned long long* result = g_host->answer();
    if (g_host->observer != nullptr)
        g_host->observer->onNative(g_host->world, g_host->hash, g_host->slots.data(), result);
    return result;
}

// ---- Running a scenario ----

namespace {

// Resumes the script for one frame and takes its figures.
void runScriptFrame()
{
    SimHost& host = *g_host;
    host.nativesThisRun = 0;
    // Measured around the resume, so the natives this host answers during the run are included.
    const double cpuBefore = threadCpuMicroseconds();
    host.onFiber = true;
    // Returns when the script waits or its entry function returns.
    host.script = std::move(host.script).resume();
    host.onFiber = false;
    const double cpu = threadCpuMicroseconds() - cpuBefore;
    ++host.scriptRuns;
    host.cpuTotalUs += cpu;
    host.cpuMaxUs = std::max(host.cpuMaxUs, cpu);
    host.maxNatives = std::max(host.maxNatives, host.nativesThisRun);
}

void showProgress(const World& world, std::size_t ambushes, bool last)
{
    static auto lastShown = std::chrono::steady_clock::now();
    const auto now = std::chrono::steady_clock::now();
    // At most one progress line per 200 ms of real time; the last call always goes through.
    if (!last && now - lastShown < std::chrono::milliseconds(200))
        return;
    lastShown = now;
    if (last) {
        // \r\033[K returns to the start of the line and erases it, so each update overwrites the
        // one before.
        std::fprintf(stderr, "\r\033[K");
        return;
    }
    const Stamp stamp = world.stamp();
    std::string done;
    if (world.plannedFrames() > 0)
        done = ", " + std::to_string(world.frame() * 100 / world.plannedFrames()) + "%";
    std::fprintf(stderr, "\r\033[Ksimulating: game time %s, day %d %02d:%02d, %zu ambush(es)%s",
                 formatGameTime(stamp.seconds).c_str(), stamp.day, stamp.hour, stamp.minute, ambushes, done.c_str());
}

void summarize()
{
    SimHost& host = *g_host;
    // A member still waiting for its report is logged before the summary.
    host.flushMember();
    nlohmann::json left = nlohmann::json::array();
    long long created = 0;
    for (const SimPed& ped : host.world.peds()) {
        ++created;
        if (ped.deleted)
            continue;
        left.push_back({{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}, {"ambush", ped.ambush}});
        host.emit("left", {{"ped", ped.handle}, {"alive", !ped.dead}, {"pos", point(ped.position)}},
                  "member " + std::to_string(ped.handle) + " left in the world, " + (ped.dead ? "dead" : "standing") +
                      ", at " + place(ped.position));
    }
    // Means over the frames in which the script ran, or 0 if it never ran.
    const double meanNatives = host.scriptRuns > 0 ? static_cast<double>(host.natives) / host.scriptRuns : 0;
    const double meanCpu = host.scriptRuns > 0 ? host.cpuTotalUs / host.scriptRuns : 0;
    nlohmann::json ambushSites = nlohmann::json::array();
    for (const Ambush& ambush : host.ambushes) {
        if (ambush.site)
            ambushSites.push_back({{"group", siteGroupName(ambush.site->group)}, {"row", ambush.site->row},
                                   {"site", point(ambush.site->site)}, {"members", ambush.members}});
        else
            ambushSites.push_back({{"group", nullptr}, {"members", ambush.members}});
    }
    // CPU time varies from run to run, so the logged event leaves it out.
    host.emit("summary",
              {{"ambushes", ambushSites}, {"pedsCreated", created}, {"pedsDeleted", host.deleted},
               {"pedsLeft", left}, {"playerLines", host.playerLines}, {"memberLines", host.memberLines},
               {"frames", host.world.frame()}, {"scriptRuns", host.scriptRuns},
               {"nativesPerRunMean", std::round(meanNatives * 10) / 10}, {"nativesPerRunMax", host.maxNatives},
               {"faults", host.faults.size()}},
              "end of scenario");
    char text[512];
    std::snprintf(text, sizeof text,
                  "\nSummary\n"
                  "  ambushes:           %zu\n"
                  "  peds created:       %lld, deleted %lld, left in the world %zu\n"
                  "  lines spoken:       %lld by the player, %lld by members\n"
                  "  frames:             %lld (%s of game time), script ran in %lld\n"
                  "  natives per frame:  mean %.1f, max %lld\n"
                  "  plug-in CPU/frame:  mean %.1f us, max %.0f us (its natives answered by this host included)\n"
                  "  protocol faults:    %zu",
                  host.ambushes.size(), created, host.deleted, left.size(), host.playerLines, host.memberLines,
                  host.world.frame(), formatGameTime(host.world.seconds()).c_str(), host.scriptRuns, meanNatives,
                  host.maxNatives, meanCpu, host.cpuMaxUs, host.faults.size());
    // The text summary goes only to the text stream, not to the kept events.
    host.timeline.note(text);
}

}  // namespace

bool runSimulation(const Scenario& scenario, const SimOptions& options, Timeline& timeline, std::string* error)
{
    // A linked-in plug-in has no library to load; the handle of this program stands in for it.
    void* library = options.dllMain != nullptr ? dlopen(nullptr, RTLD_NOW)
                                               : dlopen(options.pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        *error = "cannot load " + options.pluginPath + ": " + dlerror();
        return false;
    }
    // A linked-in DllMain is used directly; otherwise the library must export one.
    auto dllMain = options.dllMain != nullptr ? options.dllMain : reinterpret_cast<DllMainFn>(dlsym(library, "DllMain"));
    if (dllMain == nullptr) {
        dlclose(library);
        *error = options.pluginPath + " exports no DllMain";
        return false;
    }

    // simInit replaces g_host, so only one host exists at a time.
    simInit(scenario, timeline);
    SimHost& host = *g_host;
    host.observer = options.observer;
    // Any unique pointer serves as the module handle; the hook only compares it.
    auto* module = reinterpret_cast<HINSTANCE__*>(library);
    constexpr std::uint32_t kProcessDetach = 0, kProcessAttach = 1;
    // The plug-in must register its script during this attach call.
    dllMain(module, kProcessAttach, nullptr);
    // Without a script, the plug-in is detached and unloaded and the run fails with an error.
    if (host.entry == nullptr) {
        dllMain(module, kProcessDetach, nullptr);
        simShutdown();
        dlclose(library);
        *error = options.pluginPath + " registered no script";
        return false;
    }
    // The script runs on its own fiber with a fixed stack. The lambda keeps the fiber that resumed
    // it, runs the entry, marks the end and switches back.
    host.script = ctx::fiber(std::allocator_arg, ctx::fixedsize_stack(kStackBytes), [](ctx::fiber&& caller) {
        g_host->caller = std::move(caller);
        g_host->entry();
        g_host->scriptEnded = true;
        return std::move(g_host->caller);
    });

    const Stamp start = host.world.stamp();
    char line[160];
    std::snprintf(line, sizeof line, "%s on the %dh variant, seed %llu, clock from %02d:%02d",
                  scenario.name.empty() ? scenario.source.c_str() : scenario.name.c_str(), scenario.variantHours,
                  static_cast<unsigned long long>(scenario.seed), start.hour, start.minute);
    host.emit("start", {{"scenario", scenario.name}, {"variant", std::to_string(scenario.variantHours) + "h"},
                        {"seed", scenario.seed}, {"pos", point(host.world.player())}},
              line);

    // In each frame the world steps first and the script runs after, so the plug-in sees the
    // frame's events and moves.
    while (!host.world.finished()) {
        host.world.step();
        // A death during a spawn tick or a blocked scan makes the scan's return read as following
        // a death.
        if (host.world.playerDead() && host.scanPhase != ScanPhase::Scanning)
            host.diedSinceSpawn = true;
        if (!host.scriptEnded && host.script && host.world.frame() >= host.wakeFrame)
            runScriptFrame();
        if (host.observer != nullptr)
            host.observer->afterFrame(host.world);
        // Every 900 frames, which is 30 s of game time at 30 frames a second.
        if (options.progress && host.world.frame() % 900 == 0)
            showProgress(host.world, host.ambushes.size(), false);
    }
    if (options.progress)
        showProgress(host.world, host.ambushes.size(), true);

    // The summary is logged while the plug-in is still loaded. The observer hears of the unload
    // both before and after detach.
    summarize();
    if (host.observer != nullptr)
        host.observer->beforeUnload(host.world);
    dllMain(module, kProcessDetach, nullptr);
    if (host.observer != nullptr)
        host.observer->afterUnload(host.world);
    simShutdown();
    dlclose(library);
    return true;
}
