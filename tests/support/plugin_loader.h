// The built plug-in libraries, loaded as the game's loader would.
#pragma once

#include <string>

#include "hookkit/loader.h"

class LoadedPlugin : public hookkit::Plugin {
public:
    // Opens dist/linux/campspawn-<hours>h.so with fresh globals. Does not attach.
    explicit LoadedPlugin(int hours) : Plugin(pathFor(hours)) {}

    static std::string pathFor(int hours)
    {
        return std::string(CAMPSPAWN_PLUGIN_DIR) + "/campspawn-" + std::to_string(hours) + "h.so";
    }
};
