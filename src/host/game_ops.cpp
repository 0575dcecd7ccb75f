// Game operations: each body inits the native by hash, pushes its slots in order (constant
// slots included) and returns the one part of the result the plug-in uses.
#include "host/game_ops.h"

#include <cstring>

#include "host/invoke.h"

std::uint32_t hashString(const char* name)
{
    // The host's hash comes back in the result slot and is read as a 32-bit value; the name
    // pointer only needs to stay valid for the call.
    return resultU32(invokeNative(kHashStringNative, slotPtr(name)));
}

void requestModel(std::uint32_t model)
{
    invokeNative(kRequestModelNative, slotU32(model), slotI32(0));
}

bool isModelLoaded(std::uint32_t model)
{
    // Any nonzero result counts as loaded; the flag is not compared with 1.
    return resultU32(invokeNative(kIsModelLoadedNative, slotU32(model))) != 0;
}

void releaseModel(std::uint32_t model)
{
    invokeNative(kReleaseModelNative, slotU32(model));
}

std::uint32_t createPed(std::uint32_t model, float x, float y, float z)
{
    // Only the model and position change between calls; the five trailing slots are pushed as the
    // same fixed values every time, in the order the native reads them.
    return resultU32(invokeNative(kCreatePedNative, slotU32(model), slotF32(x), slotF32(y), slotF32(z), slotI32(0),
                                                     slotI32(1), slotI32(1), slotI32(0), slotI32(0)));
}

void pedSettingA(std::uint32_t ped)
{
    invokeNative(kPedSettingANative, slotU32(ped), slotI32(0));
}

void setPedRelationshipGroup(std::uint32_t ped, std::uint32_t group)
{
    invokeNative(kSetPedRelationshipGroupNative, slotU32(ped), slotU32(group));
}

void addBlipForEntity(std::uint32_t style, std::uint32_t entity)
{
    invokeNative(kAddBlipForEntityNative, slotU32(style), slotU32(entity));
}

void pedSettingB(std::uint32_t ped)
{
    invokeNative(kPedSettingBNative, slotU32(ped), slotI32(600), slotI32(0));
}

void pedKeyedSetting(std::uint32_t ped, std::int32_t key, std::int32_t value)
{
    invokeNative(kPedKeyedSettingNative, slotU32(ped), slotI32(key), slotI32(value));
}

void giveWeaponToPed(std::uint32_t ped, std::uint32_t weapon, std::int32_t ammoCount, std::uint32_t ammoType)
{
    // The ammo count goes in as a signed 32-bit slot and the ammo type after the two float slots,
    // so a reordering here would shift every later slot.
    invokeNative(kGiveWeaponToPedNative,
                 slotU32(ped), slotU32(weapon), slotI32(ammoCount), slotI32(1), slotI32(1), slotI32(1), slotI32(1),
                  slotF32(1.0f), slotF32(1.0f), slotU32(ammoType), slotI32(0), slotI32(0), slotI32(1));
}

void startPedCombat(std::uint32_t ped, std::uint32_t target)
{
    invokeNative(kStartPedCombatNative, slotU32(ped), slotU32(target), slotI32(0), slotI32(16));
}

std::uint32_t getPlayerPed()
{
    return resultU32(invokeNative(kGetPlayerPedNative));
}

std::uint32_t getPlayerId()
{
    return resultU32(invokeNative(kGetPlayerIdNative));
}

bool isPlayerDead(std::uint32_t player)
{
    // Takes the id from getPlayerId, not the ped handle from getPlayerPed.
    return resultU32(invokeNative(kIsPlayerDeadNative, slotU32(player))) != 0;
}

bool isGameOnHold()
{
    return resultU32(invokeNative(kIsGameOnHoldNative)) != 0;
}

std::int32_t getClockHours()
{
    // The hour is passed on without clamping, so callers see whatever the host returns.
    return resultI32(invokeNative(kGetClockHoursNative));
}

std::int32_t getClockMinutes()
{
    return resultI32(invokeNative(kGetClockMinutesNative));
}

HostVector3 getEntityPosition(std::uint32_t entity)
{
    HostVector3 position;
    // Copying the raw result into HostVector3 puts x, y and z at byte offsets 0, 8 and 16, each
    // float at the start of its 8-byte slot.
    std::memcpy(&position, invokeNative(kGetEntityPositionNative, slotU32(entity), slotI32(1), slotI32(0)),
                sizeof position);
    return position;
}

float distanceBetween(float x1, float y1, float z1, float x2, float y2, float z2)
{
    // The result slot is read back as a float; the last slot is fixed at 1.
    return resultF32(invokeNative(kDistanceBetweenNative, slotF32(x1), slotF32(y1), slotF32(z1), slotF32(x2),
                                                           slotF32(y2), slotF32(z2), slotI32(1)));
}

bool isPedDead(std::uint32_t ped)
{
    return resultU32(invokeNative(kIsPedDeadNative, slotU32(ped))) != 0;
}

std::uint32_t getEntityModel(std::uint32_t entity)
{
    return resultU32(invokeNative(kGetEntityModelNative, slotU32(entity)));
}

void deletePed(std::uint32_t* ped)
{
    // The address of the caller's handle is pushed, not the handle value.
    invokeNative(kDeletePedNative, slotPtr(ped));
}

std::int32_t randomIntInRange(std::int32_t low, std::int32_t high)
{
    // The bounds are pushed as given, with no check that low is at most high.
    return resultI32(invokeNative(kRandomIntInRangeNative, slotI32(low), slotI32(high)));
}

void playPedSpeech(std::uint32_t speaker, SpeechRequest* request)
{
    // The request is passed by address, so it must outlive the call.
    invokeNative(kPlayPedSpeechNative, slotU32(speaker), slotPtr(request));
}
