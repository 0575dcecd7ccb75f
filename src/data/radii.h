// The plug-in's distances, in world units as distanceBetween measures them.
#pragma once

constexpr float kTriggerRadius = 50.0f;       // a site closer than this triggers
constexpr float kApproachRadius = 50.0f;      // the approach lines play at most this far from the site
constexpr float kCorpseClearRadius = 100.0f;  // bodies farther than this are deleted
constexpr float kDespawnRadius = 150.0f;      // members farther than this are deleted
