// The catalogue of natives a host answers: one row per native the plug-in may call, with its
// hash, its name, the kinds of its argument slots in push order and the kind of its result.
// Typed in apart from the plug-in's own operations (src/host/), so that a wrong hash or slot in
// the plug-in fails against this table instead of agreeing with itself.
//
// Header-only and dependency-free: every host shares it, the Windows stand-in built with MinGW
// included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hookkit {

// The natives, in catalogue order; Native::Count is the number of rows.
enum class Native : std::uint8_t {
    HashString, RequestModel, IsModelLoaded, ReleaseModel, CreatePed, PedSettingA,
    SetPedRelationshipGroup, AddBlipForEntity, PedSettingB, PedKeyedSetting, GiveWeaponToPed,
    StartPedCombat, GetPlayerPed, GetPlayerId, IsPlayerDead, IsGameOnHold, GetClockHours,
    GetClockMinutes, GetEntityPosition, DistanceBetween, IsPedDead, GetEntityModel, DeletePed,
    RandomIntInRange, PlayPedSpeech, Count
};

// Slot kinds, one letter each in NativeInfo::slots:
//   h  a 32-bit hash             e  a 32-bit ped handle or player id
//   i  a 32-bit integer          f  a 32-bit float, by its bits
//   s  a pointer to a name       p  a pointer to a 32-bit ped handle
//   r  a pointer to a speech request of kSpeechRequestBytes
// The 32-bit kinds fill the low 4 bytes of their slot; the high 4 bytes must be zero.
enum class Result : std::uint8_t {
    None,      // the caller does not read it
    Hash,      // 32-bit hash
    Handle,    // 32-bit ped handle or player id
    Flag,      // 32-bit, non-zero means true
    Int,       // 32-bit signed integer
    Float,     // 32-bit float
    Position,  // three floats, each in the low 4 bytes of an 8-byte slot
};

struct NativeInfo {
    Native id;
    std::uint64_t hash;
    const char* name;
    std::string_view slots;
    Result result;
};

inline constexpr std::array<NativeInfo, static_cast<std::size_t>(Native::Count)> kNatives = {{
    {Native::HashString,              0xFD340785ADF8CFB7, "hashString",              "s",             Result::Hash},
    {Native::RequestModel,            0xFA28FE3A6246FC30, "requestModel",            "hi",            Result::None},
    {Native::IsModelLoaded,           0x1283B8B89DD5D1B6, "isModelLoaded",           "h",             Result::Flag},
    {Native::ReleaseModel,            0x4AD96EF928BD4F9A, "releaseModel",            "h",             Result::None},
    {Native::CreatePed,               0xD49F9B0955C367DE, "createPed",               "hfffiiiii",     Result::Handle},
    {Native::PedSettingA,             0xC8A9481A01E63C28, "pedSettingA",             "ei",            Result::None},
    {Native::SetPedRelationshipGroup, 0xC80A74AC829DDD92, "setPedRelationshipGroup", "eh",            Result::None},
    {Native::AddBlipForEntity,        0x23F74C2FDA6E7C61, "addBlipForEntity",        "he",            Result::None},
    {Native::PedSettingB,             0x1913FE4CBF41C463, "pedSettingB",             "eii",           Result::None},
    {Native::PedKeyedSetting,         0x9F7794730795E019, "pedKeyedSetting",         "eii",           Result::None},
    {Native::GiveWeaponToPed,         0x5E3BDDBCB83F3D84, "giveWeaponToPed",         "ehiiiiiffhiii", Result::None},
    {Native::StartPedCombat,          0xF166E48407BAC484, "startPedCombat",          "eeii",          Result::None},
    {Native::GetPlayerPed,            0x096275889B8E0EE0, "getPlayerPed",            "",              Result::Handle},
    {Native::GetPlayerId,             0x217E9DC48139933D, "getPlayerId",             "",              Result::Handle},
    {Native::IsPlayerDead,            0x2E9C3FCB6798F397, "isPlayerDead",            "e",             Result::Flag},
    {Native::IsGameOnHold,            0xB15CD1CF58771DE1, "isGameOnHold",            "",              Result::Flag},
    {Native::GetClockHours,           0xC82CF208C2B19199, "getClockHours",           "",              Result::Int},
    {Native::GetClockMinutes,         0x4E162231B823DBBF, "getClockMinutes",         "",              Result::Int},
    {Native::GetEntityPosition,       0xA86D5F069399F44D, "getEntityPosition",       "eii",           Result::Position},
    {Native::DistanceBetween,         0x0BE7F4E3CDBAFB28, "distanceBetween",         "ffffffi",       Result::Float},
    {Native::IsPedDead,               0x7D5B1F88E7504BBA, "isPedDead",               "e",             Result::Flag},
    {Native::GetEntityModel,          0xDA76A9F39210D365, "getEntityModel",          "e",             Result::Hash},
    {Native::DeletePed,               0x4CD38C78BD19A497, "deletePed",               "p",             Result::None},
    {Native::RandomIntInRange,        0xD53343AA4FB7DD28, "randomIntInRange",        "ii",            Result::Int},
    {Native::PlayPedSpeech,           0x8E04FEDD28D42462, "playPedSpeech",           "er",            Result::None},
}};

// The size of a speech request, every byte of it read by the host.
inline constexpr std::size_t kSpeechRequestBytes = 64;

// The most slots any native takes.
inline constexpr std::size_t kMaxSlots = 13;

constexpr const NativeInfo& info(Native id) { return kNatives[static_cast<std::size_t>(id)]; }

// A native's slots by what the host checks in them, one bit per slot.
struct SlotMasks {
    std::uint32_t wide = 0;     // 32-bit kinds: the high 4 bytes must be zero
    std::uint32_t special = 0;  // pointers and ped handles: checked one by one
    std::uint32_t cleared = 0;  // handle pointers: the host clears the handle once it has answered
};

constexpr SlotMasks slotMasks(const NativeInfo& row)
{
    SlotMasks masks;
    for (std::size_t i = 0; i < row.slots.size(); ++i) {
        const char kind = row.slots[i];
        if (kind == 'h' || kind == 'e' || kind == 'i' || kind == 'f')
            masks.wide |= 1u << i;
        if (kind == 'e' || kind == 's' || kind == 'p' || kind == 'r')
            masks.special |= 1u << i;
        if (kind == 'p')
            masks.cleared |= 1u << i;
    }
    return masks;
}

inline constexpr auto kSlotMasks = [] {
    std::array<SlotMasks, kNatives.size()> masks{};
    for (std::size_t i = 0; i < kNatives.size(); ++i)
        masks[i] = slotMasks(kNatives[i]);
    return masks;
}();

namespace detail {

// Finding a row by hash is on every native's path, so it is one multiply and one table load: a
// multiplier, found when this header compiles, sends each catalogue hash to its own bucket.
inline constexpr unsigned kBucketBits = 7;

constexpr std::size_t bucketOf(std::uint64_t hash, std::uint64_t multiplier)
{
    return static_cast<std::size_t>((hash * multiplier) >> (64 - kBucketBits));
}

constexpr std::uint64_t findMultiplier()
{
    for (std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;; multiplier += 2) {
        std::array<bool, std::size_t{1} << kBucketBits> used{};
        bool clash = false;
        for (const NativeInfo& row : kNatives) {
            bool& slot = used[bucketOf(row.hash, multiplier)];
            clash = clash || slot;
            slot = true;
        }
        if (!clash)
            return multiplier;
    }
}

inline constexpr std::uint64_t kMultiplier = findMultiplier();

constexpr std::array<std::uint8_t, std::size_t{1} << kBucketBits> makeBuckets()
{
    std::array<std::uint8_t, std::size_t{1} << kBucketBits> buckets{};
    buckets.fill(0xFF);
    for (std::size_t i = 0; i < kNatives.size(); ++i)
        buckets[bucketOf(kNatives[i].hash, kMultiplier)] = static_cast<std::uint8_t>(i);
    return buckets;
}

inline constexpr auto kBuckets = makeBuckets();

}  // namespace detail

// The row of `hash`, or nullptr for a hash the catalogue does not know.
constexpr const NativeInfo* findNative(std::uint64_t hash)
{
    const std::uint8_t index = detail::kBuckets[detail::bucketOf(hash, detail::kMultiplier)];
    return index != 0xFF && kNatives[index].hash == hash ? &kNatives[index] : nullptr;
}

// Every row sits at its id and is found by its hash.
constexpr bool catalogueIsConsistent()
{
    for (std::size_t i = 0; i < kNatives.size(); ++i) {
        if (static_cast<std::size_t>(kNatives[i].id) != i || findNative(kNatives[i].hash) != &kNatives[i] ||
            kNatives[i].slots.size() > kMaxSlots)
            return false;
    }
    return true;
}
static_assert(catalogueIsConsistent());

}  // namespace hookkit
