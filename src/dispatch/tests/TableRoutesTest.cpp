// The single-step rows over records the client really decodes: what each row hands to the
// mirrors, the managers, the dialog queue, the screens and the event bus, in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CDTimeManager.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/social/TaskManager.h"
#include "dispatch/tests/TableRoutesSupport.h"
#include "network/GameCache.h"
#include "protocol/CDTimeListResponse.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_SignOutResponse.h"
#include "protocol/QuestListResponse.h"
#include "protocol/QuestResponse.h"
#include "protocol/SystemAnnouncesResponse.h"
#include "protocol/WarningResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "utility/QXCiphers.h"

namespace qx::dispatch::tabletest {
namespace {

template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

template <class T>
List<T> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

std::shared_ptr<msg::CDTimeResponse> Cooldown(int32_t id, int32_t seconds) {
    return std::make_shared<msg::CDTimeResponse>(id, 1, seconds, true, std::string("cd"),
                                                 std::string(""), int8_t{0}, 0, int8_t{0});
}

std::shared_ptr<msg::QuestResponse> Quest(int32_t id, int32_t type) {
    auto quest = std::make_shared<msg::QuestResponse>(id, std::string("quest"));
    quest->set_QuestType(type);
    return quest;
}

std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id) {
    return std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, std::string("general"));
}

std::shared_ptr<msg::QX8_BagResponse> Stack(int32_t instance, int32_t item, int32_t nums) {
    return std::make_shared<msg::QX8_BagResponse>(instance, 1, item, int8_t{1}, nums, 0, int8_t{0},
                                                  0);
}

template <class Store>
std::vector<int32_t> SortedKeys(Store& store) {
    auto keys = store.Keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---- the rows the login road meets

class LoginRoadRows : public RowFixture {};

// Each full list replaces what the store held; the game cache keeps the announcements as sent.
TEST_F(LoginRoadRows, FullListsReplaceTheStoresAndTheAnnouncementsAreKept) {
    struct Case {
        const char* what;
        std::function<void()> before;  // what the store held from an earlier list
        std::function<void()> route;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"33 cooldowns", [] { CDTimeManager::Instance().Init(std::vector{Cooldown(9, 5)}, true); },
         [] {
             msg::CDTimeListResponse list(
                 ListOf<msg::CDTimeResponse>({Cooldown(1, 30), Cooldown(2, 60)}));
             Route(33, list);
         },
         [] {
             EXPECT_EQ(SortedKeys(CDTimeManager::Instance()), (std::vector<int32_t>{1, 2}));
             EXPECT_EQ(CDTimeManager::Instance().Get(2)->get_CdTime(), 60);
         }},
        {"59 quests, of every type",
         [] { TaskManager::Instance().Init(std::vector{Quest(9, 0)}, true); },
         [] {
             msg::QuestListResponse list(1, ListOf<msg::QuestResponse>({Quest(1, 0), Quest(2, 2)}));
             Route(59, list);
         },
         [] {
             EXPECT_EQ(SortedKeys(TaskManager::Instance()), (std::vector<int32_t>{1, 2}));
         }},
        {"305 generals", [] {},
         [] {
             msg::QX8_GeneralListResponse list;
             list.set_GeneralList(ListOf<msg::QX8_GeneralResponse>({General(7), General(8)}));
             Route(305, list);
         },
         [] {
             EXPECT_EQ(SortedKeys(GeneralMgr::Instance()), (std::vector<int32_t>{7, 8}));
             EXPECT_TRUE(GeneralMgr::Instance().IsGeneral(8));
         }},
        {"307 bag",
         [] {
             msg::QX8_PlayerBagResponse old;
             old.set_PlayerBag(ListOf<msg::QX8_BagResponse>({Stack(900, 99, 1)}));
             PlayerBagMgr::Instance().Update(old);
         },
         [] {
             msg::QX8_PlayerBagResponse bag;
             bag.set_PlayerBag(
                 ListOf<msg::QX8_BagResponse>({Stack(100, 5001, 3), Stack(101, 5001, 4)}));
             Route(307, bag);
         },
         [] {
             auto& bag = PlayerBagMgr::Instance();
             EXPECT_EQ(bag.GetItemNumByK2(5001), 7);
             EXPECT_EQ(bag.GetItemNumByK2(99), 0);
             EXPECT_EQ(bag.GetItemNumByK1(101), 4);
         }},
        {"137 announcements", [] {},
         [] {
             msg::SystemAnnouncesResponse ann;
             ann.set_Content(std::string("maintenance at noon"));
             Route(137, ann);
         },
         [] {
             ASSERT_TRUE(GameCache::AnnResp);
             EXPECT_EQ(GameCache::AnnResp->get_Content(), "maintenance at noon");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        c.route();
        c.check();
    }
}

// A row that reads its record fails the response when there is none or it is of another class;
// the store keeps what it had.
TEST_F(LoginRoadRows, AMissingOrForeignRecordFailsTheResponseAndLeavesTheStore) {
    CDTimeManager::Instance().Init(std::vector{Cooldown(4, 5)}, true);
    for (int16_t type : {33, 59, 305, 307}) {
        SCOPED_TRACE(type);
        EXPECT_THROW(Route(type, std::shared_ptr<thrift::Record>()), NullReferenceException);
        EXPECT_THROW(Route(type, std::make_shared<msg::WarningResponse>()),
                     InvalidOperationException);
    }
    EXPECT_EQ(SortedKeys(CDTimeManager::Instance()), (std::vector<int32_t>{4}));
    // 137 keeps none as none, and a foreign class still fails.
    GameCache::AnnResp = std::make_shared<msg::SystemAnnouncesResponse>();
    Route(137, std::shared_ptr<thrift::Record>());
    EXPECT_FALSE(GameCache::AnnResp);
    EXPECT_THROW(Route(137, std::make_shared<msg::WarningResponse>()), InvalidOperationException);
}

// Publisher information with the social-platform switch, as the update service enciphers it.
void UsePublisher(bool socialPlatform) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.0.1");
    const std::string json =
        std::string(R"({"enableSocialPlatform": )") + (socialPlatform ? "true" : "false") + "}";
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(json, QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    ASSERT_TRUE(QXGameInfo::PublisherExtraInfo());
    ASSERT_EQ(QXGameInfo::EnableSocialPlatform(), socialPlatform);
}

// 258 reports the guide's start, asks for the social platforms only when the publisher enables
// them, and only then sets the tutorial up (whose first steps are the dialog threshold and its own
// report, 110).
TEST_F(LoginRoadRows, TheGuideStartReportsAsksForSocialPlatformsWhenEnabledThenSetsUpTheGuide) {
    Install<IAppDialogs>(std::make_shared<RecordingAppDialogs>(calls));
    Install<IProbeRequests>(std::make_shared<RecordingProbeRequests>(calls));
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        ReportCatcher reports;
        calls->calls.clear();
        UsePublisher(enabled);
        Route(258, std::shared_ptr<thrift::Record>());
        std::vector<std::string> expected;
        if (enabled) expected.push_back("open platform request 0 0");
        expected.push_back("dialog threshold 100");
        expected.push_back("dialog pop");
        EXPECT_EQ(calls->calls, expected);
        EXPECT_EQ(reports.WaitOps(2), (std::vector<std::string>{"110", "93"}));
    }
}

}  // namespace
}  // namespace qx::dispatch::tabletest
