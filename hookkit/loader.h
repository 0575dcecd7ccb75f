// Loads a plug-in library as the game's loader does: dlopen, then DllMain with the library's
// module handle. A plug-in linked into the program is driven the same way through its DllMain.
// Linux (loader.cpp) and WebAssembly, which loads no library (loader_linked.cpp); on Windows the
// system's loader runs DllMain, but the reason codes below serve every host.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct HINSTANCE__;

namespace hookkit {

using DllMainFn = int (*)(HINSTANCE__* module, std::uint32_t reason, void* reserved);

// The reason codes DllMain is called with.
constexpr std::uint32_t kProcessDetach = 0, kProcessAttach = 1, kThreadAttach = 2, kThreadDetach = 3;

// What went wrong, as one line: "cannot load PATH: why" or "PATH exports no DllMain".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Plugin {
public:
    // Opens the library; does not attach. Throws LoadError.
    explicit Plugin(const std::string& path);
    // The plug-in linked into this program; this program's handle serves as its module.
    explicit Plugin(DllMainFn linkedIn);
    // Detaches if attached, then closes the library.
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Calls the plug-in's DllMain with `reason`, keeping track of whether it is attached.
    int dllMain(std::uint32_t reason)
    {
        if (reason == kProcessAttach)
            attached_ = true;
        if (reason == kProcessDetach)
            attached_ = false;
        return dllMain_(module(), reason, nullptr);
    }
    int attach() { return dllMain(kProcessAttach); }
    int detach() { return dllMain(kProcessDetach); }
    // Any unique pointer serves as the module handle: hooks only compare it.
    HINSTANCE__* module() const { return reinterpret_cast<HINSTANCE__*>(library_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* library_ = nullptr;
    DllMainFn dllMain_ = nullptr;
    bool attached_ = false;
};

}  // namespace hookkit
