// The game server's keeping of tutorial saves: which operation requests count as a save, per
// account, and what a body that does not read does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "network/FrameCodec.h"
#include "protocol/OprationRequest.h"
#include "testing/devserver/GuideSteps.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

ParsedRequest Operation(int8_t reqType, std::optional<int32_t> id) {
    com::tolvo::messages::OprationRequest request(reqType);
    request.set_Opration_id(0);
    if (id) request.set_Id(*id);
    ParsedRequest parsed;
    parsed.type = GuideSteps::kRequestType;
    parsed.body = thrift::Serialize(request);
    return parsed;
}

TEST(GuideStepsTest, OnlyStepSavesAreKeptEachUnderItsAccount) {
    GuideSteps steps;
    struct Case {
        const char* account;
        int8_t reqType;
        std::optional<int32_t> id;
        int32_t latest;
        int saves;
    };
    const Case cases[] = {
        {"ann", 2, 130, 130, 1},
        {"ann", 1, 500, 130, 1},           // another sub-command: not the tutorial
        {"ann", 2, std::nullopt, 130, 1},  // a save without its step
        {"bob", 2, 30, 30, 2},
        {"ann", 2, 110, 110, 3},  // the latest save wins, even a lower step
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(steps.OnRequest(c.account, Operation(c.reqType, c.id)));
        EXPECT_EQ(steps.Latest(c.account), c.latest) << c.account << " " << int(c.reqType);
        EXPECT_EQ(steps.Saves(), c.saves);
    }
    EXPECT_EQ(steps.Latest("bob"), 30);
    EXPECT_EQ(steps.Latest("carl"), 0);  // never saved

    ParsedRequest broken;
    broken.type = GuideSteps::kRequestType;
    broken.body = "\x0b";
    EXPECT_FALSE(steps.OnRequest("ann", broken));
    EXPECT_EQ(steps.Latest("ann"), 110);
}

}  // namespace
}  // namespace qx::devserver
