// The recording hook's fiber handling and the six hook functions.
#include "hook_double.h"

#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ctx = boost::context;

namespace {

struct HookState {
    FakeGame game;
    std::function<void()> body;
    HINSTANCE__* module = nullptr;
    int registers = 0;
    int unregisters = 0;
    ctx::fiber script;     // the suspended script, empty while it runs or once it has ended
    ctx::fiber caller;     // the test side, held by the script while it runs
    bool running = false;  // the script has been started and has not ended
    long lastWait = -1;
};

std::unique_ptr<HookState> g_state = std::make_unique<HookState>();

// Scripts the hook has stopped running. A hook never resumes a stopped script, and unwinding its
// stack would run plug-in code again (and may outlive the library), so the suspended fiber is
// kept, untouched, until the process ends.
std::vector<ctx::fiber>* g_stoppedScripts = new std::vector<ctx::fiber>();

void stopScript()
{
    if (g_state->script)
        g_stoppedScripts->push_back(std::move(g_state->script));
    g_state->running = false;
    g_state->body = nullptr;
}

}  // namespace

namespace hook {

FakeGame& game() { return g_state->game; }

void reset()
{
    stopScript();
    g_state = std::make_unique<HookState>();
    g_state->game.onScriptFiber = false;
}

bool scriptRegistered() { return g_state->running; }
HINSTANCE__* registeredModule() { return g_state->module; }
int registerCount() { return g_state->registers; }
int unregisterCount() { return g_state->unregisters; }

void startScript(std::function<void()> body)
{
    stopScript();
    g_state->body = std::move(body);
    g_state->running = true;
    g_state->game.onScriptFiber = false;
    g_state->script = ctx::fiber(std::allocator_arg, ctx::fixedsize_stack(512 * 1024), [](ctx::fiber&& caller) {
        g_state->caller = std::move(caller);
        g_state->body();
        g_state->running = false;
        g_state->lastWait = -1;
        return std::move(g_state->caller);
    });
}

long resume()
{
    if (!g_state->running || !g_state->script)
        return -1;
    g_state->game.onScriptFiber = true;
    g_state->script = std::move(g_state->script).resume();
    g_state->game.onScriptFiber = false;
    return g_state->running ? g_state->lastWait : -1;
}

std::vector<std::string> tick()
{
    long waited;
    do {
        waited = resume();
    } while (waited > 0);
    return g_state->game.takeTranscript();
}

void resumeWaits(int waits)
{
    for (int i = 0; i < waits; ++i)
        resume();
}

std::string takeText()
{
    std::string text;
    for (const std::string& line : g_state->game.takeTranscript())
        text += line + "\n";
    return text;
}

}  // namespace hook

// ---- The six hook functions, as the plug-in links them ----

void scriptRegister(HINSTANCE__* module, void (*entry)())
{
    ++g_state->registers;
    g_state->module = module;
    hook::startScript(entry);
}

void scriptUnregister(HINSTANCE__* module)
{
    ++g_state->unregisters;
    if (module == g_state->module)
        stopScript();
}

void scriptWait(unsigned long milliseconds)
{
    g_state->game.recordWait(milliseconds);
    if (!g_state->game.onScriptFiber) {
        g_state->game.faults.push_back("scriptWait outside the script fiber");
        return;
    }
    g_state->lastWait = static_cast<long>(milliseconds);
    g_state->caller = std::move(g_state->caller).resume();
}

void nativeInit(unsigned long long hash) { g_state->game.nativeInit(hash); }
void nativePush64(unsigned long long value) { g_state->game.nativePush64(value); }
unsigned long long* nativeCall() { return g_state->game.nativeCall(); }
