// The floor the benchmarks hold the plug-in's ticks against: a plug-in library of the same shape
// (it exports only DllMain and imports the six hook functions) whose script makes, each tick,
// exactly the natives of an idle tick with the same arguments, through the plug-in's own game
// operations, and does nothing else: no test of a result, no state. Loaded beside the plug-in
// into the same hook, it crosses the same boundary for each native as the plug-in does.
//
// Built with CAMPSPAWN_FLOOR_SCAN=0 it leaves out the site scan: the nine natives of a tick with
// an ambush left behind.
#include "data/sites.h"
#include "host/game_ops.h"
#include "host/script_hook.h"
#include "host/win_types.h"
#include "hookkit/loader.h"

#ifndef CAMPSPAWN_FLOOR_SCAN
#error "CAMPSPAWN_FLOOR_SCAN must say whether the floor makes the site scan's natives (1) or not (0)"
#endif

namespace {

// The natives of the tick, in its order; results are passed on only where a later native
// takes them as an argument.
void floorTick()
{
    isGameOnHold();
    getEntityPosition(getPlayerPed());  // the corpse pass
    getClockHours();
    getClockMinutes();
    isPlayerDead(getPlayerId());
    getEntityPosition(getPlayerPed());  // the far purge
    if constexpr (CAMPSPAWN_FLOOR_SCAN) {
        const HostVector3 player = getEntityPosition(getPlayerPed());
        for (const SiteGroupRow& row : kSiteGroups) {
            for (const Vec3& site : row.sites)
                distanceBetween(player.x, player.y, player.z, site.x, site.y, site.z);
        }
    }
}

void floorMain()
{
    for (;;) {
        floorTick();
        scriptWait(0);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == hookkit::kProcessAttach)
        scriptRegister(module, floorMain);
    else if (reason == hookkit::kProcessDetach)
        scriptUnregister(module);
    return TRUE;
}
