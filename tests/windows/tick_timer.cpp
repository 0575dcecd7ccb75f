// Times the idle tick of Windows plug-ins under Wine, to compare builds of the same plug-in (say,
// under different optimisation): each plug-in is loaded with LoadLibrary behind the stand-in
// script hook, with answers that keep the player far from every site, and timed over batches of
// ticks, the plug-ins taking turns in a random order each round. The answers are trivial and
// unchecked, so the plug-in's own code is a larger share of each tick than in the tests' host.
//
// Usage: campspawn_tick_timer <rounds> <ticks per batch> <plug-in path>...
// Prints, per plug-in, the median over the rounds of the time per tick, by wall clock and by the
// thread's CPU time. Exits 1 if a plug-in fails to load or its tick is not the idle tick.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "host/game_ops.h"
#include "standin_hook.h"

namespace {

constexpr SIZE_T kScriptStackBytes = 512 * 1024;
constexpr int kIdleNatives = 98;  // the idle tick's natives: the hold test, player, clock, one distance per site
constexpr int kWarmUpTicks = 100;

LPVOID g_mainFiber = nullptr;
LPVOID g_scriptFiber = nullptr;
void (*g_entry)() = nullptr;
std::uint64_t g_hash = 0;
int g_natives = 0;
unsigned long long g_result[4] = {};

VOID CALLBACK runScript(LPVOID /*unused*/)
{
    g_entry();
    std::fprintf(stderr, "the script returned\n");
    std::exit(1);
}

void scriptRegister(HINSTANCE__* /*module*/, void (*entry)())
{
    g_entry = entry;
    g_scriptFiber = CreateFiber(kScriptStackBytes, runScript, nullptr);
}
void scriptUnregister(HINSTANCE__* /*module*/)
{
    DeleteFiber(g_scriptFiber);
    g_scriptFiber = nullptr;
}
void scriptWait(unsigned long /*milliseconds*/) { SwitchToFiber(g_mainFiber); }
void nativeInit(unsigned long long hash)
{
    g_hash = hash;
    ++g_natives;
}
void nativePush64(unsigned long long /*value*/) {}

unsigned long long* nativeCall()
{
    const auto set32 = [](std::uint32_t value) { g_result[0] = value; };
    g_result[0] = g_result[1] = g_result[2] = 0;
    switch (g_hash) {
    case kGetPlayerPedNative: set32(1000); break;
    case kGetPlayerIdNative: set32(7); break;
    case kGetClockHoursNative: set32(12); break;
    case kHashStringNative: set32(0x1234567u); break;
    case kDistanceBetweenNative: set32(std::bit_cast<std::uint32_t>(100000.0f)); break;  // far from every site
    default: break;  // not on hold, not dead, at the origin
    }
    return g_result;
}

constexpr StandinHookTable kTable = {scriptRegister, scriptUnregister, scriptWait, nativeInit, nativePush64, nativeCall};

// One tick: the script resumed up to its next wait. Returns the natives it made.
int tick()
{
    g_natives = 0;
    SwitchToFiber(g_scriptFiber);
    return g_natives;
}

double threadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;
}

struct Batch {
    double wallNs;
    double cpuNs;
};

// Loads the plug-in, brings it to its idle tick and times `ticks` of them; unloads it.
bool timeBatch(const char* path, int ticks, Batch& batch)
{
    const HMODULE plugin = LoadLibraryA(path);
    if (plugin == nullptr || g_scriptFiber == nullptr) {
        std::fprintf(stderr, "%s: not loaded or no script registered (error %lu)\n", path, GetLastError());
        return false;
    }
    int natives = 0;
    for (int i = 0; i < kWarmUpTicks; ++i)
        natives = tick();
    if (natives != kIdleNatives) {
        std::fprintf(stderr, "%s: a tick made %d natives, not the idle tick's %d\n", path, natives, kIdleNatives);
        return false;
    }
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    const double cpuStart = threadSeconds();
    QueryPerformanceCounter(&start);
    int total = 0;
    for (int i = 0; i < ticks; ++i)
        total += tick();
    QueryPerformanceCounter(&end);
    const double cpuEnd = threadSeconds();
    FreeLibrary(plugin);
    if (total != ticks * kIdleNatives) {
        std::fprintf(stderr, "%s: the ticks left the idle state\n", path);
        return false;
    }
    batch.wallNs = static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart) / ticks;
    batch.cpuNs = (cpuEnd - cpuStart) * 1e9 / ticks;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <rounds> <ticks per batch> <plug-in path>...\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int ticks = std::atoi(argv[2]);
    if (rounds < 1 || ticks < 1) {
        std::fprintf(stderr, "rounds and ticks must be positive\n");
        return 2;
    }
    g_mainFiber = ConvertThreadToFiber(nullptr);
    const HMODULE hook = LoadLibraryA("ScriptHookRDR2.dll");
    const auto install =
        hook != nullptr ? reinterpret_cast<StandinInstallFn>(reinterpret_cast<void*>(GetProcAddress(hook, "standinInstall")))
                        : nullptr;
    if (g_mainFiber == nullptr || install == nullptr) {
        std::fprintf(stderr, "no fiber or no stand-in hook\n");
        return 1;
    }
    install(&kTable);

    const int plugins = argc - 3;
    std::vector<std::vector<double>> wall(plugins), cpu(plugins);
    std::vector<int> order(plugins);
    for (int i = 0; i < plugins; ++i)
        order[i] = i;
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const int i : order) {
            Batch batch{};
            if (!timeBatch(argv[3 + i], ticks, batch))
                return 1;
            wall[i].push_back(batch.wallNs);
            cpu[i].push_back(batch.cpuNs);
        }
    }
    for (int i = 0; i < plugins; ++i)
        std::printf("%s: %.1f ns per idle tick (CPU %.1f ns), median of %d\n", argv[3 + i], median(wall[i]),
                    median(cpu[i]), rounds);
    return 0;
}
