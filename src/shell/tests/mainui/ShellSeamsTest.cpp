/*
 * Checks that the services the shell registers turn dialog calls into queued network requests, and
 * a currency shortcut into a call that reaches the function manager. The fixture registers the
 * services before each test, which then fetches them by interface from the shared QXServices
 * registry. A dialog call leaves its request in the NetMgr queue, where TakeOnly picks it up and
 * checks it. The queue is a singleton, so each request is taken before the next call; a leftover
 * would be counted against that call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "network/NetMgr.h"
#include "protocol/ConfirmmationRequest.h"
#include "protocol/NewGeneralRequest.h"
#include "protocol/QX8_GeneralVisitRequest.h"
#include "protocol/QX8_GenralAwardRequest.h"
#include "protocol/RpgDungeonRequest.h"
#include "shell/RegisterShell.h"
#include "tables/ConstStringDict.h"
#include "testing/LogCapture.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/ConsumableSeams.h"

namespace qx {
namespace {

namespace msg = com::tolvo::messages;

// Takes the one queued request, checks its type number and returns its record cast to T. It gives
// null, with a failure already recorded, when the queue is empty or the record is of another
// class, which is why callers read fields only inside an if. The second TakeRequest must find
// nothing, so a call that queues two requests fails here.
template <class T>
std::shared_ptr<T> TakeOnly(int16_t type) {
    auto rw = NetMgr::Instance().TakeRequest();
    EXPECT_TRUE(rw) << "nothing was queued";
    if (!rw) return nullptr;
    EXPECT_EQ(rw->requestType, type);
    EXPECT_FALSE(NetMgr::Instance().TakeRequest()) << "more than one request was queued";
    auto record = std::dynamic_pointer_cast<T>(rw->request);
    EXPECT_TRUE(record) << rw->ToString();
    return record;
}

class ShellSeamsTest : public ::testing::Test {
  protected:
    void SetUp() override { shell::RegisterShellServices(); }
    template <class I>
    static std::shared_ptr<I> Served() {
        auto service = QXServices::Instance().GetService<I>();
        EXPECT_TRUE(service);
        return service;
    }
};

// The confirmation's OK and the recruited general's tip reach the server through the services
// the shell registers, each with the request the dialog's row names.
TEST_F(ShellSeamsTest, TheDialogsRequestsGoOutWithTheirFields) {
    auto confirm = Served<IConfirmDialogActions>();
    auto recruit = Served<IGeneralRecruitRequests>();
    ASSERT_TRUE(confirm && recruit);

    confirm->SendConfirmmationRequest(3, true, 9);
    if (auto r = TakeOnly<msg::ConfirmmationRequest>(27)) {
        EXPECT_EQ(r->get_ReqType(), 3);
        EXPECT_TRUE(r->get_Ischecked());
        EXPECT_EQ(r->get_TargetID(), 9);
    }
    confirm->SendFightReplayRequest(77, 0);
    if (auto r = TakeOnly<msg::RpgDungeonRequest>(98)) {
        EXPECT_EQ(r->get_ReqType(), 17);
        EXPECT_EQ(r->get_Fight_id(), 77);
    }
    recruit->SendNewGeneral(5);
    if (auto r = TakeOnly<msg::NewGeneralRequest>(107)) {
        EXPECT_EQ(r->get_ReqType(), 1);
        EXPECT_EQ(r->get_Id(), 0);
        EXPECT_EQ(r->get_General_id(), 5);
        EXPECT_EQ(r->get_Page(), 0);
    }
    // The dungeon id is asked of the same service that sends it, and 0 is the value expected to go
    // out.
    recruit->SendVisit(recruit->WardDungeonId());
    if (auto r = TakeOnly<msg::QX8_GeneralVisitRequest>(160)) {
        EXPECT_EQ(r->get_ReqType(), 0);
        EXPECT_EQ(r->get_Dungeon_id(), 0);
    }
    recruit->SendGeneralAward(5);
    if (auto r = TakeOnly<msg::QX8_GenralAwardRequest>(221)) {
        EXPECT_EQ(r->get_ReqType(), 99);
        EXPECT_EQ(r->get_Genral_id(), 5);
    }
    // Without a game manager the relogin and the exit have nothing to act on.
    confirm->Relogin(false);
    confirm->ExitGame();
    EXPECT_FALSE(NetMgr::Instance().TakeRequest());
}

TEST_F(ShellSeamsTest, TheCurrencyPlusButtonReachesTheFunctionManager) {
    ASSERT_TRUE(Served<IVirtualMoneyShortcut>());
    // A constant dictionary without the currency map.
    auto dict = std::make_shared<msg::ConstStringDict>("1");
    dict->set_I32Dicts(std::make_shared<OrderedMap<int32_t, int32_t>>());
    scenetest::FixedVersions::Install(dict);
    ConstDict::Instance().data = dict;
    testing::LogCapture log;
    // An attribute the function manager has no way for: it says so.
    consumable::AddVirtualMoney(987654);
    // The first check shows that the call got as far as the function manager, exactly once; the
    // second rules out the path where the shortcut service was not found.
    EXPECT_EQ(log.Count("未实现此虚拟物品响应逻辑"), 1) << log.All();
    EXPECT_FALSE(log.Contains("no IVirtualMoneyShortcut is registered"));
}

}  // namespace
}  // namespace qx
