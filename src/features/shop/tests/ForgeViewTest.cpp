// The forge as the client runs it: the built template and scene row, answers through the
// response parser and the dev world, the requests as they leave: the level and experience, the
// quality remembered on the device, the refresh warnings, buying, and the automatic refresh until
// a quality comes up, the price runs short or the screen closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/PlayerPrefs.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/forge/SmithyView.h"
#include "features/shop/tests/ScreenStandIns.h"
#include "features/shop/tests/ShopScreenFixture.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_ShopRequest.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "state/player/PlayerAttribute.h"
#include "state/player/PlayerMgr.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "testing/devserver/GeneralsWorld.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/ShopWorld.h"
#include "testing/feed/RouteFeed.h"
#include "ui/framework/BagStateService.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "uirecords/UIHintItem.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// A shop request reduced to the four values the tests compare. Buying fills all four, as in {1,
// 36, 203, 3}, while a refresh leaves id and site at 0, as in {2, 36, 0, 0}.
struct Sent {
    int8_t reqType, shopType;
    int32_t id, site;
    bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    // The two int8_t members are cast to int because a stream would print them as characters, and
    // a type of 2 would be unreadable.
    return o << "{" << int(s.reqType) << " type " << int(s.shopType) << " id " << s.id << " site "
             << s.site << "}";
}

class ForgeViewTest : public ShopScreenFixture {
  protected:
    void SetUp() override {
        ShopScreenFixture::SetUp();
        // The stored quality lives outside the fixture, so it is removed before and after each
        // test. Otherwise a choice made in one test would decide what the next one opens with.
        engine::PlayerPrefs::DeleteKey(SmithyView::kTraitKey);
        devserver::ReadWorldFile("shop_forge.json", forge_);
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
        // Enough for the refresh price, so only the test that lowers the gold runs short.
        Gold(1000);
    }
    void TearDown() override {
        // The handler captures `this`, so it has to be taken off the event manager before the
        // fixture goes away.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        engine::PlayerPrefs::DeleteKey(SmithyView::kTraitKey);
        ShopScreenFixture::TearDown();
    }
    void RegisterFeature() override {
        RegisterAll();
        // The cells' price checks and the bag counts read the state through these.
        ui::RegisterPlayerStateService();
        ui::RegisterBagStateService();
    }
    std::vector<int32_t> Templates() const override {
        return {SmithyView::SceneId, ItemData6::TemplateId, 3001};
    }
    // Sets the player's gold the way the server would, through an attribute update. The id is
    // needed twice: in the record and as the key of the update.
    static void Gold(int32_t value) {
        const auto id = static_cast<int16_t>(PlayerAttribute::gold);
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(id);
        r->set_Attribute_value(value);
        PlayerMgr::Instance().Update(id, r, true);
    }
    static std::vector<Sent> Requests() {
        return SentAs<msg::QX8_ShopRequest>([](const msg::QX8_ShopRequest& r) {
            return Sent{r.get_ReqType(), r.get_Shop_type(), r.get_Id(), r.get_Site()};
        });
    }
    // Opens the forge and, if an answer is given, delivers it under 420. With null the screen
    // opens without any shop data, which is enough for tests of the stored quality. The requests
    // made on the way are dropped, so a test sees only its own.
    Ref<SmithyView> OpenOn(const msg::QX8_ShopResponse* answer) {
        auto view = Open<SmithyView>(SmithyView::SceneId);
        if (view && answer) FeatureScreenFixture::Route(420, *answer, 5);
        Requests();
        return view;
    }
    // Looks at the element's own flag only. A hidden parent does not make this false.
    static bool Shown(SmithyView& view, int32_t element) {
        return view.RefData()->GetEngineElementSceneObject(element)->activeSelf();
    }
    // An element without a trigger reads as Normal, the same as an enabled button.
    static QXUITriggerState State(IQXRefData& table, int32_t element) {
        auto trigger = table.ProbeEngineElement<QXUIEventTrigger>(element);
        return trigger ? trigger->State() : QXUITriggerState::Normal;
    }
    // The qualities on the shelf in cell order. Cells that are hidden or hold no record are
    // skipped, since the list may contain more cells than the answer has entries.
    static std::vector<int32_t> Traits(SmithyView& view) {
        std::vector<int32_t> out;
        for (const auto& e : view.shopItems)
            if (e && e->gameObject().activeSelf() && e->Resp)
                out.push_back(forge::TraitOf(*e->Resp));
        return out;
    }
    // The text of a confirmation. A dialog with other data, or one without text, gives an empty
    // string, which then fails against the expected question.
    static std::string Asked(const QXDialogItem& item) {
        auto ask = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(item.data);
        return ask ? ask->get_Content().value_or("") : std::string();
    }

    // The answer as read from the world file. Tests that need another shelf change a deep copy, so
    // this one stays the same for every row of a table.
    msg::QX8_ShopResponse forge_;
    std::vector<std::string> hints;
    // The handler holds this only weakly, so it has to live as long as the fixture. It must also
    // be declared before `hintEar`, whose initialiser reads it.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // The hint is the event's first parameter. An event without input, or without a hint
            // there, is ignored.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};
};

TEST_F(ForgeViewTest, TheAnswerShowsLevelExperienceCountdownAndShelf) {
    auto view = OpenOn(&forge_);
    ASSERT_TRUE(view);
    auto& table = *view->RefData();
    EXPECT_EQ(Ext::GetText(table, SmithyView::kLevel), "3");
    EXPECT_EQ(Ext::GetText(table, SmithyView::kExpText), "40/100");
    ::qx::testing::StepSeconds(0.5);
    // The bar is read only after half a second has been stepped, while the text is right at once.
    // 40 of 100 gives 0.4.
    EXPECT_FLOAT_EQ(Ext::GetSliderValue(table, SmithyView::kExpBar), 0.4f);
    EXPECT_EQ(Traits(*view), (std::vector<int32_t>{2, 3, 2, 3}));
    EXPECT_FALSE(Ext::GetText(table, SmithyView::kCountdown).empty());
    // An entry of 3 shows its count; the name keeps the server's brackets out of the markup.
    EXPECT_NE(Ext::GetText(*view->shopItems[0]->RefData(), SmithyItem::kName).find("Iron ingotx3"),
              std::string::npos);
    view->shopItems[2]->OnFunction(0);
    // A buy sends type 1 with the entry's own id and site: the third cell holds id 203 at site 3.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{1, 36, 203, 3}}));
    // Answers of other shops are not the forge's.
    auto other = forge_.DeepCopy();
    // The same record under shop type 1 instead of 36. Its level 9 must not replace the 3 on the
    // screen.
    other->set_RespType(1);
    other->set_Blacksmith_level(9);
    Route(420, *other);
    EXPECT_EQ(Ext::GetText(table, SmithyView::kLevel), "3");
}

TEST_F(ForgeViewTest, EquipmentShowsItsLevelAndOpensTheArtifactScreenSetUpForIt) {
    engine::ComponentTypes::RegisterOnce<ArtifactStandIn>("ArtifactStandIn");
    loader->Add(SmithyItem::kArtifactScreen, StandInJson("ArtifactStandIn"));
    auto answer = forge_.DeepCopy();
    auto& shelf = *answer->get_ShopList();
    ASSERT_GE(shelf.size(), 2u);
    // The first entry an equipment piece, the second a general's weapon.
    auto piece = std::make_shared<msg::QX8_WuQiDetailResponse>();
    piece->set_Id(7301);
    piece->set_RequiredLevel(12);
    shelf[0]->get_Resource()->set_WuqiDetail(piece);
    // The 7 near the end is the level the second cell has to show. The equipment piece above shows
    // its own 12, so the two sources cannot be mixed up.
    auto weapon = std::make_shared<msg::WeaponDetailResponse>(8101, "Spear", 1, 2, 1, 8101, 10, 7,
                                                              "A general's spear", 8101);
    shelf[1]->get_Resource()->set_WeaponDetail(weapon);
    auto view = OpenOn(answer.get());
    ASSERT_TRUE(view);
    const auto& format = ConstDict::Instance().Get(SmithyItem::kLevelText);
    EXPECT_EQ(Ext::GetText(*view->shopItems[0]->RefData(), SmithyItem::kRequirement),
              TryFormat(format, 12));
    EXPECT_EQ(Ext::GetText(*view->shopItems[1]->RefData(), SmithyItem::kRequirement),
              TryFormat(format, 7));
    EXPECT_EQ(Ext::GetText(*view->shopItems[2]->RefData(), SmithyItem::kRequirement), "")
        << "no level for goods that are not equipment";

    // Presses the item inside the cell, not the cell itself, which would buy. The screen loads
    // over several frames, so the test steps until it is on the stack.
    view->shopItems[0]->data6->OnFunction();
    ::qx::testing::StepUntil(
        [&] { return static_cast<bool>(Stack().Get(SmithyItem::kArtifactScreen)); }, 30,
        scenetest::kFrame);
    Frames(3);
    auto screen = Stack().Get(SmithyItem::kArtifactScreen);
    auto* artifact = screen ? dynamic_cast<ArtifactStandIn*>(screen.Get()) : nullptr;
    ASSERT_TRUE(artifact);
    EXPECT_EQ(
        artifact->calls,
        (std::vector<std::string>{
            "102 off", "title " + ConstDict::Instance().Get(SmithyItem::kArtifactTitle), "item"}));
    ASSERT_TRUE(artifact->item);
    ASSERT_TRUE(artifact->item->get_Detail());
    EXPECT_EQ(artifact->item->get_Detail()->get_RequiredLevel(), 12) << "the piece's own detail";
    EXPECT_EQ(artifact->item->get_Wuqi_id(), 7301);
    // Nothing can be done with goods that are only on offer, so the three buttons must be hidden.
    for (int32_t button : {1, 2, 3})
        EXPECT_FALSE(artifact->RefData()->GetEngineElementSceneObject(button)->activeSelf())
            << button;
}

TEST_F(ForgeViewTest, TheExperienceBarNeedsBothNumbersAndSurvivesAZeroMaximum) {
    struct Case {
        const char* name;
        bool exp, max;
        int32_t maxValue;
        std::string text;
        float bar;
    };
    // The first row gives 20/50, the second must show an empty bar instead of dividing by zero.
    // The last two lack one of the numbers, and then both text and bar stay at the 40/100 of the
    // opening answer.
    for (const auto& c : {Case{"both", true, true, 50, "20/50", 0.4f},
                          Case{"zero maximum", true, true, 0, "20/0", 0.f},
                          Case{"no maximum", true, false, 0, "40/100", 0.4f},
                          Case{"no experience", false, true, 50, "40/100", 0.4f}}) {
        SCOPED_TRACE(c.name);
        // Opened anew for each row, so each starts from 40/100 and not from what the row before
        // left.
        auto view = OpenOn(&forge_);
        ASSERT_TRUE(view);
        ::qx::testing::StepSeconds(0.5);
        // A partial answer: only the fields set below are present, and an absent number is
        // different from a zero.
        msg::QX8_ShopResponse next(36);
        if (c.exp) next.set_Blacksmith_exp(20);
        if (c.max) next.set_Blacksmith_max(c.maxValue);
        Route(420, next);
        ::qx::testing::StepSeconds(0.5);
        auto& table = *view->RefData();
        EXPECT_EQ(Ext::GetText(table, SmithyView::kExpText), c.text);
        EXPECT_FLOAT_EQ(Ext::GetSliderValue(table, SmithyView::kExpBar), c.bar);
        // Closes the screen and lets a frame pass, so the next row gets a fresh view.
        Stack().ClearAll();
        Frames();
    }
}

TEST_F(ForgeViewTest, TheChosenQualityIsRememberedAndBoundedByTheList) {
    // The template's list is 2, 3, 4, 5.
    struct Case {
        const char* name;
        int32_t stored;  // -1: none
        int32_t trait;
        QXUITriggerState previous, next;
    };
    const auto off = QXUITriggerState::ShowButDisable, on = QXUITriggerState::Normal;
    // The rows cover the start, the middle and the end of the list. Stepping back is greyed at 2,
    // stepping forward at 5. A stored 9 is not in the list and falls to 5.
    for (const auto& c : {Case{"nothing stored: the first", -1, 2, off, on},
                          Case{"a stored value in the list", 4, 4, on, on},
                          Case{"a value the list lost: the last", 9, 5, on, off}}) {
        SCOPED_TRACE(c.name);
        if (c.stored == -1)
            engine::PlayerPrefs::DeleteKey(SmithyView::kTraitKey);
        else
            engine::PlayerPrefs::SetInt(SmithyView::kTraitKey, c.stored);
        auto view = OpenOn(nullptr);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->curTrait, c.trait);
        // The choice made on opening is written back at once, even when nothing was stored. The
        // default of -1 would show that the write did not happen.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(SmithyView::kTraitKey, -1), c.trait);
        EXPECT_EQ(State(*view->RefData(), SmithyView::kPrevious), c.previous);
        EXPECT_EQ(State(*view->RefData(), SmithyView::kNext), c.next);
        Stack().ClearAll();
        Frames();
    }
    engine::PlayerPrefs::DeleteKey(SmithyView::kTraitKey);
    auto view = OpenOn(nullptr);
    ASSERT_TRUE(view);
    // Starting from 2, the first three steps reach 5, the fourth has nowhere to go and 7 is no
    // direction.
    for (int dir : {2, 2, 2, 2, 7}) view->OnChangeTrait(dir);
    EXPECT_EQ(view->curTrait, 5);  // stops at the end; other directions do nothing
    // Direction 1 steps back, from 5 to 4, and the new value is stored without closing the screen.
    view->OnChangeTrait(1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(SmithyView::kTraitKey, -1), 4);
    auto button = view->RefData()->GetEngineElementSceneObject(SmithyView::kAuto);
    ASSERT_TRUE(button);
    // The button carries a reference table of its own, and its label is looked up there, not in
    // the view's table.
    auto label = button->GetComponent<QXRefData>();
    ASSERT_TRUE(label);
    EXPECT_NE(Ext::GetText(*label, 2).find("Epic"), std::string::npos);
}

TEST_F(ForgeViewTest, ARefreshAsksFirstWhenTheShelfHoldsSomethingWorthKeeping) {
    struct Case {
        const char* name;
        int32_t freeEntry;  // -1: none; else the entry whose costs become 0
        int32_t wantedTrait;
        std::string asked;  // empty: sent at once
    };
    auto& dict = ConstDict::Instance();
    // Quality 3 on the last entry is refreshed away without a question, while 4 asks first. When a
    // free entry and a high quality are both there, a single question is asked, the one about the
    // free entry.
    for (const auto& c :
         {Case{"nothing worth keeping", -1, 3, ""},
          Case{"a free entry", 1, 3, dict.Get(SmithyView::kFreeAsk)},
          Case{"a wanted quality unbought", -1, 4, dict.Get(SmithyView::kWantedAsk)},
          Case{"both: the free one asks", 0, 5, dict.Get(SmithyView::kFreeAsk)}}) {
        SCOPED_TRACE(c.name);
        auto answer = forge_.DeepCopy();
        auto& shelf = *answer->get_ShopList();
        shelf[3]->get_Resource()->set_Trait(static_cast<int8_t>(c.wantedTrait));
        // An entry counts as free when its costs are 0, so every cost of the chosen entry is
        // cleared.
        if (c.freeEntry >= 0)
            for (auto& cost : *shelf[c.freeEntry]->get_ConsumeResource()) cost->set_Num(0);
        // Each row runs with both answers to the question. Where none is asked, the two passes are
        // the same.
        for (bool confirm : {false, true}) {
            auto view = OpenOn(answer.get());
            ASSERT_TRUE(view);
            // Dialogs of the pass before would otherwise still be counted.
            asked.clear();
            view->OnFunction(1);
            Frames();
            if (c.asked.empty()) {
                EXPECT_TRUE(asked.empty());
                EXPECT_EQ(Requests(), (std::vector<Sent>{{2, 36, 0, 0}}));
            } else {
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_EQ(Asked(asked[0]), c.asked);
                EXPECT_TRUE(Requests().empty());
                // Nothing is sent until this call. Refusing must leave the queue empty, and
                // confirming must send exactly one refresh.
                asked[0].callback(confirm);
                const std::vector<Sent> sent =
                    confirm ? std::vector<Sent>{{2, 36, 0, 0}} : std::vector<Sent>{};
                EXPECT_EQ(Requests(), sent);
            }
            Stack().ClearAll();
            Frames();
        }
    }
}

TEST_F(ForgeViewTest, ABuyOnTheWorldShowsItsEntrySoldWithItsBuyGreyed) {
    devserver::GeneralsWorld generals;
    devserver::ShopWorld world(&generals);
    auto view = Open<SmithyView>(SmithyView::SceneId);
    ASSERT_TRUE(view);
    // Drops what the opening sent, so the world is asked to serve only the buy.
    feed::TakeRequests();
    ::qx::shell::test::FeatureScreenFixture::Route(420, forge_);
    ASSERT_FALSE(view->shopItems.empty());
    // The entry is looked up by site after the answer, so the check does not depend on it staying
    // in the first cell.
    const int32_t site = view->shopItems[0]->Resp->get_Site();
    ASSERT_EQ(view->shopItems[0]->Resp->get_State(), 0);
    view->shopItems[0]->OnFunction(0);
    Serve(world, devserver::LoginRoad::kCaptainRole, 1);
    Frames(3);
    EXPECT_EQ(refusals, 0);
    int found = 0;
    for (const auto& e : view->shopItems) {
        // Hidden cells may still hold an old record, so only active ones with this site are looked
        // at.
        if (!e || !e->Resp || !e->gameObject().activeSelf() || e->Resp->get_Site() != site)
            continue;
        ++found;
        EXPECT_EQ(e->Resp->get_State(), 1);
        EXPECT_EQ(State(*e->RefData(), SmithyItem::kBuy), QXUITriggerState::ShowButDisable);
        EXPECT_TRUE(e->RefData()->GetEngineElementSceneObject(SmithyItem::kOffSale)->activeSelf());
    }
    // Without this count the test would pass even if no cell held the bought entry.
    EXPECT_EQ(found, 1);
}

TEST_F(ForgeViewTest, TheAutomaticRefreshRunsOnTheWorldUntilTheQualityComesUp) {
    devserver::GeneralsWorld generals;
    devserver::ShopWorld world(&generals);
    // The shelf holds only 2 and 3, so 5 is not there at the start. It has to be stored before the
    // screen opens, because that is when it is read.
    engine::PlayerPrefs::SetInt(SmithyView::kTraitKey, 5);
    auto view = Open<SmithyView>(SmithyView::SceneId);
    ASSERT_TRUE(view);
    feed::TakeRequests();
    ::qx::shell::test::FeatureScreenFixture::Route(420, forge_);
    view->OnAutoRefresh();
    ASSERT_TRUE(view->isAuto);
    auto& table = *view->RefData();
    EXPECT_FALSE(Shown(*view, SmithyView::kAuto));
    EXPECT_TRUE(Shown(*view, SmithyView::kStop));
    EXPECT_EQ(State(table, SmithyView::kRefresh), QXUITriggerState::ShowButDisable);
    // Each answer without the quality waits the template's second, then refreshes again; the
    // world's third refresh brings quality 5.
    int refreshes = 0;
    // At most six rounds, so a refresh that never finds its quality ends in a failed check and not
    // in an endless loop.
    for (int step = 0; step < 6 && view->isAuto; ++step) {
        // Serve hands back the requests it answered. Only type 2 is counted, the refreshes.
        for (const auto& rw : Serve(world, devserver::LoginRoad::kCaptainRole, 1))
            if (auto r = std::dynamic_pointer_cast<msg::QX8_ShopRequest>(rw->request))
                refreshes += r->get_ReqType() == 2;
        if (view->isAuto) {
            // While the refresh runs, buying is greyed too, since the entry could be replaced at
            // any step.
            EXPECT_EQ(State(*view->shopItems[0]->RefData(), SmithyItem::kBuy),
                      QXUITriggerState::ShowButDisable);
            ::qx::testing::StepSeconds(1.2);
        }
    }
    EXPECT_EQ(refreshes, 3);
    EXPECT_FALSE(view->isAuto);
    EXPECT_EQ(Traits(*view).front(), 5);
    // Exactly one hint, given when the quality comes up and not at each refresh.
    EXPECT_EQ(hints, (std::vector<std::string>{ConstDict::Instance().Get(SmithyView::kFoundHint)}));
    EXPECT_TRUE(Shown(*view, SmithyView::kAuto));
    EXPECT_FALSE(Shown(*view, SmithyView::kStop));
    // Once it has stopped, both the buy and the refresh must be usable again.
    EXPECT_EQ(State(*view->shopItems[0]->RefData(), SmithyItem::kBuy), QXUITriggerState::Normal);
    EXPECT_EQ(State(table, SmithyView::kRefresh), QXUITriggerState::Normal);
}

TEST_F(ForgeViewTest, TheAutomaticRefreshStopsShortClosedOrWithoutAPrice) {
    struct Case {
        const char* name;
        int32_t gold;
        bool price;          // the answer names the refresh price
        bool closeMidWait;   // the screen closes between two steps
        bool answerNoShelf;  // the next answer carries no shelf
        std::vector<Sent> sent;
        bool running, hinted;
    };
    const std::vector<Sent> one{{2, 36, 0, 0}};
    // Too little gold stops before the first request and says so. An unknown price also sends
    // nothing but gives no hint. The last two rows send the first refresh and then no second one:
    // the closed screen because it is gone, the other because an answer without a shelf starts no
    // new step.
    for (const auto& c :
         {Case{"short of the price", 5, true, false, false, {}, false, true},
          Case{"no price known yet", 1000, false, false, false, {}, false, false},
          Case{"closed while waiting", 1000, true, true, false, one, false, false},
          Case{"an answer without a shelf", 1000, true, false, true, one, true, false}}) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::SetInt(SmithyView::kTraitKey, 5);  // nothing on the shelf has it
        Gold(c.gold);
        hints.clear();
        auto answer = forge_.DeepCopy();
        // Without this the first check would know a price and the refresh would start.
        if (!c.price) answer->set_RefreshResource(nullptr);
        auto view = OpenOn(answer.get());
        ASSERT_TRUE(view);
        view->OnAutoRefresh();
        // The first refresh is sent at once, without a wait, so it is collected before any answer
        // is delivered.
        std::vector<Sent> sent = Requests();
        if (c.closeMidWait || c.answerNoShelf) {
            // The first refresh comes back without the quality: the next step waits.
            if (c.answerNoShelf) {
                // Carries a level but no shelf, so there is nothing to search for the quality and
                // `isAuto` stays true.
                msg::QX8_ShopResponse bare(36);
                bare.set_Blacksmith_level(4);
                Route(420, bare);
            } else {
                Route(420, forge_);
                // Closed after the answer and before the wait is over, so the pending step must
                // not send anything.
                Stack().ClearAll();
                Frames();
            }
            ::qx::testing::StepSeconds(2.5);
            // The 2.5 seconds stepped are longer than two of the template's waits, so a step still
            // pending would have sent its request by now and made `sent` longer than expected.
            for (const auto& s : Requests()) sent.push_back(s);
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(!hints.empty(), c.hinted);
        // The closed view is not read again. For that row the requests alone show that the refresh
        // ended.
        if (!c.closeMidWait) {
            EXPECT_EQ(view->isAuto, c.running);
        }
        Stack().ClearAll();
        Frames();
    }
    Gold(1000);
}

}  // namespace
}  // namespace qx::features::shop::test
