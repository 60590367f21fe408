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
#include "app/social/SocialPlatformMgr.h"
#include "app/social/TaskManager.h"
#include "dispatch/tests/TableRoutesSupport.h"
#include "network/GameCache.h"
#include "protocol/ActiveDegreeResponse.h"
#include "protocol/CDTimeListResponse.h"
#include "protocol/CDTimeResponse.h"
#include "protocol/GrowthLineResponse.h"
#include "protocol/OpenPlatform.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralListResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSoulAllResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_OpenPlatformResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerBagUpdateResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_SignOutResponse.h"
#include "protocol/QuestListResponse.h"
#include "protocol/QuestProgressResponse.h"
#include "protocol/QuestResponse.h"
#include "protocol/SystemAnnouncesResponse.h"
#include "protocol/UpdateGeneralAttributeListResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyListResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "utility/QXCiphers.h"

namespace qx::dispatch::tabletest {
namespace {

// The shape in which the records here take and hand back their lists: a shared vector of shared
// elements. Setters and constructors below are given one of these, so one alias serves every
// record class.
template <class T>
using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;

// Callers name T themselves, as in ListOf<msg::QuestResponse>({...}), because a braced list gives
// the compiler nothing to deduce it from. The vector is taken by value and moved, so only the
// element pointers are shared with the caller.
template <class T>
List<T> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

// Only the id and the seconds vary. The id is the key the store files the cooldown under, and the
// seconds come back through get_CdTime: Cooldown(2, 60) is found by Get(2) and reads 60.
std::shared_ptr<msg::CDTimeResponse> Cooldown(int32_t id, int32_t seconds) {
    return std::make_shared<msg::CDTimeResponse>(id, 1, seconds, true, std::string("cd"),
                                                 std::string(""), int8_t{0}, 0, int8_t{0});
}

// The type is not a constructor argument, so it is set afterwards. It lets a test send quests of
// different types in one list.
std::shared_ptr<msg::QuestResponse> Quest(int32_t id, int32_t type) {
    auto quest = std::make_shared<msg::QuestResponse>(id, std::string("quest"));
    quest->set_QuestType(type);
    return quest;
}

// The first two constructor values differ on purpose of the key check: General(7) carries 70 and
// 7, and the store must list it under 7. A store keyed by the first value would show 70 and fail
// the comparison.
std::shared_ptr<msg::QX8_GeneralResponse> General(int32_t id) {
    return std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, std::string("general"));
}

// The instance is the key of GetItemNumByK1 and names one stack; the item is the key of
// GetItemNumByK2, which sums the stacks of that item. Two stacks may therefore share an item but
// need different instances.
std::shared_ptr<msg::QX8_BagResponse> Stack(int32_t instance, int32_t item, int32_t nums) {
    return std::make_shared<msg::QX8_BagResponse>(instance, 1, item, int8_t{1}, nums, 0, int8_t{0},
                                                  0);
}

// Sorting a copy of the keys lets a test compare them with a fixed list without relying on the
// order in which the store returns them.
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
    // One row of the table: the loop at the end runs before, route and check in that order. The
    // steps are lambdas without captures, so anything they pass on to each other goes through the
    // singletons.
    struct Case {
        const char* what;
        std::function<void()> before;  // what the store held from an earlier list
        std::function<void()> route;
        std::function<void()> check;
    };
    // The earlier contents use ids that the routed lists lack (cooldown 9, quest 9, stack 900 of
    // item 99). A row that merged instead of replacing would leave them visible in the check.
    // Cases with an empty before step only show that the content arrives.
    const Case cases[] = {
        {"33 cooldowns", [] { CDTimeManager::Instance().Init(std::vector{Cooldown(9, 5)}, true); },
         [] {
             // The record is passed by reference, which selects the Route overload that encodes
             // and decodes it. What the store ends up holding is the decoded object, not this
             // local one.
             msg::CDTimeListResponse list(
                 ListOf<msg::CDTimeResponse>({Cooldown(1, 30), Cooldown(2, 60)}));
             Route(33, list);
         },
         [] {
             // Exactly 1 and 2 must remain; a surviving 9 would mean the old list was not dropped.
             EXPECT_EQ(SortedKeys(CDTimeManager::Instance()), (std::vector<int32_t>{1, 2}));
             EXPECT_EQ(CDTimeManager::Instance().Get(2)->get_CdTime(), 60);
         }},
        {"59 quests, of every type",
         [] { TaskManager::Instance().Init(std::vector{Quest(9, 0)}, true); },
         [] {
             // Types 0 and 2 are sent together, and both ids must be found afterwards, so the row
             // may not filter the list by quest type.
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
             // The old bag goes in through the manager directly, not through the row, so the route
             // step is the only use of row 307 in this case.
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
             // Item 5001 lies in two stacks, so its count is 3 + 4 = 7, while instance 101 alone
             // gives 4. Item 99 was only in the replaced bag and must count 0.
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
             // The assertion guards the dereference on the next line. Inside a lambda it leaves
             // only that lambda, so the loop would still go on to later cases.
             ASSERT_TRUE(GameCache::AnnResp);
             EXPECT_EQ(GameCache::AnnResp->get_Content(), "maintenance at noon");
         }},
    };
    // The trace puts the case title, which begins with the response type, into a failure message;
    // the lambdas' own positions alone would not say which step of the table was running.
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
    // A known entry under 4 gives the final check something to lose: a row that cleared its store
    // before reading the record would leave no keys.
    CDTimeManager::Instance().Init(std::vector{Cooldown(4, 5)}, true);
    for (int16_t type : {33, 59, 305, 307}) {
        SCOPED_TRACE(type);
        // A shared pointer selects the other Route overload, which skips encoding and decoding.
        // That is how a null record, and on the next line one of the wrong class, can get as far
        // as the row.
        EXPECT_THROW(Route(type, std::shared_ptr<thrift::Record>()), NullReferenceException);
        EXPECT_THROW(Route(type, std::make_shared<msg::WarningResponse>()),
                     InvalidOperationException);
    }
    EXPECT_EQ(SortedKeys(CDTimeManager::Instance()), (std::vector<int32_t>{4}));
    // 137 keeps none as none, and a foreign class still fails.
    GameCache::AnnResp = std::make_shared<msg::SystemAnnouncesResponse>();
    // The cache holds an empty announcement at this point, so a null pointer afterwards shows that
    // the row stored the missing record rather than doing nothing.
    Route(137, std::shared_ptr<thrift::Record>());
    EXPECT_FALSE(GameCache::AnnResp);
    EXPECT_THROW(Route(137, std::make_shared<msg::WarningResponse>()), InvalidOperationException);
}

// The login road asks for the bag (12) before the generals (107), so the full bag list comes
// first and the generals' soul registrations made by 305 stay; a count change reaches them.
TEST_F(LoginRoadRows, TheBagBeforeTheGeneralsKeepsTheGeneralsSoulCounts) {
    // The stack must be in the bag before the generals arrive. Its 2 pieces of item 6001 are the
    // souls that general 9 will count.
    msg::QX8_PlayerBagResponse bag;
    bag.set_PlayerBag(ListOf<msg::QX8_BagResponse>({Stack(200, 6001, 2)}));
    Route(307, bag);
    auto general = General(9);
    general->set_State(1);  // not recruited: its souls count
    auto soul = std::make_shared<msg::QX8_ResourceResponse>(int8_t{2});
    // This id has to equal the item id of the stack above; it is the link between the general's
    // requirement and the bag.
    soul->set_Resource_id(6001);
    soul->set_Num(10);  // the souls it takes
    general->set_ItemResource(soul);
    msg::QX8_GeneralListResponse generals;
    generals.set_GeneralList(ListOf<msg::QX8_GeneralResponse>({general}));
    Route(305, generals);
    // One registration for item 6001, made for general 9 when the list was routed. If the bag list
    // came afterwards, this registration is what would be at stake.
    EXPECT_EQ(PlayerBagMgr::Instance().DesignatedCount(6001), 1u);
    // The progress is in thousandths of the souls needed: 2 held of 10 gives 2 * 1000 / 10 = 200.
    EXPECT_EQ(GeneralMgr::Instance().Get(9)->GeneralSoulProgress(), 200);
    // The second value is the stack's new count, not an amount to add: the progress becomes 5 *
    // 1000 / 10 = 500, where adding to the 2 already held would give 700. The instance id below
    // picks the stack.
    msg::QX8_PlayerBagItemUpdateResponse more(0, 5);
    more.set_Instance_id(200);
    Route(310, more);
    EXPECT_EQ(GeneralMgr::Instance().Get(9)->GeneralSoulProgress(), 500);
}

// Publisher information with the social-platform switch, as the update service enciphers it.
void UsePublisher(bool socialPlatform) {
    // The information is complete before SetAppInfo receives it, and the text is enciphered with
    // the same key object that QXGameInfo supplies. The closing assertions confirm that it can be
    // read back, so that a failing cipher is not mistaken for a failing row. They return from this
    // helper only, not from the calling test.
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
    // The game manager stands and its SDK start (which reports too) is over before reports count.
    ASSERT_TRUE(GameMgr::Instance());
    qx::testing::StepSeconds(0.3, 1.0f / 30);
    // The enabled pass runs first. The second pass must then show the same dialog calls without
    // the request, so the switch is read anew when the row runs and not remembered.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        ReportCatcher reports;
        // The log is shared by both passes and has to be emptied, or the second comparison would
        // still contain the calls of the first.
        calls->calls.clear();
        UsePublisher(enabled);
        // The row gets no record at all and must still do its work, unlike the rows that fail on a
        // missing one.
        Route(258, std::shared_ptr<thrift::Record>());
        std::vector<std::string> expected;
        if (enabled) expected.push_back("open platform request 0 0");
        expected.push_back("dialog threshold 100");
        expected.push_back("dialog pop");
        // Compared before any further frame is stepped, so the request and the dialog calls have
        // to happen within the routing call itself, and in this order.
        EXPECT_EQ(calls->calls, expected);
        // The game manager's own SDK-start report (50) may still be on its way: not the row's.
        std::vector<std::string> ops;
        // The reports may need several frames to arrive. The list is rebuilt from the catcher on
        // each poll, because appending to the previous result would count the same report twice
        // and end the wait too early.
        qx::testing::FramesUntil([&] {
            ops.clear();
            for (auto& op : reports.Ops(0))
                if (op != "50") ops.push_back(op);
            return ops.size() >= 2;
        });
        // The order of arrival is not checked. The values are strings, so sorting puts "110"
        // before "93", since '1' is less than '9'.
        std::sort(ops.begin(), ops.end());
        EXPECT_EQ(ops, (std::vector<std::string>{"110", "93"}));
    }
}

// ---- the mirrors

std::shared_ptr<msg::UpdatePlayerAttributeResponse> PlayerValue(int16_t id, int32_t value) {
    // Builds the element used both alone by row 37 and within the list of row 38.
    auto a = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
    a->set_Attribute_value(value);
    return a;
}

// The general comes first and the attribute id second; GeneralValue(7, 7, 11) uses 7 for both.
std::shared_ptr<msg::UpdateGeneralAttributeResponse> GeneralValue(int32_t general, int16_t id,
                                                                  int32_t value) {
    auto a = std::make_shared<msg::UpdateGeneralAttributeResponse>(general, id);
    a->set_Attribute_value(value);
    return a;
}

std::shared_ptr<msg::UpdateGeneralPropertyResponse> GeneralExp(int32_t general, int64_t exp) {
    auto p = std::make_shared<msg::UpdateGeneralPropertyResponse>(general);
    p->set_Exp(exp);
    return p;
}

// The level is what tests compare; the three fractions are the same for every call and are not
// checked. The general id is set separately, and the mirror needs it to find the owner.
std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse> Advance(int32_t general, int32_t level) {
    auto a = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>(level, 1.0, 2.0, 3.0);
    a->set_General_id(general);
    return a;
}

// Generals 7 and 8 in the mirror, and a bag of two stacks of item 5001.
class MirrorRows : public RowFixture {
  protected:
    // The base set-up goes first, as it prepares the response types for decoding and registers the
    // dialog watch. The generals start without an advance or a soul, and item 5001 counts 3 + 4 =
    // 7; several expectations below start from these values.
    void SetUp() override {
        RowFixture::SetUp();
        GeneralMgr::Instance().Init(ListOf<msg::QX8_GeneralResponse>({General(7), General(8)}));
        msg::QX8_PlayerBagResponse bag;
        bag.set_PlayerBag(ListOf<msg::QX8_BagResponse>({Stack(100, 5001, 3), Stack(101, 5001, 4)}));
        PlayerBagMgr::Instance().Update(bag);
    }
    static GeneralMgr& Generals() { return GeneralMgr::Instance(); }
};

// Each push reaches its mirror with every element of its list, in list order (a later element
// of the same id wins).
TEST_F(MirrorRows, AttributePushesAndBagChangesReachTheirMirrors) {
    struct Case {
        const char* what;
        std::function<void()> route;
        std::function<void()> check;
    };
    // The cases run on the same mirrors without a reset between them, so their order matters: the
    // check for 404 uses the count that 310 left behind.
    const Case cases[] = {
        {"37 one player attribute", [] { Route(37, *PlayerValue(8, 500)); },
         [] { EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(8), 500); }},
        {"38 player attributes in list order",
         [] {
             // Attribute 9 appears twice, with 1 and then 3. Ending at 3 shows that the list is
             // applied front to back; attribute 10 between them shows that no element is skipped.
             Route(38, msg::UpdatePLayerAttributeListResponse(
                           ListOf<msg::UpdatePlayerAttributeResponse>(
                               {PlayerValue(9, 1), PlayerValue(10, 2), PlayerValue(9, 3)})));
         },
         [] {
             EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(9), 3);
             EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(10), 2);
         }},
        {"41 one general attribute", [] { Route(41, *GeneralValue(7, 7, 11)); },
         [] { EXPECT_EQ(Generals().GetAttributeI32(7, 7), 11); }},
        {"102 general attributes in list order",
         [] {
             // General 7 gets 12 and later 14 for the same attribute, with general 8 in between.
             // The result must be 14 for 7 and 13 for 8, so values are kept apart by general as
             // well as by attribute.
             Route(102, msg::UpdateGeneralAttributeListResponse(
                            ListOf<msg::UpdateGeneralAttributeResponse>({GeneralValue(7, 7, 12),
                                                                         GeneralValue(8, 7, 13),
                                                                         GeneralValue(7, 7, 14)})));
         },
         [] {
             EXPECT_EQ(Generals().GetAttributeI32(7, 7), 14);
             EXPECT_EQ(Generals().GetAttributeI32(8, 7), 13);
         }},
        {"108 one general property", [] { Route(108, *GeneralExp(8, 777)); },
         [] { EXPECT_EQ(Generals().GetGeneralResponse(8)->get_Exp(), 777); }},
        {"109 general properties",
         [] {
             Route(109, msg::UpdateGeneralPropertyListResponse(
                            ListOf<msg::UpdateGeneralPropertyResponse>(
                                {GeneralExp(7, 70), GeneralExp(8, 80)})));
         },
         [] {
             EXPECT_EQ(Generals().GetGeneralResponse(7)->get_Exp(), 70);
             EXPECT_EQ(Generals().GetGeneralResponse(8)->get_Exp(), 80);
         }},
        {"310 a stack's count",
         [] {
             // The instance id can only be given through its setter, so a lambda called on the
             // spot builds the record within the expression. Stack 100 goes from 3 to 9, and with
             // the 4 in stack 101 the item counts 13.
             Route(310, msg::QX8_PlayerBagItemUpdateResponse([] {
                       msg::QX8_PlayerBagItemUpdateResponse u(0, 9);
                       u.set_Instance_id(100);
                       return u;
                   }()));
         },
         [] { EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK2(5001), 13); }},
        {"404 a stack's fresh fields",
         [] {
             // Only stack 101 is in this list. Unlike the full list of 307, it must leave stack
             // 100 alone: 9 from the previous case plus the new 1 gives 10.
             msg::QX8_PlayerBagUpdateResponse u;
             u.set_PlayerBag(ListOf<msg::QX8_BagResponse>({Stack(101, 5001, 1)}));
             Route(404, u);
         },
         [] {
             EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK1(101), 1);
             EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK2(5001), 9 + 1);
         }},
        {"394 a general's skill review lines",
         [] {
             msg::QX8_GrowthLineResponse review(int8_t{1});
             review.set_General_id(7);
             auto line = std::make_shared<msg::GrowthLineResponse>();
             line->set_GrowthLineId(3);
             review.set_GrowthLineList(ListOf<msg::GrowthLineResponse>({line}));
             Route(394, review);
         },
         [] {
             // The lines are read from the general's own object, not from its response record as
             // the attributes' neighbours are.
             const auto& lines = Generals().Get(7)->SkillReviewData();
             ASSERT_TRUE(lines);
             ASSERT_EQ(lines->size(), 1u);
             EXPECT_EQ(lines->front()->get_GrowthLineId(), 3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.route();
        c.check();
    }
}

// The star-up tip compares the advance the general held with the new one: it is opened with the
// held record before the mirror takes the new one. Without a held advance, or for a general the
// mirror does not know, there is no tip; the mirror is updated all the same.
TEST_F(MirrorRows, TheStarUpTipGetsTheHeldAdvanceBeforeTheMirrorTakesTheNewOne) {
    // Gives general 7 an advance of level 1 directly in the mirror, so that the first case has
    // something to compare with. General 8 is left without one.
    Generals().Update(Advance(7, 1));
    // A copy of the pointer, not a reference into the record: it still names the old advance after
    // the mirror has switched to the new one.
    const auto held = Generals().GetGeneralResponse(7)->get_GeneralAdvanceInfoResponse();
    struct Case {
        int32_t general;
        bool tip;
    };
    // The three branches in turn: 7 is known and holds an advance, 8 is known but holds none, 99
    // is unknown. Only the first may open the tip.
    for (const Case c : {Case{7, true}, Case{8, false}, Case{99, false}}) {
        SCOPED_TRACE(c.general);
        dialogs->items.clear();
        msg::QX8_GeneralAdvanceAllResponse all(int8_t{1});
        all.set_GeneralAdvance(Advance(c.general, 2));
        Route(313, all);
        if (c.tip) {
            ASSERT_EQ(dialogs->Components(), std::vector<int32_t>{DialogMgr::UpStarComponentId});
            const auto& extra = dialogs->items[0].extra;
            ASSERT_EQ(extra.size(), 2u);
            // The queue carries its data as std::any, and any_cast throws unless the stored type
            // matches exactly. The old advance comes first and the new one second.
            auto oldOne = std::any_cast<DialogMgr::AdvanceInfoPtr>(extra[0]);
            auto newOne = std::any_cast<DialogMgr::AdvanceInfoPtr>(extra[1]);
            // Compares pointers: the tip must get the very record the mirror held. Its level still
            // being 1 then shows that the update put in another record instead of overwriting this
            // one.
            EXPECT_EQ(oldOne, held);
            EXPECT_EQ(oldOne->get_Advance_level(), 1);
            EXPECT_EQ(newOne->get_Advance_level(), 2);
        } else {
            EXPECT_TRUE(dialogs->items.empty());
        }
        // Yields null for 99, where there is nothing to check. For 8 it shows that the advance
        // reaches the mirror even though no tip was opened.
        if (auto general = Generals().GetGeneralResponse(c.general)) {
            EXPECT_EQ(general->get_GeneralAdvanceInfoResponse()->get_Advance_level(), 2);
        }
    }
    // No advance in the record: nothing at all.
    dialogs->items.clear();
    Route(313, msg::QX8_GeneralAdvanceAllResponse(int8_t{1}));
    EXPECT_TRUE(dialogs->items.empty());
}

// The soul goes in before its skill: the skill replaces its entry in the new soul's list.
TEST_F(MirrorRows, ASoulRecordUpdatesTheSoulThenItsSkill) {
    // The skill and general ids are fixed, so the two skills made from this differ only in level
    // and the second one matches the first one's entry in the list.
    auto skill = [](int32_t level) {
        auto s = std::make_shared<msg::QX8_GeneralSoulSkillResponse>(level);
        s->set_Skill_id(70);
        s->set_General_id(7);
        return s;
    };
    // The new soul lists the skill at level 1, while the same response carries it separately at
    // level 2. Reading 2 at the end proves the order: with the skill applied first, the soul would
    // come in afterwards and bring back level 1.
    auto soul = std::make_shared<msg::QX8_GeneralSoulResponse>(3);
    soul->set_General_id(7);
    soul->set_SkillList(ListOf<msg::QX8_GeneralSoulSkillResponse>({skill(1)}));
    msg::QX8_GeneralSoulAllResponse all(int8_t{1});
    all.set_GeneralSoul(soul);
    all.set_GeneralSoulSkill(skill(2));
    Route(315, all);
    const auto& held = Generals().GetGeneralResponse(7)->get_GeneralSoulResponse();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->get_Soul_level(), 3);
    EXPECT_EQ(held->get_SkillList()->front()->get_Skill_level(), 2);
}

// Rows marked "as" ignore a record of another class (and none); the others fail the response.
TEST_F(MirrorRows, AsRowsIgnoreAForeignRecordTheOthersFail) {
    for (int16_t type : {315, 394, 393, 396, 403}) {
        SCOPED_TRACE(type);
        EXPECT_NO_THROW(Route(type, std::make_shared<msg::WarningResponse>()));
        EXPECT_NO_THROW(Route(type, std::shared_ptr<thrift::Record>()));
    }
    // These rows are tried with a foreign class only, not with a missing record. Row 313 belongs
    // here although it accepts its own class without an advance.
    for (int16_t type : {35, 37, 38, 41, 102, 108, 109, 254, 308, 310, 313, 404}) {
        SCOPED_TRACE(type);
        EXPECT_THROW(Route(type, std::make_shared<msg::WarningResponse>()),
                     InvalidOperationException);
    }
    // After all these attempts no dialog may be queued, and the bag must still count the 7 from
    // the set-up.
    EXPECT_TRUE(dialogs->items.empty());
    EXPECT_EQ(PlayerBagMgr::Instance().GetItemNumByK2(5001), 7);
}

// ---- the app's managers and the game cache

class ManagerRows : public RowFixture {};

// Some cases build on the one before: 58 changes the quest that 57 stored, and the last one
// empties the text that the first 199 case set. Reordering them would break or weaken the checks.
TEST_F(ManagerRows, CooldownsQuestsPlatformsAndTheCacheTakeTheirRecords) {
    struct Case {
        const char* what;
        std::function<void()> route;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"31 one cooldown", [] { Route(31, *Cooldown(5, 45)); },
         [] { EXPECT_EQ(CDTimeManager::Instance().Get(5)->get_CdTime(), 45); }},
        {"57 a main quest, kept", [] { Route(57, *Quest(11, 0)); },
         [] { EXPECT_TRUE(TaskManager::Instance().Get(11)); }},
        {"58 its progress",
         [] {
             // The quest is named by the 11 in the constructor, the same id as in the case above;
             // the row has to find it in the store to set its state to 2.
             msg::QuestProgressResponse p(int8_t{0}, 11, 0);
             p.set_QuestState(2);
             Route(58, p);
         },
         [] { EXPECT_EQ(TaskManager::Instance().Get(11)->get_QuestState(), 2); }},
        {"403 the social platforms",
         [] {
             msg::QX8_OpenPlatformResponse r(int8_t{0});
             auto p = std::make_shared<msg::OpenPlatform>();
             p->set_PlatformId(42);
             p->set_State(1);
             r.set_OpenPlatformList(ListOf<msg::OpenPlatform>({p}));
             Route(403, r);
         },
         [] {
             // The platform is looked up by the PlatformId it was sent with, and the null check
             // protects the read of its state.
             ASSERT_TRUE(SocialPlatformMgr::Instance().Get(42));
             EXPECT_EQ(SocialPlatformMgr::Instance().Get(42)->get_State(), 1);
         }},
        {"412 the sign-out tip, kept for the exit",
         [] {
             msg::QX8_SignOutResponse r(int8_t{1});
             r.set_Back_ground_image(77);
             Route(412, r);
         },
         [] {
             ASSERT_TRUE(GameCache::SignOutResponse);
             EXPECT_EQ(GameCache::SignOutResponse->get_Back_ground_image(), 77);
         }},
        {"199 the welfare text with the daily screen closed",
         [] {
             // No screen is opened in this test, so the text can only be seen in the cache. It
             // also serves the next case, which could not show that the text is emptied if it were
             // empty already.
             msg::ActiveDegreeResponse r(int8_t{0});
             r.set_TodayWelfare(std::string("double rewards"));
             Route(199, r);
         },
         [] { EXPECT_EQ(GameCache::TodayWelfare, "double rewards"); }},
        {"199 without a welfare text empties it",
         [] { Route(199, msg::ActiveDegreeResponse(int8_t{0})); },
         [] { EXPECT_EQ(GameCache::TodayWelfare, ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.route();
        c.check();
    }
}
}  // namespace
}  // namespace qx::dispatch::tabletest
