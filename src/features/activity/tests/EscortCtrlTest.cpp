/*
 * Drives the shared EscortCtrl instance the way the server and the player would and checks what
 * comes out of it. Responses go in through Push, or straight into the controller, and the results
 * are read from three places: the game events recorded by the fixture, the dialogs recorded by a
 * monitor, and the requests waiting in the feed. Both event and request lists are emptied on
 * reading by Ids and TakeRequests, so a test sees what happened since its last look. Two further
 * tests fill a rank row built from an inline template, and one checks number parsing on its own.
 */
#include <any>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/Template.h"
#include "features/activity/escort/EscortCtrl.h"
#include "features/activity/tests/ActivityFixture.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_EscortTomb.h"
#include "protocol/QX8_PlayerEscortRequest.h"
#include "protocol/QX8_PlayerEscortResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "utility/QXPrefs.h"
#include "widgets/Markup.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using Troops = EscortCtrl::Troops;
// The id SetUp gives to the local player. A convoy under this id is the one the controller returns
// from Self().
constexpr int32_t kOwn = 90001;

// The whole text has to be a number: a trailing letter, a leading space or no text at all gives
// nullopt rather than a partial value or zero. 9999999999 does not fit 32 bits, so the result must
// stay an int64_t.
TEST(EscortNumberTest, OnlyWholeNumbersCount) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {{"123", 123},
                 {"-5", -5},
                 {"", std::nullopt},
                 {"12a", std::nullopt},
                 {"9999999999", 9999999999LL},
                 {" 1", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ParseEscortNumber(c.text), c.value) << c.text;
}

// Only the user and the name are given; a test sets the other fields it needs, which lets it build
// partial updates.
Troops Convoy(int32_t user, const char* name) {
    auto t = std::make_shared<msg::QX8_PlayerEscortTroops>(user, std::string(name));
    return t;
}

// The dialogs queued, as the dialog queue's monitors see them.
struct Dialogs : IDialogMonitor {
    // Items are stored as copies, so a test can run an item's callback itself long after it was
    // queued.
    std::vector<QXDialogItem> items;
    void OnAppendDialog(const QXDialogItem& item) override { items.push_back(item); }
};

class EscortCtrlTest : public ActivityFixture {
  protected:
    std::shared_ptr<Dialogs> dialogs = std::make_shared<Dialogs>();
    std::vector<int32_t> Templates() const override { return {}; }
    struct Seen {
        int32_t id;
        std::vector<std::any> params;
    };
    std::vector<Seen> events;
    std::vector<GameEventHandler> handlers;
    // One address per event id, indexed by its distance from Escort_Update_Player. The array must
    // have at least as many entries as that range has ids, so a longer range needs a larger array.
    char keys[16] = {};

    // The user id is set and the handlers and the monitor are registered before OnEnter, so that
    // nothing the controller does on entering is missed. The requests it leaves are then thrown
    // away, and each test counts only its own.
    void SetUp() override {
        ActivityFixture::SetUp();
        QXUserInfo::GameUserId() = kOwn;
        for (int32_t id = GameEventConst::Escort_Update_Player;
             id <= GameEventConst::Escort_Update_SwitchTomb; ++id) {
            handlers.emplace_back(
                GameEventHandler([this, id](const InputPtr& in) -> OutPtr {
                    // An event may come without an input, in which case it is recorded with no
                    // parameters.
                    events.push_back({id, in ? in->param : std::vector<std::any>{}});
                    return nullptr;
                }).WithKey(&keys[id - GameEventConst::Escort_Update_Player]));
            GameEventManager::Instance().Register(id, handlers.back());
        }
        DialogMgr::Instance().Regist(dialogs);
        EscortCtrl::Instance().OnEnter();
        feed::TakeRequests();
    }
    void TearDown() override {
        EscortCtrl::Instance().OnExit();
        DialogMgr::Instance().Unregist(dialogs);
        // The event id is worked out again from the handler's index. This holds because SetUp
        // appends one handler per id in ascending order without gaps. The handlers capture this
        // fixture, so they must be gone before it is destroyed.
        for (size_t i = 0; i < handlers.size(); ++i)
            GameEventManager::Instance().UnRegister(
                GameEventConst::Escort_Update_Player + static_cast<int32_t>(i), handlers[i]);
        ActivityFixture::TearDown();
    }
    // Serializing first means the controller gets what survives the wire, with fields that were
    // not set arriving unflagged.
    void Push(const msg::QX8_PlayerEscortResponse& r) { Route(415, thrift::Serialize(r)); }
    // Returns the recorded ids without their common base, so 68113006 reads as 6, and clears the
    // record. A second call therefore lists only newer events.
    std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (auto& e : events) ids.push_back(e.id - 68113000);
        events.clear();
        return ids;
    }
};

TEST_F(EscortCtrlTest, TheFirstListRaisesEachConvoyThenTheListAndALaterOneOnlyTheConvoys) {
    msg::QX8_PlayerEscortResponse r(0);
    r.set_PlayerEscortTroopsList(std::make_shared<std::vector<Troops>>(
        std::vector<Troops>{Convoy(7, "Ma"), Convoy(kOwn, "Captain")}));
    Push(r);
    // Each of the two convoys raises 1 before the events for the list as a whole. Event 2 comes
    // with the first list only, as the second push shows.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 1, 6, 2}));
    ASSERT_TRUE(EscortCtrl::Instance().Self());
    EXPECT_EQ(EscortCtrl::Instance().players.size(), 2u);
    Push(r);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 1, 6}));
    // A list flagged without a list (no wire form has it) clears the map.
    auto empty = std::make_shared<msg::QX8_PlayerEscortResponse>(0);
    empty->__isset.playerEscortTroopsList = true;
    ResponseWrapper rw;
    rw.response = empty;
    // Handed over directly, because a serialized response could not carry the flag without its
    // list.
    EscortCtrl::Instance().OnParseResponse(rw);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10}));
    EXPECT_TRUE(EscortCtrl::Instance().players.empty());
}

TEST_F(EscortCtrlTest, APartialUpdateCopiesOnlyItsFlaggedFields) {
    auto first = Convoy(7, "Ma");
    first->set_LineIndex(3);
    first->set_SurplusTime(100);
    first->set_Cost(5);
    EscortCtrl::Instance().UpdatePlayer(first);
    // The later record differs in three ways: its time is copied, while its line and its name are
    // not, although both are given. The cost is absent from it, so the stored 5 must not be reset.
    auto later = Convoy(7, "Someone else");
    later->set_SurplusTime(40);
    later->set_LineIndex(9);
    // Storing the first record raised an event of its own, which would spoil the count below.
    events.clear();
    EscortCtrl::Instance().UpdatePlayer(later);
    const auto& kept = *EscortCtrl::Instance().players.at(7);
    EXPECT_EQ(kept.get_SurplusTime(), 40);
    EXPECT_EQ(kept.get_Cost(), 5);
    EXPECT_EQ(kept.get_LineIndex(), 3);
    EXPECT_EQ(kept.get_User_name(), "Ma");
    ASSERT_EQ(events.size(), 1u);
    // The pointers are compared, so the event carries the partial record itself and not the merged
    // one. A listener that needs the cost has to look it up in players.
    EXPECT_EQ(std::any_cast<Troops>(events[0].params[0]), later) << "listeners see the update";
}

TEST_F(EscortCtrlTest, AStateWithoutCountsReportsTheCountsLastReceived) {
    msg::QX8_PlayerEscortResponse counts(0);
    counts.set_EscortCount(2);
    counts.set_CoolingTime(30);
    counts.set_AttackCount(4);
    Push(counts);
    msg::QX8_PlayerEscortResponse state(0);
    state.set_EscortState(3);
    Push(state);
    // The counts alone raise none of the recorded events; the single one comes from the state.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, GameEventConst::Escort_Update_State);
    std::vector<int32_t> params;
    // The cast throws unless the parameter was stored as exactly int32_t, so a change of type at
    // the sender fails here. The order is state, escort count, cooling time.
    for (auto& p : events[0].params) params.push_back(std::any_cast<int32_t>(p));
    EXPECT_EQ(params, (std::vector<int32_t>{3, 2, 30}));
    EXPECT_EQ(EscortCtrl::Instance().AttackCount, 4);
}

TEST_F(EscortCtrlTest, TheSwitchesReadFalseFirstAndAreKeptAndTold) {
    auto& c = EscortCtrl::Instance();
    EXPECT_FALSE(c.IsShowPlayerName());
    EXPECT_FALSE(c.IsShowTomb());
    c.SetIsShowTomb(true);
    c.SetIsShowPlayerName(true);
    EXPECT_TRUE(c.IsShowTomb());
    EXPECT_TRUE(c.IsShowPlayerName());
    EXPECT_EQ(Ids(), (std::vector<int32_t>{11, 7}));
    EXPECT_EQ(c.MaxShowPlayer(), 50);
    // The controller is shared between tests, so the switches go back to false, which is what the
    // first two checks expect to find.
    c.SetIsShowTomb(false);
    c.SetIsShowPlayerName(false);
}

TEST_F(EscortCtrlTest, ATombDialogAnswersWithRevengeOrCancelAndAnotherPlayersHasNoCancel) {
    struct Case {
        int32_t owner;
        bool confirm;
        bool noCancel;
        // The request type expected after the answer: 100 when the dialog is confirmed, 16 when it
        // is refused.
        int8_t sent;
    } cases[] = {{7, true, true, 100}, {kOwn, false, false, 16}};
    for (const auto& c : cases) {
        auto tomb = std::make_shared<msg::QX8_EscortTomb>(std::string("Fell here"));
        tomb->set_User_id(c.owner);
        tomb->set_Troop_id(3);
        tomb->set_Report_id(12);
        msg::QX8_PlayerEscortResponse r(0);
        r.set_Tomb(tomb);
        Push(r);
        ASSERT_FALSE(dialogs->items.empty()) << c.owner;
        // The list keeps growing over the cases, so the newest dialog is at the back. It is
        // copied, which keeps it valid should the callback queue another one.
        auto item = dialogs->items.back();
        EXPECT_EQ(item.componentId, EscortCtrl::kTombDialog);
        auto ask = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(item.data);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->get_IsNoCancel(), c.noCancel);
        // Drops whatever the push itself requested, so the one request counted next is the
        // callback's.
        feed::TakeRequests();
        item.callback(c.confirm);
        auto sent = feed::TakeRequests();
        ASSERT_EQ(sent.size(), 1u);
        auto req = std::dynamic_pointer_cast<msg::QX8_PlayerEscortRequest>(sent[0]->request);
        ASSERT_TRUE(req);
        EXPECT_EQ(req->get_ReqType(), c.sent);
        EXPECT_EQ(req->get_Id(), c.owner);
        EXPECT_EQ(req->get_TroopId(), 3);
        // The report id travels with a confirmation only; a refusal leaves it at 0, while owner
        // and troop are sent either way.
        EXPECT_EQ(req->get_Report_id(), c.confirm ? 12 : 0);
    }
}

TEST_F(EscortCtrlTest, ARankRowKeepsTheServersMarkup) {
    auto row = engine::Template::Parse(R"({"name": "Row", "components": [
      {"type": "QXRefData", "fields": {"elements": [
        {"id": 4, "elementType": 200, "uObj": {"$ref": "name"}}]}}],
      "children": [{"name": "Name", "components": [
        {"type": "Label", "id": "name", "fields": {"width": 200, "height": 30}}]}]})",
                                       "rank row")
                   ->Instantiate(nullptr);
    ASSERT_TRUE(row);
    auto table = row->GetComponent<QXRefData>();
    ASSERT_TRUE(table);
    const std::string name = "[ff0000]Iron[-] [url=x]Wen[/url]";
    // This row has neither a rank label nor the two position numbers, and filling it must still
    // work.
    EscortCtrl::FillRankRow(*table, name, {});
    // The text is read back with its tags, so escaping or stripping them while filling would show
    // here.
    EXPECT_EQ(QXRefDataExtension::GetText(*table, 4), name);
    engine::DestroyImmediate(engine::Ref<engine::Object>(row));
}

TEST_F(EscortCtrlTest, ARankRowPutsItsNameAndPowerWhereItsNumbersSay) {
    auto row = engine::Template::Parse(R"({"name": "Row", "components": [
      {"type": "QXRefData", "fields": {"elements": [
        {"id": 1, "elementType": 200, "uObj": {"$ref": "rank"}},
        {"id": 4, "elementType": 200, "uObj": {"$ref": "name"}},
        {"id": 7, "elementType": 3, "floatVal": -150},
        {"id": 8, "elementType": 3, "floatVal": 40}]}}],
      "children": [
        {"name": "Rank", "position": [-300, 12, 0], "components": [
          {"type": "Label", "id": "rank", "fields": {"width": 60, "height": 30}}]},
        {"name": "Name", "position": [0, 12, 0], "components": [
          {"type": "Label", "id": "name", "fields": {"width": 200, "height": 30}}]}]})",
                                       "rank row")
                   ->Instantiate(nullptr);
    ASSERT_TRUE(row);
    auto table = row->GetComponent<QXRefData>();
    ASSERT_TRUE(table);
    // Element 7 gives the x of the rank label and element 8 the x of the name. The rank moves from
    // (-300, 12) to (-150, 0), so its height is reset as well.
    EscortCtrl::FillRankRow(*table, "Iron Wen", {{"fighting", "1234"}});
    const auto rank = table->GetEngineElementTransform(1)->localPosition();
    const auto name = table->GetEngineElementTransform(4)->localPosition();
    EXPECT_FLOAT_EQ(rank.x, -150.f);
    EXPECT_FLOAT_EQ(rank.y, 0.f);
    EXPECT_FLOAT_EQ(name.x, 40.f);
    // The row was instantiated without a parent, so the test has to destroy it itself.
    engine::DestroyImmediate(engine::Ref<engine::Object>(row));
}

TEST_F(EscortCtrlTest, StartingWithoutEscortsLeftAsksAndOpensNothing) {
    EscortCtrl::Instance().EscortCount = 0;
    EscortCtrl::Instance().OnStartEscort();
    // Gives a screen that loads asynchronously time to appear; without the wait the next check
    // would pass too early.
    Frames(5);
    EXPECT_FALSE(Stack().Get(EscortCtrl::kPackScreen));
    ASSERT_EQ(dialogs->items.size(), 1u);
    EXPECT_EQ(dialogs->items[0].componentId, DialogMgr::ConfirmComponentId);
}

}  // namespace
}  // namespace qx::features::activity::test
