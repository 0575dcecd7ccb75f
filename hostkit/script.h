// A script on its own stackful fiber (Boost.Context), as a script hook runs a registered
// script: the host resumes it, and each scriptWait hands control back to the host.
#pragma once

#include <functional>
#include <memory>

namespace hostkit {

class Script {
public:
    explicit Script(std::function<void()> body);
    // A script that has not ended is dropped where it stands, as a hook drops a stopped script:
    // its fiber is kept suspended, never resumed and never unwound, since unwinding would run
    // plug-in code again, perhaps after the library has gone.
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Runs the script until its next scriptWait; returns that wait's milliseconds, or -1 once
    // the script has ended.
    long resume();
    // On the script's own fiber: hands control back to resume()'s caller.
    void yield(unsigned long milliseconds);
    bool ended() const;

    // The script whose fiber is running, or nullptr on the host's side.
    static Script* current();

private:
    struct Fibers;
    std::unique_ptr<Fibers> fibers_;
};

}  // namespace hostkit
