// Times the idle tick of Windows plug-ins under Wine, to compare builds of the same plug-in (say,
// under different optimisation): each plug-in is loaded with LoadLibrary behind the stand-in
// script hook, with answers that keep the player far from every site, and timed over batches of
// ticks, the plug-ins taking turns in a random order each round. The stand-in hook serves the host
// kit's hook, so every native is checked as in the tests, with trivial answers.
//
// Usage: campspawn_tick_timer <rounds> <ticks per batch> <plug-in path>...
// Prints, per plug-in, the median over the rounds of the time per tick, by wall clock and by the
// thread's CPU time. Exits 1 if a plug-in fails to load or its tick is not the idle tick.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "hookkit/hook.h"
#include "hookkit/natives.h"
#include "standin_hook.h"

namespace {

constexpr int kIdleNatives = 98;  // the idle tick's natives: the hold test, player, clock, one distance per site
constexpr int kWarmUpTicks = 100;

// The hook kit's host with trivial answers: not on hold, alive, far from every site.
struct TimerHost final : hookkit::AnsweringHost<TimerHost> {
    int natives = 0;
    bool faulted = false;

    hookkit::Answer answer(const hookkit::Call& call) override
    {
        ++natives;
        switch (call.id()) {
        case hookkit::Native::GetPlayerPed: return hookkit::Answer::of(1000);
        case hookkit::Native::GetPlayerId: return hookkit::Answer::of(7);
        case hookkit::Native::GetClockHours: return hookkit::Answer::ofInt(12);
        case hookkit::Native::DistanceBetween: return hookkit::Answer::ofFloat(100000.0f);
        default: return hookkit::Answer::of(0);
        }
    }
    void fault(const std::string& what) override
    {
        if (!faulted)
            std::fprintf(stderr, "protocol fault: %s\n", what.c_str());
        faulted = true;
    }
};

TimerHost g_host;

// One tick: the plug-in's script resumed up to its next wait. Returns the natives it made.
int tick(hookkit::Script& script)
{
    g_host.natives = 0;
    script.resume();
    return g_host.natives;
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
    hookkit::Script* script = plugin != nullptr ? hookkit::scriptOf(reinterpret_cast<HINSTANCE__*>(plugin)) : nullptr;
    if (script == nullptr) {
        std::fprintf(stderr, "%s: not loaded or no script registered (error %lu)\n", path, GetLastError());
        return false;
    }
    int natives = 0;
    for (int i = 0; i < kWarmUpTicks; ++i)
        natives = tick(*script);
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
        total += tick(*script);
    QueryPerformanceCounter(&end);
    const double cpuEnd = threadSeconds();
    FreeLibrary(plugin);
    if (total != ticks * kIdleNatives || g_host.faulted) {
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
    // The stand-in hook serves the kit's hook, as in the tests' stand-in game.
    const HMODULE hook = LoadLibraryA("ScriptHookRDR2.dll");
    const auto install =
        hook != nullptr ? reinterpret_cast<StandinInstallFn>(reinterpret_cast<void*>(GetProcAddress(hook, "standinInstall")))
                        : nullptr;
    if (install == nullptr) {
        std::fprintf(stderr, "no stand-in hook\n");
        return 1;
    }
    hookkit::installHost(&g_host);
    install(&hookkit::hookFunctions());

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
