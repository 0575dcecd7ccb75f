// A script on its own stackful fiber, as a script hook runs a registered script: the host
// resumes it, and each scriptWait hands control back to the host. One interface over three
// backends: Boost.Context on Linux (script_boost.cpp), the system's fibers on Windows
// (script_windows.cpp), asyncify in WebAssembly (script_wasm.cpp); what they share is in
// script.cpp.
#pragma once

#include <functional>
#include <memory>

namespace hookkit {

class Script {
public:
    explicit Script(std::function<void()> body);
    // A script that has not ended is dropped where it stands, as a hook drops a stopped script:
    // its fiber is never resumed and never unwound, since unwinding would run plug-in code
    // again, perhaps after the library has gone.
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Runs the script until its next scriptWait; returns that wait's milliseconds, or -1 once
    // the script has ended (or while it runs, for a resume from its own fiber).
    long resume();
    // On the script's own fiber: hands control back to resume()'s caller.
    void yield(unsigned long milliseconds);
    bool ended() const { return ended_; }

    // The script whose fiber is running, or nullptr on the host's side. Asked on every native's
    // path, so inline.
    static Script* current() { return current_; }

private:
    // The backend's fibers; Fibers' entry runs runBody() on the script's fiber.
    struct Fibers;
    // Switches to the script's fiber until it yields or its body has returned.
    void enter();
    // On the script's fiber: switches back to enter()'s caller.
    void leave();
    void runBody();

    std::function<void()> body_;
    bool ended_ = false;
    bool running_ = false;
    long lastWait_ = -1;
    std::unique_ptr<Fibers> fibers_;

    static inline Script* current_ = nullptr;
};

}  // namespace hookkit
