// Golden data: the plug-in's tables typed in again by hand from the design, never derived from
// src/. The tests compare the plug-in's own tables with these rows and build their expected
// transcripts from them, so a changed value in src/ fails a test that names its table and row.
// A deliberate change to the plug-in's data needs the same change here.
//
// Portable C++ with no dependency beyond the group enum, so the Windows stand-in host shares it.
#pragma once

#include <span>
#include <vector>

#include "data/types.h"

namespace golden {

// ---- Sites ----

// One row of a site table and the model its members are created with.
struct SiteRow {
    SiteGroup group;
    int row;
    float x, y, z;
    const char* model;
};
// All 87 rows, table by table in scan order, each table in row order.
std::span<const SiteRow> sites();
// The rows of one group's table, in row order.
std::vector<SiteRow> sitesOf(SiteGroup group);
const SiteRow& site(SiteGroup group, int row);

// ---- Groups, kits and the formation ----

struct GroupRow {
    SiteGroup group;
    const char* name;       // as the tests print it
    const char* model;      // Duster: for sites with x > -1000
    const char* westModel;  // Duster: for sites with x <= -1000; nullptr for the others
    SiteGroup kit;          // whose member kit the group's ambushes use
    bool extraRelease;      // one more releaseModel after the fifth member
};
// The six groups in scan order.
std::span<const GroupRow> groups();
const GroupRow& group(SiteGroup group);

struct KitRow {
    SiteGroup kit;                  // the group the kit is named after
    const char* relationshipGroup;
    const char* weapon;             // nullptr: the member is unarmed
    const char* ammoType;
    int ammoCount;
    int waitMs;                     // after set-up, before the line
    const char* line;
    int minVariation, maxVariation;
    bool playerSpeaks;              // the player, not the member, says the line
};
// The five kits.
std::span<const KitRow> kits();
const KitRow& kit(SiteGroup kit);

struct Offset {
    float dx, dy, dz;
};
// Where the five members stand around the site, in creation order.
std::span<const Offset> formation();

// ---- Model to group ----

struct ModelGroup {
    const char* model;
    SiteGroup group;
};
// The models compared with a member's model, in comparison order; any other model is Duster's.
std::span<const ModelGroup> comparedModels();

// ---- Line sequences ----

enum class Kind { Approach, Victory, Departure };
const char* kindName(Kind kind);

constexpr int kNone = 0;  // the wait after a sequence's last line

struct StepRow {
    Kind kind;
    SiteGroup group;
    int step;  // from 1
    const char* line;
    int minVariation, maxVariation;
    int waitAfterMs;
};
// Every step of the eighteen sequences.
std::span<const StepRow> steps();
// One sequence's steps in order.
std::vector<StepRow> sequence(Kind kind, SiteGroup group);

}  // namespace golden
