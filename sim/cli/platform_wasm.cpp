// The command line in the WebAssembly module. The plug-in logic is linked in, and the JavaScript
// that instantiates the module gives each instance one variant's cooldown
// (src/state/cooldown_minutes_wasm.cpp). It learns which variant a run needs from an instance
// given none, the probe: that runs the command line as the run will, up to this choice, and ends
// there, telling the JavaScript the variant; a probe that ends before (help, a bad argument or
// file) has done the whole run. The JavaScript also says which standard streams are terminals,
// and gives the file mode mask a native process would inherit.
#include "platform.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "state/ambush_state.h"

extern "C" int DllMain(HINSTANCE__* module, std::uint32_t reason, void* reserved);

EM_JS(void, campspawn_run_needs_variant, (int hours), { Module['variantHours'] = hours; });
EM_JS(int, campspawn_is_terminal, (int fd), {
    var terminal = Module['terminal'];
    return terminal && terminal[fd] ? 1 : 0;
});
EM_JS(int, campspawn_file_mode_mask, (), {
    var mask = Module['umask'];
    return mask === undefined ? 18 : mask;  // 022
});

namespace {

// Set before main: the module's own starts by masking every permission.
struct FileModeMask {
    FileModeMask() { umask(static_cast<mode_t>(campspawn_file_mode_mask())); }
} const g_fileModeMask;

}  // namespace

bool choosePlugin(int variantHours, SimOptions& options, std::string* error)
{
    if (kCooldownMinutes == 0) {
        campspawn_run_needs_variant(variantHours);
        std::exit(0);
    }
    if (kCooldownMinutes != variantHours * 60) {
        *error = "this instance of the module runs the " + std::to_string(kCooldownMinutes / 60) +
                 "h variant, not the scenario's " + std::to_string(variantHours) + "h";
        return false;
    }
    options.dllMain = &DllMain;
    options.pluginPath = "campspawn-" + std::to_string(variantHours) + "h (linked in)";
    return true;
}

bool isTerminal(int fd) { return campspawn_is_terminal(fd) != 0; }
