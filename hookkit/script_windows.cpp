// Scripts on the system's fibers. The host's thread becomes a fiber at the first resume.
#include "script.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace hookkit {

namespace {

constexpr SIZE_T kStackBytes = 512 * 1024;

// GetCurrentFiber reads the thread's information block through gs, an access GCC's bounds
// check takes for an overrun of an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
LPVOID currentFiber() { return GetCurrentFiber(); }
#pragma GCC diagnostic pop

}  // namespace

struct Script::Fibers {
    LPVOID script = nullptr;  // the script's fiber, from construction until destruction
    LPVOID caller = nullptr;  // the fiber that resumed it

    // A fiber's routine must never return (that would end the thread): once the body has
    // returned, the fiber only hands control back.
    static VOID CALLBACK main(LPVOID parameter)
    {
        Script& script = *static_cast<Script*>(parameter);
        script.runBody();
        for (;;)
            SwitchToFiber(script.fibers_->caller);
    }
};

Script::Script(std::function<void()> body) : body_(std::move(body)), fibers_(std::make_unique<Fibers>())
{
    fibers_->script = CreateFiber(kStackBytes, &Fibers::main, this);
    if (fibers_->script == nullptr)
        throw std::runtime_error("CreateFiber failed: error " + std::to_string(GetLastError()));
}

// Deleting a suspended fiber frees its stack without unwinding it. The running fiber is never
// deleted (that would end the thread); it is left as it is.
Script::~Script()
{
    if (!running_)
        DeleteFiber(fibers_->script);
}

void Script::enter()
{
    if (!IsThreadAFiber() && ConvertThreadToFiber(nullptr) == nullptr)
        throw std::runtime_error("ConvertThreadToFiber failed: error " + std::to_string(GetLastError()));
    fibers_->caller = currentFiber();
    SwitchToFiber(fibers_->script);
}

void Script::leave() { SwitchToFiber(fibers_->caller); }

}  // namespace hookkit
