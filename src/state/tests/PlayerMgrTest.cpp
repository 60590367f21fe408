// The player mirror fed with records decoded along the client's response path.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "ResponseFeed.h"
#include "app/QXUserInfo.h"
#include "device/SdkPeer.h"
#include "framework/QXSingletonHelper.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "state/player/PlayerMgr.h"

namespace qx {
namespace {

using namespace state::test;
using A = PlayerAttribute;
// The record builders take a 16-bit id, so the enum is narrowed in this one place.
constexpr int16_t Id(A a) { return static_cast<int16_t>(a); }

// Gives the named fields distinct values, so a test can tell which field ended up under which
// attribute. An empty list leaves AttributeList unset instead of sending a list with no entries.
msg::QX8_PlayerResponse Player(
    std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>> list = {}) {
    msg::QX8_PlayerResponse p;
    p.set_User_id(7001);
    p.set_UserName("Ada");
    p.set_Signal("hello");
    p.set_ServerName("S1");
    p.set_VipLvl(3);
    p.set_Token(40);
    p.set_MaxTokenNum(100);
    p.set_Account_id(55);
    p.set_PlayerLevel(12);
    p.set_Clan(2);
    p.set_Exp(300);
    p.set_ExpNextLevel(900);
    p.set_Icon(17);
    if (!list.empty())
        p.set_AttributeList(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::move(list)));
    return p;
}

class PlayerMgrTest : public ::testing::Test {
  protected:
    // The mirror, the user info and the SDK call log outlive a single test, so each is reset
    // before the body runs. consts_ is a fixture member and is therefore registered before this
    // function starts.
    void SetUp() override {
        feed::UseContentResponseTypes();
        PlayerMgr::Instance().Clear(false);
        QXUserInfo::Reset();
        device::SdkPeer::ClearCalls();
        auto clans = std::make_shared<IConstData::StringDict>();
        // Clan 2 is the one Player() carries; 4 is the one the clan change moves to.
        clans->insert_or_assign(2, "Azure");
        clans->insert_or_assign(4, "Crimson");
        consts_.consts->stringDicts[PlayerMgr::ClanNameMap] = clans;
    }
    // Recorders are locals of the test body and are registered by pointer, so they are already
    // destroyed here. Clearing now keeps the shared mirror from carrying this test's state into
    // the next one.
    void TearDown() override { PlayerMgr::Instance().Clear(false); }

    // Entry into the game server as the drain hands it over.
    void Enter(const msg::QX8_PlayerResponse& player) {
        // The player travels inside an enter-game record and is decoded again before Init, so Init
        // sees what the response path delivers and not the object the test built. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        msg::QX8_EnterGameResponse enter(std::make_shared<msg::QX8_PlayerResponse>(player), 1, 2);
        auto decoded = feed::Decode(306, enter);
        ASSERT_TRUE(decoded && decoded->get_Player());
        PlayerMgr::Instance().Init(*decoded->get_Player());
    }
    // Sends one record as type 37 and hands the decoded copy to the single-argument Update. The
    // caller's own record never enters the mirror, so changing it afterwards has no effect there.
    void Push(const std::shared_ptr<msg::UpdatePlayerAttributeResponse>& record) {
        auto decoded = feed::Decode(37, *record);
        ASSERT_TRUE(decoded);
        PlayerMgr::Instance().Update(decoded);
    }
    // Sends all records as one message of type 38. The loop below applies the decoded entries one
    // at a time in list order, so an id that occurs twice is updated twice.
    void PushList(std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>> records) {
        msg::UpdatePLayerAttributeListResponse list;
        list.set_AttrList(
            std::make_shared<std::vector<std::shared_ptr<msg::UpdatePlayerAttributeResponse>>>(
                std::move(records)));
        auto decoded = feed::Decode(38, list);
        ASSERT_TRUE(decoded && decoded->get_AttrList());
        for (const auto& r : *decoded->get_AttrList()) PlayerMgr::Instance().Update(r);
    }

    // Destroyed only after TearDown, so the dictionary is still registered while the mirror is
    // cleared for the last time.
    ScopedConsts consts_;
    PlayerMgr& mgr_ = PlayerMgr::Instance();
};

TEST_F(PlayerMgrTest, InitFillsTheNamedFieldsAndTheListWithTheFirstValueOfAnIdWinning) {
    // The level comes as the named field 12 and as list entry 99, and money comes twice, so 12 and
    // 500 show that Init keeps the value an id already has. Gold is 1 << 35 = 34359738368, which
    // does not fit 32 bits and must come through the long slot.
    Enter(Player({I32(Id(A::playerLevel), 99), I32(Id(A::money), 500), I32(Id(A::money), 600),
                  I64(Id(A::gold), int64_t{1} << 35)}));
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::playerLevel)), 12) << "the named field comes first";
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::money)), 500);
    EXPECT_EQ(mgr_.GetAttributeI64(Id(A::gold)), int64_t{1} << 35);
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::vipLvl)), 3);
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::maxToken)), 100);
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::upgrade_exp)), 900);
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::userName)), "Ada");
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::signal)), "hello");
    // The record holds only the clan number. Init looks up 2 in the clan name map and caches the
    // text as an attribute of its own.
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::clan_name)), "Azure");
    // Init also fills the user info. The account id 55 and the game user id 7001 come from
    // different fields and must not be mixed up.
    EXPECT_EQ(QXUserInfo::AccountId(), 55);
    EXPECT_EQ(QXUserInfo::GameUserId(), 7001);
    EXPECT_EQ(QXUserInfo::GameRoleName(), "Ada");
    EXPECT_EQ(QXUserInfo::GameRoleIcon(), 17);
}

TEST_F(PlayerMgrTest, GettersAnswerAbsentIdsAndRecordsWithoutTheirSlot) {
    // Nothing is cached yet. Numbers then read as 0, a text as an empty string and a list as null.
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::money)), 0);
    EXPECT_EQ(mgr_.GetAttributeI64(Id(A::money)), 0);
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::legion_name)), "");
    EXPECT_EQ(mgr_.GetAttributeI32List(Id(A::equipBuffer)), nullptr);
    // This record has a number but no text, so the text getter answers nullopt. Callers can thus
    // tell a cached record without a text from an id that is not cached, which gives an empty
    // string.
    Push(I32(Id(A::legion_name), 4));
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::legion_name)), std::nullopt)
        << "a cached record without a text has none";
    // With both number slots set, each getter reads its own slot: 5 from the 32-bit one and 1 <<
    // 33 from the long one. Neither value is converted into the other.
    auto both = I32(Id(A::money), 5);
    both->set_Attribute_value_long(int64_t{1} << 33);
    Push(both);
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::money)), 5);
    EXPECT_EQ(mgr_.GetAttributeI64(Id(A::money)), int64_t{1} << 33);
    auto list = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    list->set_Attribute_id(Id(A::equipBuffer));
    list->set_Attribute_list(std::make_shared<std::vector<int32_t>>(std::vector{3, 4}));
    Push(list);
    ASSERT_TRUE(mgr_.GetAttributeI32List(Id(A::equipBuffer)));
    EXPECT_EQ(*mgr_.GetAttributeI32List(Id(A::equipBuffer)), (std::vector{3, 4}));
}

TEST_F(PlayerMgrTest, ListenersHearTheValueByPriorityInRegistrationOrder) {
    // Each case builds its record through a function, and value and kind are what a listener
    // should be told for it.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<msg::UpdatePlayerAttributeResponse>()> record;
        AttributeValue value;
        AttributeValueType kind;
    };
    const Case cases[] = {
        {"32-bit", [] { return I32(8, 5); }, int32_t{5}, AttributeValueType::I32},
        {"64-bit only", [] { return I64(8, int64_t{1} << 40); }, int64_t{1} << 40,
         AttributeValueType::I64},
        {"both numbers: the 32-bit one",
         [] {
             // Both slots are filled, with values that cannot be confused: the listener must get
             // 6, not 1 << 40.
             auto r = I32(8, 6);
             r->set_Attribute_value_long(int64_t{1} << 40);
             return r;
         },
         int32_t{6}, AttributeValueType::I32},
        {"text", [] { return Text(8, "x"); }, std::string("x"), AttributeValueType::String},
        {"map",
         [] {
             auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
             r->set_Attribute_id(8);
             // The record holds its map as an OrderedMap, while listeners are handed a std::map,
             // so the expected value uses the latter.
             auto m = std::make_shared<OrderedMap<int32_t, int32_t>>();
             m->insert_or_assign(1, 2);
             r->set_Attribute_map(m);
             return r;
         },
         std::map<int32_t, int32_t>{{1, 2}}, AttributeValueType::MapI32I32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use id 8, so the cached value and the listeners of the previous case have to
        // go first.
        mgr_.Clear(false);
        Recorder first, second;
        // Both recorders append to this one list, which shows the order between them; their
        // separate heard lists could not.
        std::vector<Recorder*> order;
        first.onHear = [&](Recorder& r) { order.push_back(&r); };
        second.onHear = [&](Recorder& r) { order.push_back(&r); };
        mgr_.Regist(&first, 8, false);
        mgr_.Regist(&second, 8, false);
        mgr_.Regist(&first, 8, false);  // no duplicate
        Push(c.record());
        // Exactly two entries: the repeated registration of first neither adds a third call nor
        // moves it behind second.
        ASSERT_EQ(order, (std::vector<Recorder*>{&first, &second}));
        EXPECT_EQ(first.heard[0].value, c.value);
        EXPECT_EQ(first.heard[0].kind, c.kind);
        EXPECT_EQ(first.heard[0].type, 8);
        Recorder late;
        // Registered after the push, so the single entry it hears can only come from the cache.
        // The kind must match the one the push announced.
        mgr_.Regist(&late, 8, true);
        ASSERT_EQ(late.heard.size(), 1u) << "getValueNow tells the cached value at once";
        EXPECT_EQ(late.heard[0].kind, c.kind);
        mgr_.Regist(&late, 8, true);
        EXPECT_EQ(late.heard.size(), 2u) << "also when already registered";
    }
}

TEST_F(PlayerMgrTest, ARecordWithoutValueIsStoredAndTellsNobody) {
    Recorder r;
    // Asking for the current value while nothing is cached tells nothing, so heard is still empty
    // when the push arrives.
    mgr_.Regist(&r, Id(A::money), true);
    auto bare = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    bare->set_Attribute_id(Id(A::money));
    // Only the id is set. The record is cached, so Get finds it, but no slot offers a value to
    // pass on.
    Push(bare);
    EXPECT_TRUE(mgr_.Get(Id(A::money)));
    EXPECT_TRUE(r.heard.empty());
}

TEST_F(PlayerMgrTest, ListPushesApplyInOrderAndAnUnknownIdReachesTheAccountIdListeners) {
    ScopedLog log;
    Recorder money, account;
    mgr_.Regist(&money, Id(A::money), false);
    mgr_.Regist(&account, Id(A::account_id), false);
    // Money is told twice, for 1 and then for 2; updates of one list are not merged into the last
    // value. Id 600 is no known attribute, and its value 9 goes to the account id listeners.
    PushList({I32(Id(A::money), 1), I32(Id(A::money), 2), I32(600, 9)});
    ASSERT_EQ(money.heard.size(), 2u);
    EXPECT_EQ(money.heard[1].value, AttributeValue(int32_t{2}));
    ASSERT_EQ(account.heard.size(), 1u);
    // The listener is told the type it registered for, not 600, although the cache keeps the
    // record under 600.
    EXPECT_EQ(account.heard[0].type, Id(A::account_id));
    EXPECT_EQ(account.heard[0].value, AttributeValue(int32_t{9}));
    EXPECT_EQ(log.log->Count("GetPlayerAttributeType not found property of 600"), 1u);
    EXPECT_EQ(mgr_.GetAttributeI32(600), 9) << "stored under its own id";
    // A known id maps to itself, in contrast to 600 above.
    EXPECT_EQ(mgr_.GetAttributeType(156), 156);
}

TEST_F(PlayerMgrTest, AClanChangeReplacesTheClanNameAndTellsItsListeners) {
    Enter(Player());
    Recorder name;
    // Registered after Enter, because Init would drop it.
    mgr_.Regist(&name, Id(A::clan_name), false);
    // The push carries only the number 4. The mirror looks up "Crimson", replaces the cached
    // "Azure" and tells the name listeners, though no record for clan_name was ever sent.
    Push(I32(Id(A::clan), 4));
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::clan_name)), "Crimson");
    ASSERT_EQ(name.heard.size(), 1u);
    EXPECT_EQ(name.heard[0].value, AttributeValue(std::string("Crimson")));
}

TEST_F(PlayerMgrTest, InitDropsEveryListener) {
    Enter(Player());
    Recorder r;
    mgr_.Regist(&r, Id(A::money), false);
    // The second entry runs Init while r is registered, so the push that follows finds no listener
    // for money.
    Enter(Player());
    Push(I32(Id(A::money), 3));
    EXPECT_TRUE(r.heard.empty());
    EXPECT_EQ(mgr_.ListenerCount(Id(A::money)), 0u);
}

// Listeners that change the list of the attribute being told: nobody registered is skipped,
// nobody is told twice, and one that left is not told.
TEST_F(PlayerMgrTest, ListenersChangingTheListDuringAPassAreNeitherSkippedNorToldTwice) {
    struct Case {
        const char* what;
        // Runs inside the first listener; gets the three listeners and the newcomer.
        std::function<void(PlayerMgr&, Recorder* [3], Recorder&)> inFirst;
        // Counts are totals since the case began, so the second row includes the first. A listener
        // told by both pushes reads 1 and then 2.
        std::vector<size_t> heardFirstPush;  // a, b, c, newcomer
        std::vector<size_t> heardSecondPush;
    };
    // When a unregisters itself it has already heard the first push, and b and c must still be
    // told: 1, 1, 1 and then 1, 2, 2. A newcomer waits for the next push: 0 and then 1.
    const Case cases[] = {
        {"unregisters itself",
         [](PlayerMgr& m, Recorder* r[3], Recorder&) { m.Unregist(r[0], 8); },
         {1, 1, 1, 0},
         {1, 2, 2, 0}},
        {"unregisters the next",
         [](PlayerMgr& m, Recorder* r[3], Recorder&) { m.Unregist(r[1], 8); },
         {1, 0, 1, 0},
         {2, 0, 2, 0}},
        {"registers a new one",
         [](PlayerMgr& m, Recorder* [3], Recorder& n) { m.Regist(&n, 8, false); },
         {1, 1, 1, 0},
         {2, 2, 2, 1}},
        {"unregisters the last and registers it again",
         [](PlayerMgr& m, Recorder* r[3], Recorder&) {
             // Leaving and coming back within the pass counts as a new registration. c misses the
             // running push and hears the next one: 0 and then 1.
             m.Unregist(r[2], 8);
             m.Regist(r[2], 8, false);
         },
         {1, 1, 0, 0},
         {2, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mgr_.Clear(false);
        Recorder a, b, cc, newcomer;
        Recorder* all[3] = {&a, &b, &cc};
        // The list is changed during the first push only. Without this flag the second push would
        // change it again, and its counts would no longer show the effect of one change.
        bool once = false;
        a.onHear = [&](Recorder&) {
            if (once) return;
            once = true;
            c.inFirst(mgr_, all, newcomer);
        };
        // a is registered first and so is told first, which leaves b and c still waiting when it
        // changes the list.
        for (auto* r : all) mgr_.Regist(r, 8, false);
        Push(I32(8, 1));
        EXPECT_EQ(
            (std::vector{a.heard.size(), b.heard.size(), cc.heard.size(), newcomer.heard.size()}),
            c.heardFirstPush);
        Push(I32(8, 2));
        EXPECT_EQ(
            (std::vector{a.heard.size(), b.heard.size(), cc.heard.size(), newcomer.heard.size()}),
            c.heardSecondPush);
    }
}

TEST_F(PlayerMgrTest, TheSingletonResetOfARelogLeavesNothingOfThePreviousAccount) {
    Enter(Player({I32(Id(A::money), 500)}));
    Recorder r;
    mgr_.Regist(&r, Id(A::money), false);
    // The cast selects the overload for listeners of attribute records, so r is registered in both
    // ways before the reset.
    mgr_.Regist(static_cast<IUpdateListener<PlayerAttributeRecord, int32_t>*>(&r), false);
    // mgr_ is used again after this call, so the reset has to empty the same instance and not
    // replace it.
    QXSingletonHelper::SingletonReset();
    EXPECT_EQ(mgr_.Size(), 0);
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::money)), 0);
    // An empty string, not nullopt, means the record itself is gone.
    EXPECT_EQ(mgr_.GetAttributeString(Id(A::clan_name)), "");
    EXPECT_EQ(mgr_.ListenerCount(Id(A::money)), 0u);
    Push(I32(Id(A::money), 7));
    EXPECT_TRUE(r.heard.empty()) << "the previous account's view hears nothing";
}

TEST_F(PlayerMgrTest, UpdatePlayerAttributeChangesOnlyACachedRecord) {
    Recorder r;
    mgr_.Regist(&r, Id(A::gold), false);
    // Nothing is cached for gold, so this neither creates a record nor tells r.
    mgr_.UpdatePlayerAttribute(Id(A::gold), int32_t{5});
    EXPECT_FALSE(mgr_.Get(Id(A::gold)));
    Push(I32(Id(A::gold), 1));
    // Fills the long slot, but the 32-bit slot set by the push stays set. The long getter answers
    // 1 << 34, while listeners still get the 32-bit kind, since that slot is looked at first.
    mgr_.UpdatePlayerAttribute(Id(A::gold), int64_t{1} << 34);
    EXPECT_EQ(mgr_.GetAttributeI64(Id(A::gold)), int64_t{1} << 34);
    mgr_.UpdatePlayerAttribute(Id(A::gold), int32_t{9});
    EXPECT_EQ(mgr_.GetAttributeI32(Id(A::gold)), 9);
    // One for the push and one for each of the two updates after it; the update before the push is
    // not among them.
    ASSERT_EQ(r.heard.size(), 3u);
    EXPECT_EQ(r.heard[1].kind, AttributeValueType::I32) << "the 32-bit flag still wins";
}

class DiffRecorder : public IDiffAttributeListener {
  public:
    // Keeps a copy of the diff, so it can be checked after the call has returned.
    void UpdateDiffAttribute(DiffAttribute& d) override { heard.push_back(d); }
    std::vector<DiffAttribute> heard;
};

TEST_F(PlayerMgrTest, TheKeyedUpdateReportsFightingCapacityChanges) {
    DiffRecorder diffs;
    // The fixture does not reset this manager, and diffs is a local, so the test has to unregister
    // it at the end.
    DiffAttributeMgr::Instance().Regist(&diffs);
    struct Case {
        // A diffId of 0 marks an attribute whose changes must not be reported.
        A id;
        int32_t diffId;
    };
    for (const auto& c : {Case{A::fighting_capacity, 54}, Case{A::total_fighting, 53},
                          Case{A::max_fighting, 52}, Case{A::money, 0}}) {
        diffs.heard.clear();
        // The first update has no earlier value to compare with, the second changes 100 to 130,
        // and the third repeats 130. Only the second gives a diff, hence exactly one entry.
        mgr_.Update(Id(c.id), I64(Id(c.id), 100));
        mgr_.Update(Id(c.id), I64(Id(c.id), 130));
        mgr_.Update(Id(c.id), I64(Id(c.id), 130));
        if (c.diffId == 0) {
            EXPECT_TRUE(diffs.heard.empty());
            continue;
        }
        ASSERT_EQ(diffs.heard.size(), 1u) << Id(c.id);
        EXPECT_EQ(diffs.heard[0].attributeId, c.diffId);
        EXPECT_EQ(diffs.heard[0].parent, DiffAttribute::ParentType::Player);
        EXPECT_EQ(diffs.heard[0].oldVal, 100);
        EXPECT_EQ(diffs.heard[0].newVal, 130);
        EXPECT_EQ(diffs.heard[0].generalId, 0);
    }
    diffs.heard.clear();
    // 999 differs from the cached 130, yet no diff comes, because Push goes through the Update
    // that takes only a record.
    Push(I64(Id(A::fighting_capacity), 999));
    EXPECT_TRUE(diffs.heard.empty()) << "the record update does not run the keyed one";
    DiffAttributeMgr::Instance().Unregist(&diffs);
}

TEST_F(PlayerMgrTest, TheRoleReportSendsTwelvePairsAndTheCurrentTimeWithoutACreationTime) {
    Enter(Player({I32(Id(A::money), 500), I32(Id(A::gold), 60), Text(Id(A::legion_name), "L")}));
    // The entry record is not the source of these two here; the test sets them itself, and the
    // report reads them from the user info.
    QXUserInfo::GameServerId() = 3;
    QXUserInfo::GameServerName() = "North";
    // Forgets whatever was sent during entry, so the one call expected below is that of
    // SendLogData.
    device::SdkPeer::ClearCalls();
    // Taken before the report. With no creation time cached, roleCTime is the current time in
    // milliseconds and so cannot be smaller than this.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    mgr_.SendLogData(1);
    const auto calls = device::SdkPeer::CallsTo("enterUI");
    ASSERT_EQ(calls.size(), 1u);
    const auto& call = calls[0];
    EXPECT_EQ(call.Keys().size() >= 12, true);
    EXPECT_EQ(call.Field("logType"), "1");
    EXPECT_EQ(call.Field("userId"), "7001");
    EXPECT_EQ(call.Field("roleName"), "Ada");
    EXPECT_EQ(call.Field("playerLevel"), "12");
    EXPECT_EQ(call.Field("serverId"), "3");
    EXPECT_EQ(call.Field("serverName"), "North");
    EXPECT_EQ(call.Field("vipLevel"), "3");
    EXPECT_EQ(call.Field("money"), "500");
    EXPECT_EQ(call.Field("gold"), "60");
    EXPECT_EQ(call.Field("partyName"), "L");
    const auto ctime = call.Field("roleCTime");
    ASSERT_TRUE(ctime);
    EXPECT_GE(std::stoll(*ctime), before);
    // With a creation time cached, the report passes on this text unchanged instead of the clock.
    // The calls are cleared after this push, so only the level change is counted.
    Push(Text(Id(A::roleCreateTime), "1600000000000"));
    device::SdkPeer::ClearCalls();
    Push(I32(Id(A::playerLevel), 13));
    const auto level = device::SdkPeer::CallsTo("enterUI");
    ASSERT_EQ(level.size(), 1u) << "a level change reports";
    EXPECT_EQ(level[0].Field("logType"), "3");
    EXPECT_EQ(level[0].Field("roleCTime"), "1600000000000");
    EXPECT_EQ(QXUserInfo::MaxPlayerLevel() >= 13, true);
}

TEST_F(PlayerMgrTest, DungeonProgressWalksTheMultiDungeonMarks) {
    auto marks = std::make_shared<IConstData::I32Dict>();
    // Ids mapped to 1 are multi dungeons. Id 5 is in the map with 2 and must be treated like an id
    // that is missing from it.
    for (int32_t id : {3, 4, 7}) marks->insert_or_assign(id, 1);
    marks->insert_or_assign(5, 2);
    consts_.consts->i32Dicts[PlayerMgr::MultiDungeonMap] = marks;
    EXPECT_EQ(mgr_.GetCurrentMultiDungeonId(), -1) << "no progress cached";
    EXPECT_EQ(mgr_.GetCurrentSingleDungeonId(), -1);
    Push(I32(Id(A::dungeon_id), 6));
    // Progress is 6. Neither 6 nor 5 is marked 1, so 4 is the nearest multi dungeon, while 6
    // itself is the current single one.
    EXPECT_EQ(mgr_.GetCurrentMultiDungeonId(), 4);
    EXPECT_EQ(mgr_.GetCurrentSingleDungeonId(), 6);
    EXPECT_EQ(mgr_.GetPrevMultiDungeonId(1), -1);
    EXPECT_EQ(mgr_.GetPrevMultiDungeonId(4), 3);
    EXPECT_EQ(mgr_.GetPrevMultiDungeonId(3), -1);
    // From 5 the walk passes 4 and 3, both marked 1, and ends at 2. From 1 there is nothing lower,
    // which gives -1.
    EXPECT_EQ(mgr_.GetPrevSingleDungeonId(5), 2);
    EXPECT_EQ(mgr_.GetPrevSingleDungeonId(1), -1);
    // 3 and 4 are skipped, and 5 counts as single because its mark is 2. From 6 or 9 no id above
    // lies within the progress of 6.
    EXPECT_EQ(mgr_.GetNextSingleDungeonId(2), 5);
    EXPECT_EQ(mgr_.GetNextSingleDungeonId(6), -1);
    EXPECT_EQ(mgr_.GetNextSingleDungeonId(9), -1);
    EXPECT_EQ(mgr_.GetNextMultiDungeonId(4), -1) << "7 lies beyond the progress";
    EXPECT_EQ(mgr_.GetNextMultiDungeonId(1), 3);
    // A progress far beyond the last mark: the highest multi dungeon is then 7, and the progress
    // value, having no mark, is itself the current single dungeon.
    Push(I32(Id(A::dungeon_id), 2000000000));
    EXPECT_EQ(mgr_.GetCurrentMultiDungeonId(), 7);
    EXPECT_EQ(mgr_.GetCurrentSingleDungeonId(), 2000000000);
}

}  // namespace
}  // namespace qx
