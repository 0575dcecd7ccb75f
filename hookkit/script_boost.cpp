// Scripts on Boost.Context fibers.
#include "script.h"

#include <boost/context/fiber.hpp>
#include <boost/context/fixedsize_stack.hpp>

#include <utility>
#include <vector>

namespace ctx = boost::context;

namespace hookkit {

namespace {

constexpr std::size_t kStackBytes = 512 * 1024;

// Fibers of scripts dropped before they ended, kept until the process ends: destroying a
// suspended fiber would unwind it.
std::vector<ctx::fiber>& droppedFibers()
{
    static auto* dropped = new std::vector<ctx::fiber>();
    return *dropped;
}

}  // namespace

struct Script::Fibers {
    ctx::fiber script;  // the suspended script; empty while it runs and once it has ended
    ctx::fiber caller;  // the host's side, held while the script runs
};

Script::Script(std::function<void()> body) : body_(std::move(body)), fibers_(std::make_unique<Fibers>())
{
    fibers_->script = ctx::fiber(std::allocator_arg, ctx::fixedsize_stack(kStackBytes), [this](ctx::fiber&& caller) {
        fibers_->caller = std::move(caller);
        runBody();
        return std::move(fibers_->caller);
    });
}

Script::~Script()
{
    if (fibers_->script)
        droppedFibers().push_back(std::move(fibers_->script));
}

void Script::enter() { fibers_->script = std::move(fibers_->script).resume(); }

void Script::leave() { fibers_->caller = std::move(fibers_->caller).resume(); }

}  // namespace hookkit
