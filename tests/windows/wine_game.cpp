// A stand-in game process for the Windows plug-ins, run under Wine: loads the stand-in script
// hook and has it serve the hook kit's hook, then loads a plug-in with LoadLibrary as the game's
// loader would, runs its script frame by frame against the fake game (the tests' recording
// hook, as on Linux), and unloads it with FreeLibrary.
//
// Usage: campspawn_wine_game <plug-in path> <cooldown hours> <version>
//        campspawn_wine_game <plug-in path> --cycles N
//        campspawn_wine_game --faults
// The second form loads and unloads the plug-in N times, an ambush played in each load and its
// unload done with members alive. The third runs the shared fault table through the stand-in
// hook's exports, as a plug-in calls them. Prints one line per failure and exits 1 if there was
// any.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ambush_script.h"
#include "data/sites.h"
#include "fault_table.h"
#include "hook_double.h"
#include "hookkit/hook.h"
#include "standin_hook.h"

namespace {

std::vector<std::string> g_failures;

void fail(const std::string& what) { g_failures.push_back(what); }

void check(bool ok, const std::string& what)
{
    if (!ok)
        fail(what);
}

// Runs the script to its next scriptWait(0) and returns the transcript of that run.
std::vector<std::string> tick()
{
    if (!hook::scriptRegistered()) {
        fail("a frame was due but no script is registered");
        return {};
    }
    std::vector<std::string> lines = hook::tick();
    if (!hook::scriptRegistered())
        fail("the script returned");
    return lines;
}

// ---- The game's side ----

std::string fileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The version resource as Explorer's file properties would show it.
void checkVersionResource(const std::string& path, int hours, const std::string& version)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        fail("no version resource: error " + std::to_string(GetLastError()));
        return;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
        fail("GetFileVersionInfo failed: error " + std::to_string(GetLastError()));
        return;
    }
    auto text = [&](const char* key) -> std::string {
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + key;
        char* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<LPVOID*>(&value), &length) || value == nullptr)
            return "(missing)";
        return value;
    };
    const std::string description = "campspawn: gang sites, " + std::to_string(hours) + " h cooldown";
    check(text("ProductName") == "campspawn", "ProductName is " + text("ProductName"));
    check(text("ProductVersion") == version, "ProductVersion is " + text("ProductVersion") + ", expected " + version);
    check(text("FileVersion") == version, "FileVersion is " + text("FileVersion") + ", expected " + version);
    check(text("FileDescription") == description,
          "FileDescription is \"" + text("FileDescription") + "\", expected \"" + description + "\"");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || fixed == nullptr) {
        fail("no fixed version information");
        return;
    }
    const std::string fixedVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                     std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                     std::to_string(HIWORD(fixed->dwFileVersionLS));
    check(fixedVersion == version, "fixed file version is " + fixedVersion + ", expected " + version);
    check(fixed->dwFileType == VFT_DLL, "file type is not a DLL");
}

DWORD WINAPI doNothing(LPVOID /*unused*/) { return 0; }

HMODULE loadPlugin(const std::string& path)
{
    const HMODULE plugin = LoadLibraryA(path.c_str());
    if (plugin == nullptr)
        fail("LoadLibrary failed: error " + std::to_string(GetLastError()));
    return plugin;
}

// Attach registers the script under the library's module handle and calls no native.
void checkAttach(HMODULE plugin)
{
    check(hook::registerCount() == 1,
          "attach registered " + std::to_string(hook::registerCount()) + " scripts, expected 1");
    check(hook::registeredModule() == reinterpret_cast<HINSTANCE__*>(plugin),
          "the script was registered under another module");
    check(hook::game().calls.empty(), "attach called a native");
    check(hook::game().transcript.empty(), "attach called the hook beyond scriptRegister");
}

// Detach unregisters the script, calls no native and deletes no ped.
void unloadAndCheck(HMODULE plugin, const std::string& when)
{
    const std::size_t callsBefore = hook::game().calls.size();
    const int unregistersBefore = hook::unregisterCount();
    if (!FreeLibrary(plugin))
        fail(when + ": FreeLibrary failed: error " + std::to_string(GetLastError()));
    check(hook::unregisterCount() == unregistersBefore + 1, when + ": unload did not unregister the script");
    check(!hook::scriptRegistered(), when + ": the script is still registered after unload");
    check(hook::game().calls.size() == callsBefore, when + ": unload called a native");
    check(hook::game().transcript.empty(), when + ": unload called the hook beyond scriptUnregister");
}

// Load, the scripted ambush, a death, a second ambush left standing, unload; `cycles` times. The
// scripted ambush checks every native, so each load must start from a fresh plug-in state.
void runCycles(const std::string& path, int cycles)
{
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string when = "cycle " + std::to_string(cycle);
        const std::size_t failuresBefore = g_failures.size();
        hook::reset();
        const HMODULE plugin = loadPlugin(path);
        if (plugin == nullptr)
            return;
        checkAttach(plugin);
        for (const std::string& mismatch : playScriptedAmbush(hook::game(), tick))
            fail(when + ": scripted ambush: " + mismatch);

        // The player's death ends the ambush; back alive at an Inbred camp, five more spawn.
        hook::game().playerDead = true;
        tick();
        hook::game().playerDead = false;
        hook::game().playerX = kInbredSites[0].x + 10;
        hook::game().playerY = kInbredSites[0].y;
        hook::game().playerZ = kInbredSites[0].z;
        tick();
        std::size_t standing = 0;
        for (const FakePed& ped : hook::game().peds)
            standing += ped.deleteCount == 0 && !ped.dead ? 1 : 0;
        check(standing == 5, when + ": " + std::to_string(standing) + " members standing before the unload, expected 5");

        unloadAndCheck(plugin, when + ": unload with members alive");
        for (const FakePed& ped : hook::game().peds)
            check(ped.deleteCount == (ped.dead ? 1 : 0), when + ": ped " + std::to_string(ped.handle) + " deleted " +
                                                             std::to_string(ped.deleteCount) + " times");
        check(GetModuleHandleA(path.c_str()) == nullptr, when + ": the plug-in is still loaded after FreeLibrary");
        for (const std::string& fault : hook::game().faults)
            fail(when + ": protocol fault: " + fault);
        if (g_failures.size() != failuresBefore)
            return;  // later cycles would only repeat the fault
    }
}

// Each row of the fault table, its calls made through the stand-in hook's exports.
void runFaultTable(const hookkit::HookFunctions& exports)
{
    auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "\"" : ", \"") + line + "\"";
        return "[" + text + "]";
    };
    for (const FaultCase& row : faultTable()) {
        const std::vector<std::string> faults = runFaultCase(row, exports);
        check(faults == row.faults,
              std::string(row.name) + ": faults " + joined(faults) + ", expected " + joined(row.faults));
    }
}

template <class Function>
Function dllFunction(HMODULE library, const char* name)
{
    return library != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                              : nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool faultMode = argc == 2 && std::string(argv[1]) == "--faults";
    const bool cycleMode = argc == 4 && std::string(argv[2]) == "--cycles";
    if (!faultMode && (argc != 4 || (cycleMode && std::atoi(argv[3]) < 1))) {
        std::fprintf(stderr, "usage: %s <plug-in path> <cooldown hours> <version>\n"
                             "       %s <plug-in path> --cycles N\n"
                             "       %s --faults\n", argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string name = faultMode ? "fault table" : fileName(argv[1]);

    // The hook is in the process before any plug-in; a plug-in's import binds to it by name.
    const HMODULE standin = LoadLibraryA("ScriptHookRDR2.dll");
    const auto install = dllFunction<StandinInstallFn>(standin, "standinInstall");
    const auto exports = dllFunction<StandinExportsFn>(standin, "standinExports");
    if (install == nullptr || exports == nullptr) {
        std::printf("FAIL %s: cannot set up the stand-in hook (error %lu)\n", name.c_str(), GetLastError());
        return 1;
    }
    install(&hookkit::hookFunctions());

    if (faultMode) {
        runFaultTable(*exports());
        for (const std::string& failure : g_failures)
            std::printf("FAIL %s: %s\n", name.c_str(), failure.c_str());
        if (!g_failures.empty())
            return 1;
        std::printf("ok %s: %s faulty call sequences, each judged as the table says\n", name.c_str(),
                    std::to_string(faultTable().size()).c_str());
        return 0;
    }

    const std::string path = argv[1];
    const int hours = cycleMode ? 0 : std::atoi(argv[2]);
    const std::string version = argv[3];
    if (!cycleMode)
        checkVersionResource(path, hours, version);

    if (cycleMode) {
        const int cycles = std::atoi(argv[3]);
        const ULONGLONG started = GetTickCount64();
        runCycles(path, cycles);
        for (const std::string& failure : g_failures)
            std::printf("FAIL %s: %s\n", name.c_str(), failure.c_str());
        if (!g_failures.empty())
            return 1;
        std::printf("ok %s: %d load, ambush, unload with members alive cycles in %llu ms\n", name.c_str(), cycles,
                    static_cast<unsigned long long>(GetTickCount64() - started));
        return 0;
    }

    // Each group's ambush from first sight to departure, in a load of its own, then unload.
    for (const golden::GroupRow& group : golden::groups()) {
        hook::reset();
        const HMODULE plugin = loadPlugin(path);
        if (plugin == nullptr)
            break;
        checkAttach(plugin);
        // A thread starting and ending sends thread notifications, which change nothing.
        if (const HANDLE thread = CreateThread(nullptr, 0, doNothing, nullptr, 0, nullptr)) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        check(hook::registerCount() == 1 && hook::unregisterCount() == 0,
              "thread notifications registered or unregistered");
        for (const std::string& mismatch : playScriptedAmbush(hook::game(), tick, group.group))
            fail("scripted ambush: " + mismatch);
        // The scripted ambush reports its own protocol faults; these come from the unload.
        const std::size_t faultsBefore = hook::game().faults.size();
        unloadAndCheck(plugin, "unload after the ambush");
        for (std::size_t i = faultsBefore; i < hook::game().faults.size(); ++i)
            fail("unload after the ambush: protocol fault: " + hook::game().faults[i]);
    }

    // Loaded afresh, an ambush spawns; unloading leaves its members in the world.
    hook::reset();
    if (const HMODULE plugin = loadPlugin(path)) {
        checkAttach(plugin);
        hook::game().playerX = kDusterSites[3].x;
        hook::game().playerY = kDusterSites[3].y;
        hook::game().playerZ = kDusterSites[3].z;
        tick();
        check(hook::game().peds.size() == 5,
              "reloaded: " + std::to_string(hook::game().peds.size()) + " members spawned, expected 5");
        unloadAndCheck(plugin, "unload with members alive");
        for (const FakePed& ped : hook::game().peds)
            check(ped.deleteCount == 0, "unload deleted ped " + std::to_string(ped.handle));
        check(GetModuleHandleA(path.c_str()) == nullptr, "the plug-in is still loaded after FreeLibrary");
    }
    for (const std::string& fault : hook::game().faults)
        fail("reloaded: protocol fault: " + fault);

    for (const std::string& failure : g_failures)
        std::printf("FAIL %s: %s\n", name.c_str(), failure.c_str());
    if (!g_failures.empty())
        return 1;
    std::printf("ok %s: version resource, attach, thread notifications, each group's scripted ambush, unload\n",
                name.c_str());
    return 0;
}
