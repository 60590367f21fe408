/*
 * Holds one network kind, which Set changes and Current reads. The static reset puts back the
 * local network, so a kind set earlier does not linger.
 */
#include "device/Reachability.h"

#include "base/StaticReset.h"

namespace device {
namespace {

struct State {
    Reachability::Kind kind = Reachability::Kind::ViaLocalAreaNetwork;
    State() {
        qx::RegisterStaticReset([this] { kind = Reachability::Kind::ViaLocalAreaNetwork; });
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Reachability::Kind Reachability::Current() { return state().kind; }
void Reachability::Set(Kind kind) { state().kind = kind; }

}  // namespace device
