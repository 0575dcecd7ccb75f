// Scripts on fibers in WebAssembly, where no instruction switches stacks. A script's wait is made
// by Binaryen's asyncify transformation: the wait unwinds the script's calls, each saving its
// locals into the fiber's buffer and returning, back to the host's resume; the next resume calls
// down the same functions again, each restoring its locals and going straight on to the call it
// was in, until the wait returns.
//
// Only the functions between the fiber's entry and the wait are transformed: the link leaves
// indirect calls out of asyncify's analysis, which follows direct calls to the wait on its own,
// and names the few functions that make an indirect call on the way (hookkit/CMakeLists.txt). The
// host's code runs as compiled and a switch unwinds the script's few frames, not the host's.
// Every function left as compiled traps if a call it made began an unwind, so a function on
// the way that the list misses stops the run at its first wait instead of running on wrongly. So
// does a call on the way that emscripten's exceptions route through JavaScript (one in a scope
// with a destructor, in code built to catch exceptions): the plug-in's code is built without them.
//
// The unwind is begun and the rewind ended by script_wasm.js, which also calls the entry, so
// that the host's resume sees an ordinary call that returns: an unwind starts and ends inside
// that call. Each script runs on a C stack of its own, since its frames' memory must outlive
// the unwind.
#include "script.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace hookkit {

namespace {

constexpr std::size_t kStackBytes = 512 * 1024;
// What an unwind saves: the locals of the functions between the entry and the wait.
constexpr std::size_t kUnwindBytes = 16 * 1024;
constexpr std::size_t kStackAlignment = 16;

std::uintptr_t stackPointer()
{
    std::uintptr_t pointer;
    __asm__ volatile(".globaltype __stack_pointer, i32\n"
                     "global.get __stack_pointer\n"
                     "local.set %0"
                     : "=r"(pointer)
                     :
                     : "memory");
    return pointer;
}

void setStackPointer(std::uintptr_t pointer)
{
    __asm__ volatile(".globaltype __stack_pointer, i32\n"
                     "local.get %0\n"
                     "global.set __stack_pointer"
                     :
                     : "r"(pointer)
                     : "memory");
}

}  // namespace

}  // namespace hookkit

extern "C" {
// script_wasm.js. Calls entry(script) on the current stack; if rewindData is not null, the call
// first rewinds the script suspended there. Returns 1 if the script unwound (it waits), 0 if the
// entry returned (the script has ended).
int hookkit_fiber_run(void (*entry)(void*), void* script, void* rewindData);
// script_wasm.js, on the script's fiber: unwinds into unwindData; in the rewind, ends it.
void hookkit_fiber_suspend(void* unwindData);
}

namespace hookkit {

struct Script::Fibers {
    // The unwind's buffer, as asyncify reads it: where the next save goes, and its end.
    struct UnwindData {
        void* next;
        void* end;
    };

    UnwindData unwind{};
    std::byte* buffer = nullptr;
    std::byte* stack = nullptr;
    std::uintptr_t stackPointer = 0;  // the script's while suspended; before its first run, its stack's top
    bool suspended = false;

    Fibers()
        : buffer(new std::byte[kUnwindBytes]),
          stack(new (std::align_val_t(kStackAlignment)) std::byte[kStackBytes]),
          stackPointer(reinterpret_cast<std::uintptr_t>(stack + kStackBytes))
    {
    }
    ~Fibers()
    {
        delete[] buffer;
        ::operator delete[](stack, std::align_val_t(kStackAlignment));
    }
    Fibers(const Fibers&) = delete;
    Fibers& operator=(const Fibers&) = delete;

    // Where the script's fiber begins, called by script_wasm.js: runBody() written out, so that
    // the body's indirect call is made here, in the function the link names.
    static void entry(void* pointer)
    {
        Script& script = *static_cast<Script*>(pointer);
        script.body_();
        script.ended_ = true;
    }
};

Script::Script(std::function<void()> body) : body_(std::move(body)), fibers_(std::make_unique<Fibers>()) {}

// A suspended script's frames are only memory: freeing it unwinds nothing. The fiber a script
// is running on is never freed; it is left as it is.
Script::~Script()
{
    if (running_)
        static_cast<void>(fibers_.release());
}

void Script::enter()
{
    Fibers& fibers = *fibers_;
    const std::uintptr_t host = stackPointer();
    setStackPointer(fibers.stackPointer);
    fibers.suspended = hookkit_fiber_run(&Fibers::entry, this, fibers.suspended ? &fibers.unwind : nullptr) != 0;
    setStackPointer(host);
}

// Skipped in the rewind, which goes straight back into the call below: the stack pointer the
// resume restores is the one the unwind left, inside this function.
void Script::leave()
{
    Fibers& fibers = *fibers_;
    fibers.unwind = {fibers.buffer, fibers.buffer + kUnwindBytes};
    fibers.stackPointer = stackPointer();
    hookkit_fiber_suspend(&fibers.unwind);
}

}  // namespace hookkit
