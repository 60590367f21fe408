// The VIP privileges tab and the privilege card as the client runs them: the level shown first,
// the arrows sliding between levels and locking for a moment, the gift buttons' requests, gift
// states merged from the server into the frame's map, and the card's texts and order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "device/SdkPeer.h"
#include "features/shop/ShopAreas.h"
#include "features/shop/recharge/PrivilegePanel.h"
#include "features/shop/recharge/RechargeFrameView.h"
#include "features/shop/tests/PayOrders.h"
#include "protocol/QX8_PrivilegeCardResponse.h"
#include "protocol/QX8_RechargeVipAllResponse.h"
#include "protocol/QX8_RechargeVipRequest.h"
#include "protocol/QX8_RechargeVipResponse.h"
#include "protocol/RechargeGift.h"
#include "shell/tests/FeatureScreenFixture.h"
#include "testing/EngineSteps.h"
#include "testing/devserver/FeatureWorld.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::shop::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// One privilege request cut down to the three fields the tests check. The defaulted comparison
// lets a whole list of requests be matched in a single expectation, in the order they were sent.
struct Sent {
    int32_t reqType, openType, level;
    bool operator==(const Sent&) const = default;
};
// GoogleTest finds this printer through the argument's namespace, so a mismatch reads like "{2 tab
// 0 level 2}". Without it the failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const Sent& s) {
    return o << "{" << s.reqType << " tab " << s.openType << " level " << s.level << "}";
}

// Fixture for the privileges tab and the card. SetUp fills world_ from the dev world's file,
// OpenTab loads the frame, routes that record and presses the tab's key, and the helpers then read
// or press what stands on the screen. A test that changes the gifts routes a further record of its
// own through the same road, so panel and frame react as they do to the first one.
class PrivilegesTest : public shell::test::FeatureScreenFixture {
  protected:
    void SetUp() override {
        FeatureScreenFixture::SetUp();
        devserver::ReadWorldFile("shop_recharge.json", world_);
        device::SdkPeer::ClearCalls();
    }
    void RegisterFeature() override { RegisterAll(); }
    std::vector<int32_t> Templates() const override {
        return {RechargeFrameView::SceneId, PrivilegeCardView::SceneId,     3001, 9999998,
                ItemData6::TemplateId,      QXNewTagView::DefaultTemplateId};
    }
    // Gives back an empty Ref when the scene does not load within the step limit, so callers
    // assert on it before use. The order counts: the record is routed once the view exists to
    // receive it, and key 1 then opens the privileges tab over data that is already there.
    Ref<RechargeFrameView> OpenTab() {
        Ref<RechargeFrameView> view;
        Stack().LoadAsync<RechargeFrameView>(
            RechargeFrameView::SceneId, [&view](const Ref<RechargeFrameView>& v) { view = v; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(view); }, 30, scenetest::kFrame);
        Frames(3);
        if (!view) return view;
        Route(422, world_, 4);
        view->OnFunction(1);
        Frames(4);
        // Whatever was requested while the tab opened is taken and dropped here, so a later
        // Requests() holds just what the test's own presses sent.
        feed::TakeRequests();
        return view;
    }
    // Element 102 is the panel that key 1 opens. Nothing is checked on the way, so the view must
    // be a loaded one.
    static PrivilegePanel& Panel(RechargeFrameView& view) {
        return *view.RefData()->GetEngineElementSceneObject(102)->GetComponent<PrivilegePanel>();
    }
    // Empties the queue as it reads: a second call returns what was sent since the first. Requests
    // of other types are taken too but left out of the result, so they can't be looked for
    // afterwards.
    static std::vector<Sent> Requests() {
        std::vector<Sent> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto r = std::dynamic_pointer_cast<msg::QX8_RechargeVipRequest>(rw->request))
                out.push_back({r->get_ReqType(), r->get_OpenType(), r->get_VipLvl()});
        return out;
    }
    // A missing element counts as hidden. The object's own flag is read, not its parents', so an
    // element under a closed panel can still be reported as shown.
    static bool Shown(IQXRefData& table, int32_t id) {
        auto go = table.GetEngineElementSceneObject(id);
        return go && go->activeSelf();
    }
    // No tag view on the control and a tag view switched off both read as no badge. The control
    // itself has to exist under the id, since it is used without a check.
    static bool Badge(IQXRefData& table, int32_t id) {
        auto badge = table.GetEngineElement<QXUIEventTrigger>(id)->GetQXNewTagView();
        return badge && badge->gameObject().activeSelf();
    }
    // Presses an arrow (1 goes a level back, 2 a level on) and runs long enough for the slide to
    // end. The lock outlasts this wait: a press made straight after it is still ignored, which the
    // arrow test relies on.
    static void Arrow(PrivilegePanel& panel, int32_t key) {
        panel.OnFunction(key);
        ::qx::testing::StepSeconds(0.3);
        Frames(2);
    }
    // Waits out the rest of the lock that a press started. Call it between two Arrow calls, or the
    // second press is lost.
    static void Unlock() {
        ::qx::testing::StepSeconds(0.3);
        Frames(2);
    }

    msg::QX8_RechargeVipAllResponse world_;
};

// Checks the choice of level in Init with small hand-made maps instead of the world's record. A
// reached level whose free gift has state 0 comes first, then the level right after the player's,
// and failing both the player's own level.
TEST_F(PrivilegesTest, TheFirstLevelShownIsTheNextOrAnUnclaimedOne) {
    // Builds the map from pairs of level and free gift state: 0 is unclaimed, 1 is claimed. A
    // negative state leaves the gift object unset altogether, which is how the case without a free
    // gift is made.
    const auto map = [](const std::vector<std::pair<int32_t, int8_t>>& levels) {
        auto m = std::make_shared<SpecialInfoMap>();
        for (auto [lv, state] : levels) {
            auto info = std::make_shared<msg::SpecialInfo>();
            info->set_VipLevel(lv);
            if (state >= 0) {
                auto free = std::make_shared<msg::RechargeGift>();
                free->set_State(state);
                info->set_FreeGift(free);
            }
            m->insert_or_assign(lv, info);
        }
        return m;
    };
    struct Case {
        const char* name;
        std::shared_ptr<SpecialInfoMap> levels;
        int32_t player, shown;
    };
    auto view = OpenTab();
    ASSERT_TRUE(view);
    auto& panel = Panel(*view);
    // The player is at level 2 throughout. With {1: 0, 2: 1, 3: 0} level 1 is reached and
    // unclaimed, so it wins over level 3, the next one. With {1: none, 2: 0, 4: 0} level 1 has
    // nothing to claim and is passed over, and 2 is shown. With {5: 0} the entry is neither
    // reached nor the next, so the answer stays at 2.
    for (const auto& c : {Case{"the next level", map({{1, 1}, {2, 1}, {3, 0}}), 2, 3},
                          Case{"an unclaimed one reached", map({{1, 0}, {2, 1}, {3, 0}}), 2, 1},
                          Case{"everything claimed, no next", map({{1, 1}, {2, 1}}), 2, 2},
                          Case{"a level without a free gift", map({{1, -1}, {2, 0}, {4, 0}}), 2, 2},
                          Case{"beyond the next is skipped", map({{5, 0}}), 2, 2}}) {
        SCOPED_TRACE(c.name);
        // The same panel is initialised again for the next case. The expected level moves from 3
        // to 1 to 2, so a level left over from an earlier case would be noticed.
        panel.Init(c.levels, c.player);
        EXPECT_EQ(panel.cLv, c.shown);
    }
}

// A number a player reads on the page stands right after the words that say what it counts.
TEST_F(PrivilegesTest, EveryNumberOnThePageFollowsItsCaption) {
    auto view = OpenTab();
    ASSERT_TRUE(view);
    // The boxes are measured below, so the page gets more frames to settle into its final layout
    // first.
    Frames(10);
    auto& panel = Panel(*view);
    ASSERT_TRUE(panel.c);
    const auto parts = layouttest::ShownParts(view->gameObject());
    // Finds the measured part of an object, or null when the object is not among the shown ones.
    // The pointer leads into parts, which stays unchanged for the whole test.
    const auto partOf = [&parts](engine::GameObject& go) -> const layouttest::Part* {
        for (const auto& p : parts)
            if (p.go == &go) return &p;
        return nullptr;
    };
    // Digits alone count as a number. A text such as "300/1000" or "30.00" does not, and neither
    // does an empty one.
    const auto isNumber = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    std::vector<std::pair<std::string, engine::GameObject*>> numbers = {
        {"the head's level", view->RefData()->GetEngineElementSceneObject(6).Get()}};
    auto& level = *panel.c->RefData();
    for (int32_t id :
         {PrivilegeLevelItem::kLevel1, PrivilegeLevelItem::kLevel2, PrivilegeLevelItem::kLevel3,
          PrivilegeLevelItem::kSpecialOriginal, PrivilegeLevelItem::kSpecialPrice,
          PrivilegeLevelItem::kFreeOriginal, PrivilegeLevelItem::kFreePrice})
        numbers.emplace_back("level element " + std::to_string(id),
                             level.GetEngineElementSceneObject(id).Get());
    // Looks for a caption to the left of the number on the same row. The vertical centres may
    // differ by less than 4 units, and the space between the caption's right edge and the number's
    // left edge must be at least 0 and below 16. For a number starting at x 100, a caption ending
    // at 90 passes with a gap of 10, one ending at 84 is too far away, and one ending at 101
    // overlaps it.
    for (const auto& [what, go] : numbers) {
        SCOPED_TRACE(what);
        const auto* number = partOf(*go);
        ASSERT_TRUE(number) << "not shown";
        ASSERT_TRUE(isNumber(go->GetComponent<widgets::Label>()->processedText()));
        const float row = (number->box.y0 + number->box.y1) / 2;
        bool captioned = false;
        for (const auto& p : parts) {
            // Parts without a label have no text to ask for, and the number must not be measured
            // against itself.
            if (!p.label || p.go == go) continue;
            const auto text = p.go->GetComponent<widgets::Label>()->processedText();
            const float gap = number->box.x0 - p.box.x1;
            // Another number can't serve as the caption, so a price standing beside an original
            // price still needs words of its own.
            if (!isNumber(text) && std::abs((p.box.y0 + p.box.y1) / 2 - row) < 4 && gap >= 0 &&
                gap < 16)
                captioned = true;
        }
        EXPECT_TRUE(captioned) << "a bare number at " << number->box.Text();
    }
    EXPECT_THAT(layouttest::LayoutFaults(panel.c->gameObject()), ::testing::IsEmpty());
}

TEST_F(PrivilegesTest, TheArrowsSlideBetweenLevelsAndLockForAMoment) {
    auto view = OpenTab();
    ASSERT_TRUE(view);
    auto& panel = Panel(*view);
    auto table = panel.RefData();
    // The world's player is at level 2 and its free gift is unclaimed, as the badge below
    // confirms, so the panel opens there, with a level to slide to on either side.
    ASSERT_EQ(panel.cLv, 2);
    ASSERT_TRUE(panel.c);
    EXPECT_EQ(Ext::GetText(*panel.c->RefData(), PrivilegeLevelItem::kLevel1), "2");
    EXPECT_EQ(Ext::GetText(*panel.c->RefData(), PrivilegeLevelItem::kSpecialPrice), "200");
    EXPECT_EQ(panel.c->descList.size(), 1u);
    EXPECT_EQ(panel.c->descList[0]->text(), "Privilege of VIP 2");
    EXPECT_TRUE(Badge(*panel.c->RefData(), PrivilegeLevelItem::kFreeButton));
    EXPECT_TRUE(Shown(*table, PrivilegePanel::kPreviousArrow));
    EXPECT_TRUE(Shown(*table, PrivilegePanel::kNextArrow));
    // Both are taken before the press: the centre position is a copy, and the item waiting as next
    // is remembered to be recognised after the slide.
    const auto centre = panel.c->transform().localPosition();
    const auto oldNext = panel.n;

    Arrow(panel, 2);
    EXPECT_EQ(panel.cLv, 3);
    // The item that waited as next has become the current one, the same object and not a newly
    // built one, and it has come to rest where the old one stood.
    EXPECT_EQ(panel.c, oldNext);
    EXPECT_FLOAT_EQ(panel.c->transform().localPosition().x, centre.x);
    EXPECT_EQ(Ext::GetText(*panel.c->RefData(), PrivilegeLevelItem::kLevel1), "3");
    // Level 3 is the last in the map, so there is nothing further to point to.
    EXPECT_FALSE(Shown(*table, PrivilegePanel::kNextArrow));
    // Still locked: the press is lost.
    panel.OnFunction(1);
    EXPECT_EQ(panel.cLv, 3);
    Unlock();
    // No level beyond the last: nothing moves, but the arrows lock again.
    Arrow(panel, 2);
    EXPECT_EQ(panel.cLv, 3);
    EXPECT_FALSE(panel.canClick);
    Unlock();
    // Two steps back, from 3 over 2 to 1. The unlock after the first press is what lets the second
    // one count.
    for (int i = 0; i < 2; ++i) {
        Arrow(panel, 1);
        Unlock();
    }
    EXPECT_EQ(panel.cLv, 1);
    EXPECT_FALSE(Shown(*table, PrivilegePanel::kPreviousArrow));
    EXPECT_TRUE(Shown(*table, PrivilegePanel::kNextArrow));
    // Level 1's free gift is claimed already.
    EXPECT_TRUE(Shown(*panel.c->RefData(), PrivilegeLevelItem::kFreeClaimed));
    EXPECT_FALSE(Badge(*panel.c->RefData(), PrivilegeLevelItem::kFreeButton));
}

// Follows a claim in both directions: the presses on the level item become requests, and the
// server's record then changes the item, the tab's badge and the stored map without a new Init
// from the test.
TEST_F(PrivilegesTest, GiftButtonsAskAndTheAnswersStatesReachTheFramesMap) {
    auto view = OpenTab();
    ASSERT_TRUE(view);
    auto& panel = Panel(*view);
    panel.c->OnFunction(1);
    panel.c->OnFunction(2);
    panel.c->OnFunction(3);
    Frames(2);
    // Three keys were pressed but two privilege requests left, of types 2 and 3, both for the
    // level on show. The remaining press sends no request of this kind.
    EXPECT_EQ(Requests(), (std::vector<Sent>{{2, 0, 2}, {3, 0, 2}}));
    EXPECT_TRUE(Badge(*view->RefData(), RechargeFrameView::kPrivilegeTab));

    // The free gift of level 2 claimed, and a level the map lacks.
    msg::QX8_RechargeVipAllResponse claimed(3);
    auto tab = std::make_shared<msg::QX8_RechargeVipResponse>();
    auto levels = std::make_shared<SpecialInfoMap>();
    // These entries carry a free gift and nothing else. A merge that replaced whole entries would
    // therefore lose level 2's special gift, which the last check would reveal.
    for (int32_t lv : {2, 9}) {
        auto info = std::make_shared<msg::SpecialInfo>();
        auto free = std::make_shared<msg::RechargeGift>();
        free->set_State(1);
        info->set_FreeGift(free);
        levels->insert_or_assign(lv, info);
    }
    tab->set_SpecialInfoMap(levels);
    auto open = std::make_shared<RechargeFrameView::OpenMap::element_type>();
    // Key 2 of the open map holds the privileges tab's data.
    open->insert_or_assign(2, tab);
    claimed.set_OpenMap(open);
    claimed.set_VipLevel(2);
    Route(422, claimed, 4);
    auto item = panel.c->RefData();
    EXPECT_TRUE(Shown(*item, PrivilegeLevelItem::kFreeClaimed));
    EXPECT_EQ(item->GetEngineElement<QXUIEventTrigger>(PrivilegeLevelItem::kFreeButton)->State(),
              QXUITriggerState::ShowButDisable);
    EXPECT_FALSE(Badge(*item, PrivilegeLevelItem::kFreeButton));
    // Level 1 was claimed in the world and level 2 is now, so nothing the player has reached is
    // left to claim and the tab loses its badge as well.
    EXPECT_FALSE(Badge(*view->RefData(), RechargeFrameView::kPrivilegeTab));
    // Level 9 was not added: the map keeps its three levels. Level 2 keeps its special gift with
    // state 0, so the answer's states went into the existing entry.
    EXPECT_EQ(panel.specialInfoMap->size(), 3u);
    EXPECT_EQ(panel.specialInfoMap->at(2)->get_SpecialGift()->get_State(), 0);
}

// Routes card records to the open view twice, first on sale and then with state 1, and checks that
// the same controls follow. The price text and the price paid are separate fields, and the order
// has to be made from the number.
TEST_F(PrivilegesTest, TheCardShowsItsLinesAndPriceAndPaysItsPrice) {
    auto view = Open<PrivilegeCardView>(PrivilegeCardView::SceneId);
    ASSERT_TRUE(view);
    msg::QX8_PrivilegeCardResponse card(5);
    card.set_Id(8101);
    card.set_Price(30);
    card.set_PriceStr("30.00#[s]60.00[/s]");
    card.set_DescList(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"Daily gold", "Faster [b]marches[/b]", "A title"}));
    card.set_State(0);
    Route(564, card, 4);
    auto table = view->RefData();
    ASSERT_EQ(view->labls.size(), 3u);
    // The lines are staggered: the second starts 12 units to the right of the first and the third
    // 24.
    const float first = view->labls[0]->transform().localPosition().x;
    for (size_t i = 1; i < 3; ++i)
        EXPECT_FLOAT_EQ(view->labls[i]->transform().localPosition().x, first + 12.f * i);
    EXPECT_EQ(view->labls[1]->text(), "Faster [b]marches[/b]");
    EXPECT_EQ(Ext::GetText(*table, PrivilegeCardView::kPrice), "30.00");
    // The server's markup is kept: the old price shows struck through.
    const std::string second = Ext::GetText(*table, PrivilegeCardView::kSecondPrice);
    EXPECT_EQ(second, "[s]60.00[/s]");
    // Parsing the text as a label would gives a single run: the tags are gone from its text and
    // survive as the strike flag.
    const auto runs = widgets::ParseMarkup(second, engine::Color::white());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].strike);
    EXPECT_EQ(runs[0].text, "60.00");
    auto buy = table->GetEngineElement<QXUIEventTrigger>(PrivilegeCardView::kBuy);
    EXPECT_EQ(buy->State(), QXUITriggerState::Normal);
    view->OnFunction();
    Frames(2);
    // The order has the plain price 30 and not the "30.00" of the text, followed by the card's id.
    EXPECT_EQ(TakeOrders(), (std::vector<Order>{{"30", "8101", "0"}}));
    // The same record is changed and routed again, so fields not set here, such as the lines, stay
    // as they were.
    card.set_State(1);
    // Only the part after the first "#" is the second price.
    card.set_PriceStr("40.00#80.00#note");
    Route(564, card, 4);
    EXPECT_EQ(buy->State(), QXUITriggerState::ShowButDisable);
    // The price is dimmed together with the disabled button.
    EXPECT_FLOAT_EQ(Ext::GetColor(*table, PrivilegeCardView::kPrice).r, 0.5f);
    EXPECT_EQ(Ext::GetText(*table, PrivilegeCardView::kSecondPrice), "80.00");
    // Another kind changes nothing.
    msg::QX8_PrivilegeCardResponse other(4);
    Route(564, other, 4);
    EXPECT_EQ(buy->State(), QXUITriggerState::ShowButDisable);
}

}  // namespace
}  // namespace qx::features::shop::test
