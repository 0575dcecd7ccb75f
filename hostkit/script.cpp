// What both fiber backends share: which script runs, and what a resume returns.
#include "script.h"

namespace hostkit {

namespace {

Script* g_current = nullptr;

}  // namespace

long Script::resume()
{
    if (ended_ || running_)
        return -1;
    Script* const outer = g_current;
    g_current = this;
    running_ = true;
    lastWait_ = -1;
    enter();
    running_ = false;
    g_current = outer;
    return ended_ ? -1 : lastWait_;
}

void Script::yield(unsigned long milliseconds)
{
    lastWait_ = static_cast<long>(milliseconds);
    leave();
}

void Script::runBody()
{
    body_();
    ended_ = true;
}

Script* Script::current() { return g_current; }

}  // namespace hostkit
