// dlopen and DllMain.
#include "loader.h"

#include <dlfcn.h>

namespace hookkit {

Plugin::Plugin(const std::string& path) : path_(path)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved import fails here, not in the
    // middle of a run. RTLD_LOCAL keeps the library's symbols out of later lookups.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr)
        throw LoadError("cannot load " + path + ": " + dlerror());
    dllMain_ = reinterpret_cast<DllMainFn>(dlsym(library_, "DllMain"));
    if (dllMain_ == nullptr) {
        // Closed here because a constructor that throws never reaches the destructor.
        dlclose(library_);
        throw LoadError(path + " exports no DllMain");
    }
}

// dlopen(nullptr) gives this program's own handle. It serves as the module handle and is closed by
// the destructor like any loaded library.
Plugin::Plugin(DllMainFn linkedIn) : path_("(linked in)"), library_(dlopen(nullptr, RTLD_NOW)), dllMain_(linkedIn) {}

Plugin::~Plugin()
{
    if (attached_)
        detach();
    dlclose(library_);
}

}  // namespace hookkit
