// The plug-in's game operations: one function per native, in catalogue order. The rest of the
// plug-in reaches the game only through these and scriptWait.
//
// Host values (ped handles, hashes, the player id) are 32-bit values issued by the host and
// handed back unchanged. Nothing is cached: names are hashed and the player's ped fetched anew
// at every use.
#pragma once

#include <cstdint>

struct SpeechRequest;

// ---- Native hashes, in catalogue order ----
constexpr std::uint64_t kHashStringNative              = 0xFD340785ADF8CFB7;
constexpr std::uint64_t kRequestModelNative            = 0xFA28FE3A6246FC30;
constexpr std::uint64_t kIsModelLoadedNative           = 0x1283B8B89DD5D1B6;
constexpr std::uint64_t kReleaseModelNative            = 0x4AD96EF928BD4F9A;
constexpr std::uint64_t kCreatePedNative               = 0xD49F9B0955C367DE;
constexpr std::uint64_t kPedSettingANative             = 0xC8A9481A01E63C28;
constexpr std::uint64_t kSetPedRelationshipGroupNative = 0xC80A74AC829DDD92;
constexpr std::uint64_t kAddBlipForEntityNative        = 0x23F74C2FDA6E7C61;
constexpr std::uint64_t kPedSettingBNative             = 0x1913FE4CBF41C463;
constexpr std::uint64_t kPedKeyedSettingNative         = 0x9F7794730795E019;
constexpr std::uint64_t kGiveWeaponToPedNative         = 0x5E3BDDBCB83F3D84;
constexpr std::uint64_t kStartPedCombatNative          = 0xF166E48407BAC484;
constexpr std::uint64_t kGetPlayerPedNative            = 0x096275889B8E0EE0;
constexpr std::uint64_t kGetPlayerIdNative             = 0x217E9DC48139933D;
constexpr std::uint64_t kIsPlayerDeadNative            = 0x2E9C3FCB6798F397;
constexpr std::uint64_t kIsGameOnHoldNative            = 0xB15CD1CF58771DE1;
constexpr std::uint64_t kGetClockHoursNative           = 0xC82CF208C2B19199;
constexpr std::uint64_t kGetClockMinutesNative         = 0x4E162231B823DBBF;
constexpr std::uint64_t kGetEntityPositionNative       = 0xA86D5F069399F44D;
constexpr std::uint64_t kDistanceBetweenNative         = 0x0BE7F4E3CDBAFB28;
constexpr std::uint64_t kIsPedDeadNative               = 0x7D5B1F88E7504BBA;
constexpr std::uint64_t kGetEntityModelNative          = 0xDA76A9F39210D365;
constexpr std::uint64_t kDeletePedNative               = 0x4CD38C78BD19A497;
constexpr std::uint64_t kRandomIntInRangeNative        = 0xD53343AA4FB7DD28;
constexpr std::uint64_t kPlayPedSpeechNative           = 0x8E04FEDD28D42462;

// A position as a native delivers it: three floats, each in the low 4 bytes of an 8-byte slot.
// The other bytes belong to the host and are never read.
struct HostVector3 {
    float x;
    std::uint32_t unusedX;
    float y;
    std::uint32_t unusedY;
    float z;
    std::uint32_t unusedZ;
};
static_assert(sizeof(HostVector3) == 24);

// ---- Game operations ----

// (name) -> the host's 32-bit hash of a model, group, blip style, weapon or ammo name.
std::uint32_t hashString(const char* name);
// (model, 0) -> none. Asks the host to stream a model in.
void requestModel(std::uint32_t model);
// (model) -> flag: the model is loaded.
bool isModelLoaded(std::uint32_t model);
// (model) -> none. Tells the host the plug-in no longer needs the model.
void releaseModel(std::uint32_t model);
// (model, x, y, z floats, 0, 1, 1, 0, 0) -> the new ped's handle.
std::uint32_t createPed(std::uint32_t model, float x, float y, float z);
// (ped, 0) -> none.
void pedSettingA(std::uint32_t ped);
// (ped, group hash) -> none.
void setPedRelationshipGroup(std::uint32_t ped, std::uint32_t group);
// (blip style hash, entity) -> none; the blip's handle is not kept.
void addBlipForEntity(std::uint32_t style, std::uint32_t entity);
// (ped, 600, 0) -> none.
void pedSettingB(std::uint32_t ped);
// (ped, key, value) -> none.
void pedKeyedSetting(std::uint32_t ped, std::int32_t key, std::int32_t value);
// (ped, weapon, ammo count, 1, 1, 1, 1, 1.0f, 1.0f, ammo type, 0, 0, 1) -> none.
void giveWeaponToPed(std::uint32_t ped, std::uint32_t weapon, std::int32_t ammoCount, std::uint32_t ammoType);
// (ped, target ped, 0, 16) -> none.
void startPedCombat(std::uint32_t ped, std::uint32_t target);
// () -> the player's ped handle.
std::uint32_t getPlayerPed();
// () -> the player id, which isPlayerDead takes.
std::uint32_t getPlayerId();
// (player id) -> flag: the player is dead.
bool isPlayerDead(std::uint32_t player);
// () -> flag: the game is on hold and the tick does nothing.
bool isGameOnHold();
// () -> the in-game clock's hour, 0 to 23 from a well-behaved host.
std::int32_t getClockHours();
// () -> the in-game clock's minute, 0 to 59 from a well-behaved host.
std::int32_t getClockMinutes();
// (entity, 1, 0) -> its position; the whole 24-byte result is copied.
HostVector3 getEntityPosition(std::uint32_t entity);
// (x1, y1, z1, x2, y2, z2 floats, 1) -> the distance; the first point is always the player.
float distanceBetween(float x1, float y1, float z1, float x2, float y2, float z2);
// (ped) -> flag: the ped is dead.
bool isPedDead(std::uint32_t ped);
// (entity) -> its model hash.
std::uint32_t getEntityModel(std::uint32_t entity);
// (pointer to a 32-bit ped handle) -> none. The pointer is the handle inside the registry record.
void deletePed(std::uint32_t* ped);
// (low, high) -> a random 32-bit integer; whether the bounds are inclusive is the host's matter.
std::int32_t randomIntInRange(std::int32_t low, std::int32_t high);
// (speaker ped, pointer to the request) -> none.
void playPedSpeech(std::uint32_t speaker, SpeechRequest* request);
