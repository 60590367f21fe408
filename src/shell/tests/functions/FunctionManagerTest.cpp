// The function manager over the content's function table: the server's operation pushes as they
// come through the response row, the events they raise, the queue of unheard additions, the
// regrouping, and what opening a function does.
#include <string>

#include "app/sdk/SDKInfo.h"
#include "app/tests/sdk/SdkTestSupport.h"
#include "engine/Application.h"
#include "network/NetMgr.h"
#include "shell/tests/functions/MainCityFixture.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/SceneMgr.h"

namespace qx::shell::functiontest {
namespace {

using Lines = std::vector<std::string>;

// Type comes first and id second, the reverse of Entry's arguments: Entry(2, 23, 1) reads as
// "23:2".
std::string Pair(const msg::OprationNotifyResponse& e) {
    return std::to_string(e.get_Type()) + ":" + std::to_string(e.get_Id());
}

class FunctionManagerTest : public MainCityFixture {
  protected:
    Lines events;
    // Handlers hold this only weakly, so giving it a new value leaves those of the earlier case
    // without a living owner.
    std::shared_ptr<int> owner = std::make_shared<int>(0);

    // Records the button events, the additions only when asked (nobody hears them otherwise).
    void Listen(bool adds) {
        auto& bus = GameEventManager::Instance();
        auto note = [this](int32_t id) {
            return GameEventHandler(
                std::weak_ptr<const void>(owner),
                [this, id](const InputPtr& in) -> OutPtr {
                    if (id == GameEventConst::Update_OPERATIONS) {
                        std::string text = "1011";
                        auto groups = in->GetParam<std::shared_ptr<functions::OprationGroups>>(0);
                        for (const auto& [type, list] : *groups) {
                            text += " " + std::to_string(type) + "[";
                            for (size_t i = 0; i < list.size(); ++i)
                                text += (i ? "," : "") + std::to_string(list[i]->get_Id());
                            text += "]";
                        }
                        events.push_back(text);
                    } else {
                        auto item = in->GetParam<functions::FunctionItemPtr>(0);
                        events.push_back(std::to_string(id) + " " +
                                         std::to_string(item->get_Type()) + ":" +
                                         std::to_string(item->get_Id()));
                    }
                    return nullptr;
                },
                reinterpret_cast<const void*>(static_cast<intptr_t>(id)));
        };
        for (int32_t id : {GameEventConst::Update_OPERATIONS, GameEventConst::REMOVE_MAINUI_BUTTON,
                           GameEventConst::UPDATE_MAINUI_BUTTON})
            bus.Register(id, note(id));
        // Whether somebody listens changes what becomes of an addition: heard, it is raised as
        // 1013; unheard, it waits for GetMissingData.
        if (adds)
            bus.Register(GameEventConst::ADD_MAINUI_BUTTON,
                         note(GameEventConst::ADD_MAINUI_BUTTON));
    }
    static Lines Stored() {
        Lines out;
        for (const auto& e : FunctionManager::Instance().oprations()) out.push_back(Pair(*e));
        return out;
    }
};

TEST_F(FunctionManagerTest, PushesChangeTheStoredButtonsAndRaiseTheirEvents) {
    struct Case {
        const char* name;
        std::vector<msg::OprationNotifyListResponse> before;
        msg::OprationNotifyListResponse push;
        Lines stored;
        Lines raised;
    };
    // Carries no id, which makes a remove apply to the whole type: with 21:1, 22:2 and 21:3
    // stored, 21:1 and 21:3 go and 22:2 stays.
    auto typeOnly = std::make_shared<msg::OprationNotifyResponse>();
    typeOnly->set_Type(21);
    // A full list is stored by the third argument of Entry, lower first, and equal ones keep their
    // arrival order. In the first case 23:2 has 1 and both 21:1 have 2, so 23:2 leads and its
    // group comes first too. A button is known by type and id together: with 21:2 stored, a full
    // list naming 21:2 and 22:2 adds only 22:2.
    const std::vector<Case> cases = {
        {"a first full list is taken whole, repeats included",
         {},
         Push(0, {Entry(1, 21, 2), Entry(1, 21, 2), Entry(2, 23, 1)}),
         {"23:2", "21:1", "21:1"},
         {"1011 23[2] 21[1,1]"}},
        {"a later full list adds only new pairs and keeps the stored ones",
         {Push(0, {Entry(1, 21), Entry(2, 21)})},
         Push(0, {Entry(2, 21), Entry(2, 22), Entry(3, 21)}),
         {"21:1", "21:2", "22:2", "21:3"},
         {"1011 21[1,2,3] 22[2]"}},
        {"a full list without its list changes nothing", {}, Push(0, {}), {}, {}},
        {"an add of a stored pair changes nothing",
         {Push(0, {Entry(1, 21)})},
         Push(1, {}, Entry(1, 21)),
         {"21:1"},
         {}},
        {"an add of id 0 changes nothing", {}, Push(1, {}, Entry(0, 21)), {}, {}},
        {"an add is appended and raised",
         {Push(0, {Entry(1, 21)})},
         Push(1, {}, Entry(2, 21)),
         {"21:1", "21:2"},
         {"1013 21:2"}},
        {"a remove naming only a type raises one event per stored button of it",
         {Push(0, {Entry(1, 21), Entry(2, 22), Entry(3, 21)})},
         Push(2, {}, typeOnly),
         {"22:2"},
         {"1014 21:1", "1014 21:3"}},
        {"a remove of an id not stored still raises one event",
         {Push(0, {Entry(1, 21)})},
         Push(2, {}, Entry(9, 21)),
         {"21:1"},
         {"1014 21:9"}},
        {"a change is raised also when nothing matched",
         {},
         Push(3, {}, Entry(9, 21)),
         {},
         {"1015 21:9"}},
        {"an unknown kind changes nothing",
         {Push(0, {Entry(1, 21)})},
         Push(7, {}, Entry(2, 21)),
         {"21:1"},
         {}},
        {"an add without its entry changes nothing", {}, Push(1, {}), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one manager. Pairs left from the last case would count as already stored
        // and change what the next push does.
        FunctionManager::Instance().Unload();
        for (const auto& p : c.before) Route(125, p);
        // What the earlier pushes kept is not this case's.
        GameEventManager::Instance().UnAllRegister(GameEventConst::Update_OPERATIONS);
        // Comes after the earlier pushes and after their kept grouping is dropped. Registered
        // sooner, it would put a 1011 line into events that the case's own push did not raise.
        Listen(true);
        Route(125, c.push);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(events, c.raised);
        events.clear();
        owner = std::make_shared<int>(0);
        // These are the ids the cases expect in raised: regrouping, addition, removal and change.
        // Their handlers go before the next Listen, so that no event is recorded twice.
        for (int32_t id : {1011, 1013, 1014, 1015}) GameEventManager::Instance().UnAllRegister(id);
    }
}

TEST_F(FunctionManagerTest, AddsNobodyHearsWaitInArrivalOrderUntilFetchedOnce) {
    // Listen is not called, so each addition is stored and also queued. The ids come as 7, 5, 6,
    // so an order sorted by id would fail the checks.
    for (int32_t id : {7, 5, 6}) Route(125, Push(1, {}, Entry(id, 24)));
    EXPECT_EQ(Stored(), (Lines{"24:7", "24:5", "24:6"}));
    auto missing = FunctionManager::Instance().GetMissingData();
    ASSERT_TRUE(missing);
    Lines got;
    for (const auto& e : *missing) got.push_back(Pair(*e));
    EXPECT_EQ(got, (Lines{"24:7", "24:5", "24:6"}));
    // Fetching empties the queue, and an empty queue is given as null rather than as an empty
    // list, so a caller has to check before dereferencing.
    EXPECT_EQ(FunctionManager::Instance().GetMissingData(), nullptr);
}

// A change is not merged field by field. It replaces the entry apart from the web icon, so the
// stored down time of 30 becomes 0 although the change never named it, and that 0 counts as sent
// when translated.
TEST_F(FunctionManagerTest, AChangedEntryCarriesEveryFieldButTheWebIcon) {
    auto stored = Entry(4, 21, 7);
    stored->set_WebIconUrl("http://127.0.0.1/icon.png");
    stored->set_DownTime(30);
    Route(125, Push(0, {stored}));
    auto change = std::make_shared<msg::OprationNotifyResponse>();
    change->set_Id(4);
    change->set_Type(21);
    change->set_FuncName("Renamed");
    change->set_WebIconUrl("http://127.0.0.1/other.png");
    Route(125, Push(3, {}, change));
    const auto& e = *FunctionManager::Instance().oprations().at(0);
    EXPECT_EQ(e.get_FuncName().value_or(""), "Renamed");
    EXPECT_EQ(e.get_WebIconUrl().value_or(""), "http://127.0.0.1/icon.png");
    // Fields the change did not send are present now, with their values.
    auto item = FunctionManager::translate(e);
    EXPECT_TRUE(item->__isset.downTime);
    EXPECT_EQ(item->get_DownTime(), 0);
    EXPECT_TRUE(item->__isset.priority);
    EXPECT_EQ(item->get_Priority(), 0);
    // The stored entry still has its web icon, but translate does not pass it on, so a reader of
    // the item cannot learn of it there.
    EXPECT_FALSE(item->__isset.webIconUrl);
}

TEST_F(FunctionManagerTest, TranslationCopiesIdsAlwaysNamesWhenSetAndFlagsWhenSent) {
    msg::OprationNotifyResponse e;
    e.set_Id(3);
    e.set_Type(22);
    e.set_Icon(0);
    e.set_Cmd(std::string());
    e.set_Guid(17);
    // For this field the flag follows whether a value was set, not whether it is nonzero: hintNum
    // is flagged at 0, while downTime, never set, is not.
    e.set_HintNum(0);
    auto item = FunctionManager::translate(e);
    EXPECT_EQ(item->get_Id(), 3);
    EXPECT_EQ(item->get_Type(), 22);
    EXPECT_FALSE(item->__isset.cmd);
    EXPECT_TRUE(item->__isset.guid);
    EXPECT_TRUE(item->__isset.hintNum);
    EXPECT_FALSE(item->__isset.downTime);
    EXPECT_FALSE(item->__isset.desc);
}

TEST_F(FunctionManagerTest, ALaterListenerGetsTheLastGroupingKept) {
    Route(125, Push(0, {Entry(1, 21, 5), Entry(2, 23, 1), Entry(3, 21, 0)}));
    // Registered only after the push, so the recorded line comes from the kept grouping. By the
    // third Entry argument the order is id 3 (0), 2 (1), 1 (5); type 21 is met first and takes 3
    // and then 1, and type 23 follows.
    Listen(false);
    EXPECT_EQ(events, (Lines{"1011 21[3,1] 23[2]"}));
}

TEST_F(FunctionManagerTest, GroupsComeFromTheTableAndAReviewBuildHidesItsList) {
    auto& m = FunctionManager::Instance();
    auto ids = [&](int type) {
        std::vector<int32_t> out;
        for (const auto& row : m.getFunctions(type)) out.push_back(row->get_Id());
        return out;
    };
    EXPECT_EQ(ids(22), (std::vector<int32_t>{973020, 3001, 3002, 97201, 97202, 97210, 97211, 97212,
                                             97213, 97216, 97218}));
    EXPECT_TRUE(ids(77).empty());
    auto dict = sdktest::InstallDict();
    dict->Text(SDKInfo::ReviewVersionMapId, SDKInfo::Instance().Publisher(),
               SDKInfo::Instance().ClientVersion());
    ASSERT_TRUE(SDKInfo::IsVerifingSoftware());
    // Being verified hides nothing by itself: the same eleven rows come back until ids are listed
    // under ReviewHiddenGuides.
    EXPECT_EQ(ids(22), (std::vector<int32_t>{973020, 3001, 3002, 97201, 97202, 97210, 97211, 97212,
                                             97213, 97216, 97218}));
    // The dictionary and its map of lists are both copied before the entry is set, so the object
    // installed earlier is replaced as a whole and not altered in place.
    auto hidden = std::make_shared<msg::ConstStringDict>(*ConstDict::Instance().data);
    auto lists =
        hidden->get_I32LDicts()
            ? std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>(
                  *hidden->get_I32LDicts())
            : std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>();
    lists->insert_or_assign(FunctionManager::ReviewHiddenGuides,
                            std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3001}));
    hidden->set_I32LDicts(lists);
    ConstDict::Instance().data = hidden;
    EXPECT_EQ(ids(22), (std::vector<int32_t>{973020, 3002, 97201, 97202, 97210, 97211, 97212, 97213,
                                             97216, 97218}));
}

TEST_F(FunctionManagerTest, OpeningAFunctionFallsBackFromItsCommandToItsId) {
    struct Case {
        int32_t id;
        bool result;
        int32_t top;       // the screen on top afterwards (0: none opened)
        int16_t request;   // the request that left (0: none)
        int32_t open = 0;  // the screen open before (0: none)
    };
    // The row's command is tried first, otherwise the id itself is taken as a screen id: 1010
    // reaches screen 60042 through its command, 60042 reaches it directly, and 1013 is neither, so
    // the call returns false.
    const std::vector<Case> cases = {
        {1010, true, 60042, 0},  // its command
        {FunctionManager::ConquestMap, true, FunctionManager::ConquestMapScreen, 0},
        // The return button's "Back" leaves the screen it shows over; over none it does nothing.
        {FunctionManager::NoReturn, true, 0, 0},
        {FunctionManager::NoReturn, true, 0, 0, 60042},
        {FunctionManager::BuyFirst, true, 0, FunctionManager::BuyRequest},
        {FunctionManager::BuySecond, true, 0, FunctionManager::BuyRequest},
        {60042, true, 60042, 0},  // a screen id
        {1013, false, 0, 0},      // neither a row nor a screen: the not-open message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Stack().ClearAll();
        Frames(2);
        if (c.open) {
            Stack().LoadAsync(c.open, nullptr, false, false);
            Frames(4);
            // Makes sure the "Back" case has a screen to leave; without this, an empty stack
            // afterwards would prove nothing.
            ASSERT_EQ(Stack().OpenScreens(), std::vector<int32_t>{c.open});
        }
        // Empties the queue, so that a buy request found later was sent by this OnFunction call.
        while (NetMgr::Instance().TakeRequest()) {
        }
        EXPECT_EQ(FunctionManager::OnFunction(c.id), c.result);
        Frames(4);
        const auto open = Stack().OpenScreens();
        EXPECT_EQ(open, c.top ? std::vector<int32_t>{c.top} : std::vector<int32_t>{});
        std::vector<RequestWrapperPtr> sent;
        while (auto rw = NetMgr::Instance().TakeRequest())
            if (rw->requestType == FunctionManager::BuyRequest) sent.push_back(rw);
        EXPECT_EQ(sent.size(), c.request ? 1u : 0u);
        if (!sent.empty()) {
            // BuyFirst and BuySecond send the same request type and are told apart by ReqType, 0
            // or 1, so the printed request is searched for it.
            EXPECT_NE(sent[0]->ToString().find(c.id == FunctionManager::BuyFirst ? "ReqType: 0"
                                                                                 : "ReqType: 1"),
                      std::string::npos)
                << sent[0]->ToString();
        }
    }
}

}  // namespace
}  // namespace qx::shell::functiontest
