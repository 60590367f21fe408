// The rename and portrait screens as the client runs them: the typed name cleaned and sent, the
// dev world's card count and new name pushed back, the name drawn from the name table, and the
// portrait list with the current one chosen.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/player/ModifyPlayerViews.h"
#include "framework/QXServices.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_PlayerBagItemUpdateResponse.h"
#include "protocol/QX8_PlayerBagResponse.h"
#include "protocol/QX8_PlayerUpdateRequest.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using devserver::LoginRoad;
using NameView = ModifyPlayerNameView;
using IconView = ModifyPlayerIconView;

// Plays the client side of two screens in process and reads back what they asked of the server.
// Requests a screen queues are either taken raw, when just the sending matters, or handed by
// ServeWorld to the fixture's ShopWorld, whose pushes then reach the client over a few frames.
// Both ways they are flattened into these values, so a whole exchange compares in one expectation.
// SetUp signs the captain in with a name, a portrait and a bag before a test opens its screen. The
// managers, the constants and the services are shared singletons, so what a test puts there has to
// be taken out again.
struct Update {
    int32_t reqType;
    // Optional so that a request without a name differs from one with an empty name. A portrait
    // change compares as {2, nullopt, 2001}, a rename as {1, "IronWolf", 0}.
    std::optional<std::string> name;
    int32_t icon;
    bool operator==(const Update&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Update& u) {
    return o << "{" << u.reqType << " '" << u.name.value_or("<none>") << "' " << u.icon << "}";
}

class ModifyPlayerTest : public shell::test::FeatureScreenFixture {
  protected:
    // The base runs first; the name and portrait are stored after it, because the rename screen
    // fills its input from the name when it opens and the tests expect "Captain" there.
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        QXUserInfo::GameUserId() = LoginRoad::kUserId;
        QXUserInfo::GameRoleName() = LoginRoad::kCaptainRole;
        Attribute(PlayerAttribute::userName, 0, LoginRoad::kCaptainRole);
        Attribute(PlayerAttribute::icon, 10005);
        // The captain's bag, with the world's rename cards.
        msg::QX8_PlayerBagResponse bag;
        // A deep copy is routed to the client, so its bag shares no item records with the world's
        // own, which a later test reads again.
        generals_.WithCaptainBag([&](msg::QX8_PlayerBagResponse& b) { bag = *b.DeepCopy(); });
        Route(307, bag, 2);
    }
    void TearDown() override {
        // The bag manager outlives the test, so the cards routed in SetUp are dropped here before
        // the base tears down.
        PlayerBagMgr::Instance().Clear(false);
        FeatureScreenFixture::TearDown();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        // The item cell is listed beside the two scenes because the card cell that Owned reads is
        // an ItemData6.
        return {NameView::SceneId, IconView::SceneId, ItemData6::TemplateId};
    }
    // Puts one attribute straight into the player manager, with no message routed. When text is
    // given it wins and value is ignored, which is why the name is passed with a 0.
    static void Attribute(PlayerAttribute id, int32_t value, const char* text = nullptr) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(id));
        if (text)
            r->set_Attribute_str(std::string(text));
        else
            r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(static_cast<int32_t>(id), r, true);
    }
    // Lets the world answer what is queued and returns just the player updates. Other requests are
    // still served but left out, so an empty result means no rename or portrait change was sent.
    std::vector<Update> ServeWorld() {
        std::vector<Update> out;
        for (const auto& rw : Serve(world_, LoginRoad::kCaptainRole))
            if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerUpdateRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_UserName(), r->get_Icon()});
        // The frames run before returning, so a caller can check at once whether a push closed the
        // screen or moved the choice.
        Frames(3);
        return out;
    }
    static bool IsOpen(int32_t id) { return static_cast<bool>(SceneMgr::Instance().Get(id)); }
    // Reads the count the card's cell shows, not the bag manager's, so a bag change that fails to
    // reach the screen is noticed.
    static int64_t Owned(NameView& view) {
        return view.RefData()->GetEngineElement<ItemData6>(NameView::kCardCell)->ItemNum();
    }

    // Must stay above world_, whose initializer takes its address: members are built in this order
    // and destroyed in reverse.
    devserver::GeneralsWorld generals_;
    devserver::ShopWorld world_{&generals_};
};

TEST_F(ModifyPlayerTest, ATypedNameIsCleanedOrRefusedBeforeItIsSent) {
    struct Case {
        const char* typed;
        bool keepSpaces;
        // An unchanged name closes the screen without a request, while a sent one leaves it open
        // until the server answers. The hint belongs to a name that had characters but lost them
        // all in cleaning.
        bool closes, hint;
        std::vector<Update> sent;
    };
    // Three spaces show the switch best: dropped, they leave nothing and give a hint; kept, they
    // are sent as they are. An empty input gives neither a hint nor a request.
    const std::vector<Case> cases = {
        {"Captain", false, true, false, {}},
        {"", false, false, false, {}},
        {"   ", false, false, true, {}},
        {"   ", true, false, false, {{1, "   ", 0}}},
        {" Iron  Wolf ", false, false, false, {{1, "IronWolf", 0}}},
        {" Iron  Wolf ", true, false, false, {{1, " Iron  Wolf ", 0}}},
        // The ideographic and the no-break space are white space too; other letters stay.
        {"\u3000\u3000", false, false, true, {}},
        {"Iron\u00A0Wolf\u3000", false, false, false, {{1, "IronWolf", 0}}},
        {"\u94c1\u72fc", false, false, false, {{1, "\u94c1\u72fc", 0}}},
    };
    auto& ints = *ConstDict::Instance().data->get_I32Dicts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(c.keepSpaces ? " kept" : ""));
        // Assigns over the previous case's value. A plain insert would leave the 0 of the third
        // case in place when the fourth needs a 1.
        ints.insert_or_assign(NameView::kKeepSpaces, c.keepSpaces ? 1 : 0);
        auto view = Open<NameView>(NameView::SceneId);
        ASSERT_TRUE(view);
        EXPECT_EQ(Ext::GetInputValue(*view->RefData(), NameView::kInput), "Captain");
        Ext::SetInputValue(*view->RefData(), NameView::kInput, c.typed);
        size_t hints = 0;
        auto token = std::make_shared<int>(0);
        GameEventHandler heard(std::weak_ptr<const void>(token), [&](const InputPtr&) -> OutPtr {
            ++hints;
            return nullptr;
        });
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, heard);
        view->OnFunction(1);
        Frames(2);
        std::vector<Update> sent;
        // The requests are taken without being served, so no new name is pushed back and the next
        // case opens on "Captain" again.
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_PlayerUpdateRequest>(rw->request))
                sent.push_back({r->get_ReqType(), r->get_UserName(), r->get_Icon()});
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(!IsOpen(NameView::SceneId), c.closes);
        EXPECT_EQ(hints == 1, c.hint);
        // The handler writes to hints, a local of this case, so it has to leave the shared manager
        // before the case ends.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, heard);
        Stack().ClearAll();
        Frames(2);
    }
    // Later tests share this dictionary and expect spaces to be dropped: the next one types "Iron
    // Wolf" and waits for "IronWolf".
    ints.erase(NameView::kKeepSpaces);
}

TEST_F(ModifyPlayerTest, TheWorldsPushesCountTheCardAndCloseOnTheNewName) {
    auto view = Open<NameView>(NameView::SceneId);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->itemId, 1063);
    EXPECT_EQ(Owned(*view), 2);
    std::vector<std::any> told;
    auto token = std::make_shared<int>(0);
    GameEventHandler heard(std::weak_ptr<const void>(token), [&](const InputPtr& in) -> OutPtr {
        if (in) told = in->param;
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::MODIFY_SECRET_CHAT_NAME, heard);

    // A name the world refuses: nothing changes, the screen stays.
    Ext::SetInputValue(*view->RefData(), NameView::kInput, "[b]Wolf");
    view->OnFunction(1);
    EXPECT_EQ(ServeWorld(), (std::vector<Update>{{1, "[b]Wolf", 0}}));
    // Cleaning takes out white space and nothing else, so the brackets travel to the world, and it
    // is the world that refuses. The card count below stays at 2 because a refused rename costs no
    // card.
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(IsOpen(NameView::SceneId));
    EXPECT_EQ(Owned(*view), 2);

    Ext::SetInputValue(*view->RefData(), NameView::kInput, "Iron Wolf");
    view->OnFunction(1);
    EXPECT_EQ(ServeWorld(), (std::vector<Update>{{1, "IronWolf", 0}}));
    EXPECT_EQ(world_.CaptainName(), "IronWolf");
    // Fatal on purpose, since the next lines index the list. The casts need the exact stored
    // types: any_cast throws if the sender puts in another integer width or a char pointer.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(std::any_cast<int32_t>(told[0]), LoginRoad::kUserId);
    EXPECT_EQ(std::any_cast<std::string>(told[1]), "IronWolf");
    EXPECT_FALSE(IsOpen(NameView::SceneId));
    GameEventManager::Instance().UnRegister(GameEventConst::MODIFY_SECRET_CHAT_NAME, heard);
}

TEST_F(ModifyPlayerTest, ABagChangeOfTheCardShowsAtOnceAndAnEmptySubmitRefills) {
    auto view = Open<NameView>(NameView::SceneId);
    ASSERT_TRUE(view);
    int32_t index = 0, instance = 0;
    generals_.WithCaptainBag([&](msg::QX8_PlayerBagResponse& b) {
        // The update names the card by bag index and instance id, so both are looked up in the
        // world's bag instead of being written down here.
        for (const auto& s : *b.get_PlayerBag())
            if (s->get_ItemId() == 1063) index = s->get_Index(), instance = s->get_InstanceID();
    });
    msg::QX8_PlayerBagItemUpdateResponse count(index, 7);
    count.set_Instance_id(instance);
    Route(310, count, 2);
    EXPECT_EQ(Owned(*view), 7);
    Ext::SetInputValue(*view->RefData(), NameView::kInput, "");
    view->OnSubmit();
    // The refill puts the player's current name back, so an empty input is never left standing
    // after a submit.
    EXPECT_EQ(Ext::GetInputValue(*view->RefData(), NameView::kInput), "Captain");
}

TEST_F(ModifyPlayerTest, ARandomNameJoinsOnePartOfEachColumnOfTheRange) {
    auto view = Open<NameView>(NameView::SceneId);
    ASSERT_TRUE(view);
    IQXRefData& table = *view->RefData();
    // The table's rows 3 to 4, whose middle column is empty.
    struct Names final : IRandomNames {
        std::vector<std::pair<int32_t, int32_t>> asked;
        RandomNameColumns GetNames(int32_t first, int32_t end) override {
            asked.emplace_back(first, end);
            // With at most one part in a column the random pick has a single outcome: "Dar",
            // nothing, "vek" give "Darvek". The empty column must be skipped, not drawn from.
            return {{"Dar"}, {}, {"vek"}};
        }
    };
    auto names = std::make_shared<Names>();
    auto before = QXServices::Instance().GetService<IRandomNames>();
    QXServices::Instance().Regist<IRandomNames>(names);
    // The range is set after the screen has opened and still arrives as {3, 4}, so it is read when
    // the draw is asked for.
    table.SetValue(NameView::kFirstNameRow, QXRefValue(int32_t{3}));
    table.SetValue(NameView::kNameRowEnd, QXRefValue(int32_t{4}));
    view->OnFunction(2);
    EXPECT_TRUE(table.GetEngineElement<engine::Behaviour>(NameView::kDrawAnimation)->enabled());
    testing::StepSeconds(0.5);
    EXPECT_FALSE(table.GetEngineElement<engine::Behaviour>(NameView::kDrawAnimation)->enabled());
    EXPECT_EQ(Ext::GetInputValue(table, NameView::kInput), "Darvek");
    EXPECT_EQ(names->asked, (std::vector<std::pair<int32_t, int32_t>>{{3, 4}}));
    QXServices::Instance().Regist<IRandomNames>(before);
}

TEST_F(ModifyPlayerTest, ThePortraitsAreTheDefaultAndTheFreeGeneralsWithTheCurrentChosen) {
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralResponse>>>();
    // Each entry is template id, icon and state. General 12 has state 1, so its icon 2002 must be
    // missing from the list below.
    for (auto [id, icon, state] : {std::tuple{11, 2001, 0}, {12, 2002, 1}, {13, 2003, 0}}) {
        auto g = std::make_shared<msg::QX8_GeneralResponse>(id * 10, id, "G");
        g->set_Icon(icon);
        g->set_State(state);
        list->push_back(g);
    }
    GeneralMgr::Instance().Init(list);
    // Replaces the 10005 from SetUp. That portrait is still listed, unchosen, which shows it is
    // there as the default and not as the current one.
    Attribute(PlayerAttribute::icon, 2003);
    auto view = Open<IconView>(IconView::SceneId);
    ASSERT_TRUE(view);
    Frames(2);
    std::vector<std::pair<int32_t, bool>> shown;
    for (const auto& item : view->items) shown.emplace_back(item->iconId, item->Selected());
    EXPECT_EQ(shown,
              (std::vector<std::pair<int32_t, bool>>{{10005, false}, {2001, false}, {2003, true}}));
    EXPECT_TRUE(feed::TakeRequests().empty());
    // The current one sends nothing; another goes to the world, which pushes it back.
    view->items[2]->OnClick();
    EXPECT_TRUE(ServeWorld().empty());
    view->items[1]->OnClick();
    EXPECT_EQ(ServeWorld(), (std::vector<Update>{{2, std::nullopt, 2001}}));
    EXPECT_EQ(PlayerMgr::Instance().GetAttributeI32(static_cast<int32_t>(PlayerAttribute::icon)),
              2001);
    EXPECT_EQ(world_.CaptainIcon(), 2001);
    // The same item that sent a request a moment ago now sends none, because the world's push has
    // made 2001 the current portrait.
    view->items[1]->OnClick();
    EXPECT_TRUE(ServeWorld().empty());
    EXPECT_EQ(refusals, 0);
    // This class's TearDown clears the bag alone, so the generals put into their shared manager
    // are removed here.
    GeneralMgr::Instance().Clear(false);
}

}  // namespace
}  // namespace qx::features::shop::test
