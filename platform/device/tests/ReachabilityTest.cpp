#include <gtest/gtest.h>

#include "base/StaticReset.h"
#include "device/Reachability.h"

namespace {

using device::Reachability;
using Kind = Reachability::Kind;

// A test that put the phone on the carrier network must not leave the next one there.
TEST(ReachabilityTest, OnlyTheCarrierNetworkCountsAsCarrierAndAResetForgetsIt) {
    EXPECT_EQ(Reachability::Current(), Kind::ViaLocalAreaNetwork);
    const struct {
        Kind kind;
        bool carrier;
    } cases[] = {{Kind::NotReachable, false},
                 {Kind::ViaCarrierDataNetwork, true},
                 {Kind::ViaLocalAreaNetwork, false}};
    for (const auto& c : cases) {
        Reachability::Set(c.kind);
        EXPECT_EQ(Reachability::IsCarrier(), c.carrier) << static_cast<int>(c.kind);
    }
    Reachability::Set(Kind::ViaCarrierDataNetwork);
    qx::ResetAllStatics();
    EXPECT_FALSE(Reachability::IsCarrier());
}

}  // namespace
