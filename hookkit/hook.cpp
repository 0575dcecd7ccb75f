// The six hook functions over the installed host.
#include "hook.h"

#include <map>
#include <memory>
#include <string>

// The six functions with the signatures the hook exports, declared here apart from the
// plug-in's own declarations: a plug-in whose declarations drift fails to load against them.
void scriptRegister(HINSTANCE__* module, void (*entry)());
void scriptUnregister(HINSTANCE__* module);
void scriptWait(unsigned long milliseconds);
void nativeInit(unsigned long long hash);
void nativePush64(unsigned long long value);
unsigned long long* nativeCall();

namespace hookkit {

namespace {

// Stands in while no host is installed.
class NoHost : public Host {
public:
    Answer answer(const Call&) override { return Answer::none(); }
    void fault(const std::string&) override {}
};

NoHost g_noHost;
Host* g_host = &g_noHost;
Protocol g_protocol;
std::map<HINSTANCE__*, std::unique_ptr<Script>> g_scripts;

bool onScriptFiber() { return Script::current() != nullptr; }

[[gnu::cold, gnu::noinline]] void pushTheSlowWay(unsigned long long value) { g_protocol.push(*g_host, value); }

}  // namespace

void installHost(Host* host) { g_host = host != nullptr ? host : &g_noHost; }

Protocol& protocol() { return g_protocol; }

Script* scriptOf(HINSTANCE__* module)
{
    const auto found = g_scripts.find(module);
    return found != g_scripts.end() ? found->second.get() : nullptr;
}

Script& startScript(HINSTANCE__* module, std::function<void()> body)
{
    std::unique_ptr<Script>& slot = g_scripts[module];
    slot = std::make_unique<Script>(std::move(body));
    return *slot;
}

void resetHook()
{
    g_scripts.clear();
    g_protocol.reset();
}

}  // namespace hookkit

using hookkit::g_host;
using hookkit::g_protocol;

void scriptRegister(HINSTANCE__* module, void (*entry)())
{
    // Replacing the running script would free the fiber the call is made on.
    if (hookkit::onScriptFiber()) {
        g_host->fault("scriptRegister on the script fiber");
        return;
    }
    g_host->onRegister(module);
    hookkit::startScript(module, entry);
}

void scriptUnregister(HINSTANCE__* module)
{
    if (hookkit::onScriptFiber()) {
        g_host->fault("scriptUnregister on the script fiber");
        return;
    }
    // A module that registered nothing, or unregisters twice, names a script that is not there:
    // the one it meant may still be running.
    if (hookkit::g_scripts.erase(module) == 0) {
        g_host->fault("scriptUnregister of a module with no script registered");
        return;
    }
    g_host->onUnregister(module);
}

void scriptWait(unsigned long milliseconds)
{
    hookkit::Script* const script = hookkit::Script::current();
    g_protocol.wait(*g_host, milliseconds, script != nullptr);
    if (script != nullptr)
        script->yield(milliseconds);
}

void nativeInit(unsigned long long hash) { g_protocol.init(*g_host, hash, hookkit::onScriptFiber()); }
void nativePush64(unsigned long long value)
{
    // The common case touches the protocol alone; the host is looked up only to hear a fault.
    if (!g_protocol.tryPush(value)) [[unlikely]]
        hookkit::pushTheSlowWay(value);
}
unsigned long long* nativeCall() { return g_protocol.call(*g_host, hookkit::onScriptFiber()); }

const hookkit::HookFunctions& hookkit::hookFunctions()
{
    static constexpr HookFunctions functions = {scriptRegister, scriptUnregister, scriptWait,
                                                nativeInit,     nativePush64,     nativeCall};
    return functions;
}
