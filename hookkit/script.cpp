// What both fiber backends share: which script runs, and what a resume returns.
#include "script.h"

namespace hookkit {

long Script::resume()
{
    if (ended_ || running_)
        return -1;
    Script* const outer = current_;
    current_ = this;
    running_ = true;
    lastWait_ = -1;
    enter();
    running_ = false;
    current_ = outer;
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

}  // namespace hookkit
