// Scripts on Boost.Context fibers.
#include "script.h"

#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>

#include <utility>
#include <vector>

namespace ctx = boost::context;

namespace hostkit {

namespace {

constexpr std::size_t kStackBytes = 512 * 1024;

Script* g_current = nullptr;

// Fibers of scripts dropped before they ended, kept until the process ends.
std::vector<ctx::fiber>& droppedFibers()
{
    static auto* dropped = new std::vector<ctx::fiber>();
    return *dropped;
}

}  // namespace

struct Script::Fibers {
    std::function<void()> body;
    ctx::fiber script;  // the suspended script; empty while it runs and once it has ended
    ctx::fiber caller;  // the host's side, held while the script runs
    bool ended = false;
    long lastWait = -1;
};

Script::Script(std::function<void()> body) : fibers_(std::make_unique<Fibers>())
{
    fibers_->body = std::move(body);
    Fibers* fibers = fibers_.get();
    fibers_->script = ctx::fiber(std::allocator_arg, ctx::fixedsize_stack(kStackBytes), [fibers](ctx::fiber&& caller) {
        fibers->caller = std::move(caller);
        fibers->body();
        fibers->ended = true;
        return std::move(fibers->caller);
    });
}

Script::~Script()
{
    if (fibers_->script)
        droppedFibers().push_back(std::move(fibers_->script));
}

long Script::resume()
{
    if (fibers_->ended || !fibers_->script)
        return -1;
    Script* const outer = g_current;
    g_current = this;
    fibers_->lastWait = -1;
    fibers_->script = std::move(fibers_->script).resume();
    g_current = outer;
    return fibers_->ended ? -1 : fibers_->lastWait;
}

void Script::yield(unsigned long milliseconds)
{
    fibers_->lastWait = static_cast<long>(milliseconds);
    fibers_->caller = std::move(fibers_->caller).resume();
}

bool Script::ended() const { return fibers_->ended; }

Script* Script::current() { return g_current; }

}  // namespace hostkit
