#include <gtest/gtest.h>

#include <memory>

#include "app/CDTimeManager.h"
#include "engine/Loop.h"
#include "network/NetMgr.h"
#include "protocol/CDTimeRequest.h"
#include "protocol/CDTimeResponse.h"
#include "requests/RequestServices.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// A server cooldown that runs out is asked for again through the registered builders: one
// request 28 with the refresh operation and the cooldown's id, on the tick that reaches 0.
TEST(RequestServicesTest, ARunOutServerCooldownSendsTheRefreshRequest) {
    RegisterRequestServices();
    auto timer = std::make_shared<msg::CDTimeResponse>();
    timer->set_Id(41);
    timer->set_CdTime(2);
    timer->set_State(1);
    CDTimeManager::Instance().Add(timer);
    engine::Loop::Step(1.0f);
    EXPECT_FALSE(NetMgr::Instance().TakeRequest());
    engine::Loop::Step(1.0f);
    auto rw = NetMgr::Instance().TakeRequest();
    ASSERT_TRUE(rw);
    EXPECT_EQ(rw->requestType, 28);
    auto request = std::dynamic_pointer_cast<msg::CDTimeRequest>(rw->request);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->get_ReqType(), CDTimeManager::ReqType_Refresh);
    EXPECT_EQ(request->get_Id(), 41);
    engine::Loop::Step(1.0f);
    EXPECT_FALSE(NetMgr::Instance().TakeRequest());
}

}  // namespace
}  // namespace qx
