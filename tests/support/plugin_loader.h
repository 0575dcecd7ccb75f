// Loads a built plug-in library as the game's loader would: dlopen, then DllMain.
#pragma once

#include <cstdint>
#include <string>

struct HINSTANCE__;

class LoadedPlugin {
public:
    // Loads dist/linux/campspawn-<hours>h.so with fresh globals. Does not attach.
    explicit LoadedPlugin(int hours);
    // Detaches if attached and not yet detached, then unloads.
    ~LoadedPlugin();
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    int dllMain(std::uint32_t reason);
    int attach() { return dllMain(1); }
    int detach() { return dllMain(0); }
    HINSTANCE__* module() const { return module_; }

    static std::string pathFor(int hours);

private:
    void* handle_ = nullptr;
    HINSTANCE__* module_ = nullptr;
    int (*dllMain_)(HINSTANCE__*, std::uint32_t, void*) = nullptr;
    bool attached_ = false;
};
