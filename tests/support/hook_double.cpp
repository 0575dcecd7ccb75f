// The recording hook: a FakeGame installed as the hook kit's host.
#include "hook_double.h"

#include <memory>

#include "hookkit/hook.h"

namespace {

// The fake game, counting the registrations a plug-in makes.
struct RecordingHost : FakeGame {
    // Set by a plug-in's registration or by startScript; activeScript looks the script up by this
    // handle.
    HINSTANCE__* module = nullptr;  // the script tick() and resume() run
    int registers = 0;
    int unregisters = 0;

    // Only the last registration is kept, so a second register replaces the script that resume()
    // runs.
    void onRegister(HINSTANCE__* registered) override
    {
        ++registers;
        module = registered;
    }
    void onUnregister(HINSTANCE__*) override { ++unregisters; }
};

// The module a unit test's script runs under.
HINSTANCE__* const kTestModule = reinterpret_cast<HINSTANCE__*>(0x7e57);

std::unique_ptr<RecordingHost>& host()
{
    // Built and installed with the hook kit on the first call, so game() works before any reset().
    static std::unique_ptr<RecordingHost> current = [] {
        auto made = std::make_unique<RecordingHost>();
        hookkit::installHost(made.get());
        return made;
    }();
    return current;
}

hookkit::Script* activeScript() { return hookkit::scriptOf(host()->module); }

}  // namespace

namespace hook {

FakeGame& game() { return *host(); }

void reset()
{
    // The hook's scripts are dropped first; the fresh host then starts with zero counts and no
    // module.
    hookkit::resetHook();
    host() = std::make_unique<RecordingHost>();
    hookkit::installHost(host().get());
}

bool scriptRegistered()
{
    const hookkit::Script* script = activeScript();
    // A script that has ended counts as not registered.
    return script != nullptr && !script->ended();
}

HINSTANCE__* registeredModule() { return host()->module; }
int registerCount() { return host()->registers; }
int unregisterCount() { return host()->unregisters; }

void startScript(std::function<void()> body)
{
    // The module is set first so activeScript finds this script.
    host()->module = kTestModule;
    hookkit::startScript(kTestModule, std::move(body));
}

long resume()
{
    hookkit::Script* script = activeScript();
    return script != nullptr ? script->resume() : -1;
}

std::vector<std::string> tick()
{
    long waited;
    // Positive waits, such as those while a model loads, stay inside the same tick. Waits of 100,
    // 100, 0 mean three resumes and one transcript; 0 or -1 stops the loop.
    do {
        waited = resume();
    } while (waited > 0);
    return host()->takeTranscript();
}

void resumeWaits(int waits)
{
    // Return values are ignored; once the script ends, the remaining resumes return -1 and do
    // nothing.
    for (int i = 0; i < waits; ++i)
        resume();
}

std::string takeText()
{
    std::string text;
    // Every line gets a trailing newline, the last one included.
    for (const std::string& line : host()->takeTranscript())
        text += line + "\n";
    return text;
}

}  // namespace hook
