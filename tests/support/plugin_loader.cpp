// dlopen/DllMain loading of the plug-in libraries.
#include "plugin_loader.h"

#include <dlfcn.h>

#include <stdexcept>

#include "hook_double.h"

std::string LoadedPlugin::pathFor(int hours)
{
    return std::string(CAMPSPAWN_PLUGIN_DIR) + "/campspawn-" + std::to_string(hours) + "h.so";
}

LoadedPlugin::LoadedPlugin(int hours)
{
    const std::string path = pathFor(hours);
    // RTLD_NOW resolves every symbol at load, so a missing import fails here rather than at first
    // call; RTLD_LOCAL keeps the plug-in's symbols away from libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    dllMain_ = reinterpret_cast<int (*)(HINSTANCE__*, std::uint32_t, void*)>(dlsym(handle_, "DllMain"));
    if (dllMain_ == nullptr)
        throw std::runtime_error(path + " exports no DllMain");
    // Any unique pointer serves as the module handle; the hook only compares it.
    module_ = reinterpret_cast<HINSTANCE__*>(handle_);
}

LoadedPlugin::~LoadedPlugin()
{
    // Detaching before dlclose lets the plug-in's own detach code run while the library is still
    // loaded.
    if (attached_)
        detach();
    dlclose(handle_);
}

int LoadedPlugin::dllMain(std::uint32_t reason)
{
    // Reasons 1 and 0 are process attach and detach; tracking them tells the destructor whether a
    // detach is owed. Any other reason is forwarded without changing attached_.
    if (reason == 1)
        attached_ = true;
    if (reason == 0)
        attached_ = false;
    return dllMain_(module_, reason, nullptr);
}
