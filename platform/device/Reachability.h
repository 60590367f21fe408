#pragma once

namespace device {

// How the phone reaches the network, as the operating system reports it. This client has no
// radio of its own: it answers the local network until told otherwise (tests and the run set it).
// Main thread only.
class Reachability {
  public:
    enum class Kind { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

    static Kind Current();
    static void Set(Kind kind);
    // On a carrier data network, where a large download costs the player.
    static bool IsCarrier() { return Current() == Kind::ViaCarrierDataNetwork; }
};

}  // namespace device
