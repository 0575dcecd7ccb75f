// The loader where libraries are not loaded (WebAssembly): only a plug-in linked into the program
// is driven, through its DllMain.
#include "loader.h"

namespace hookkit {

namespace {

// The module handle of the plug-in linked in: hooks only compare it.
char g_linkedModule;

}  // namespace

Plugin::Plugin(const std::string& path) : path_(path)
{
    throw LoadError("cannot load " + path + ": this program loads no library; its plug-in is linked in");
}

Plugin::Plugin(DllMainFn linkedIn) : path_("(linked in)"), library_(&g_linkedModule), dllMain_(linkedIn) {}

Plugin::~Plugin()
{
    if (attached_)
        detach();
}

}  // namespace hookkit
