// A general's skill rows: the requirement shown by state (one trait message a list), levels
// counted while held and sent once, the hold's stops, the dialog's button, and the skill page.
#include <gtest/gtest.h>

#include "data/ConstDict.h"
#include "features/generals/pages/GeneralSkillItems.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralSkillRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/QXTriggerTestSupport.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Row = QX8GeneralSkillItem;
using S = QXUITriggerState;

// The requirements are fixed at level 30, star 3 and trait 2, so a test picks the unmet one
// through the numbers it gives Owner. Without `cost` the upgrade resource list stays unset, which
// the looks treat as a skill with nothing left to upgrade.
std::shared_ptr<SkillRow> Skill(int32_t id, int32_t level, bool active, bool cost = true) {
    auto s = std::make_shared<SkillRow>();
    s->set_Skill_id(id);
    s->set_Skill_level(level);
    s->set_Skill_name("Skill " + std::to_string(id));
    s->set_IsActivation(active);
    s->set_RequiredLevel(30);
    s->set_RequiredStar(3);
    s->set_RequiredTrait(2);
    if (cost) {
        auto r = std::make_shared<msg::QX8_ResourceResponse>();
        r->set_Type(1);
        r->set_Num(100);
        s->set_UpgradeResource(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{r}));
    }
    return s;
}

// A record built outside the mirror, for the looks that are computed from their arguments alone.
// State 0 is the recruited case in the tables below, while 1 and 2 both stand for a general not
// recruited.
GeneralRecordPtr Owner(int32_t state, int32_t level, int32_t star, int32_t trait) {
    auto g = General({.id = 1001, .state = state});
    g->set_Level(level);
    g->set_Star_lvl(star);
    g->set_Trait(trait);
    return g;
}

// Expected texts are read from the same dictionary the rows use, so a change of wording does not
// break a test. Some entries are patterns that still need qx::Format with one number.
std::string T(int32_t id) { return ConstDict::Instance().Get(id); }

class GeneralSkillItemsTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    int hints = 0;
    // Must stay declared above onHint. Members are initialised in the order of declaration, and
    // the handler is built from this pointer.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    GameEventHandler onHint{owner, [this](const InputPtr&) -> OutPtr {
                                ++hints;
                                return nullptr;
                            }};
    // A row needs three templates: its own, the cost bar and the bar's cell. They are added before
    // a row or page is loaded, because both build their contents from the loader.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id :
             {QXGeneralSkillPageComp::kRowTemplate, ConsumableTemplateContrl::BarTemplate,
              ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, onHint);
    }
    // The handler captures `this`, so it leaves the event manager before the fixture is destroyed.
    // The base fixture is torn down last because the steps before it still use what it set up.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, onHint);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    // Sends attribute 8 through the player's normal update path. It is the value the rows read as
    // their money.
    static void Money(int64_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(8));
        r->set_Attribute_value_long(value);
        PlayerMgr::Instance().Update(8, r, true);
    }
    // Builds one row outside a page. Attribute 23 is the general's level, which caps the skill's
    // level. The general is fetched after the push, so the row starts from the pushed level. The
    // row is handed over by callback, hence the three frames, and a null ref comes back if it did
    // not load, so callers assert on it.
    engine::Ref<Row> RowFor(int32_t generalLevel, int32_t skillLevel) {
        Mirror({{.id = 1001}});
        Push(1001, 23, generalLevel);
        engine::Ref<Row> got;
        Utils::LoadComponent<Row>(QXGeneralSkillPageComp::kRowTemplate,
                                  engine::Ref<engine::Transform>(&root->transform()),
                                  [&got](engine::Ref<Row> r) { got = r; });
        Frames(3);
        if (!got) return got;
        got->mGeneral = GeneralMgr::Instance().GetGeneralResponse(1001);
        got->Index = 1;
        got->SetQXThriftData(Skill(40001, skillLevel, true));
        got->SetGeneral(got->mGeneral);
        return got;
    }
    // The level counts of the upgrade requests sent so far. Reading takes them out, so a later
    // call reports what went out since the last one; the tests use that to prove that nothing more
    // was sent.
    static std::vector<int32_t> Levels() {
        std::vector<int32_t> out;
        for (auto& r : SentOf<msg::QX8_GeneralSkillRequest>()) out.push_back(r->get_Levels());
        return out;
    }
    // The skill page of `general` with skills 1 (level 1, learnt), 2 and 3, under a host of its
    // own.
    template <class General>
    auto OpenThreeSkillPage(const General& general) {
        general->set_ListResponse(std::make_shared<std::vector<std::shared_ptr<SkillRow>>>(
            std::vector<std::shared_ptr<SkillRow>>{Skill(1, 1, true), Skill(2, 0, false),
                                                   Skill(3, 0, false)}));
        auto host = engine::GameObject::Create("Host");
        host->transform().SetParent(&root->transform(), false);
        auto rows = engine::GameObject::Create("Rows");
        rows->transform().SetParent(&host->transform(), false);
        qx::test::AddElement(host, QXGeneralSkillPageComp::kRows, rows);
        auto page = host->AddComponent<QXGeneralSkillPageComp>();
        page->SetGeneral(general);
        return page;
    }
};

TEST_F(GeneralSkillItemsTest, RowsShowTheFirstUnmetRequirementAndOneTraitMessageAList) {
    // traitShownBefore goes in and traitShown comes out. A list passes the flag from row to row,
    // which is how the trait message appears once.
    struct Case {
        const char* name;
        GeneralRecordPtr general;
        std::shared_ptr<SkillRow> skill;
        bool traitShownBefore;
        int32_t state, label;
        S button;
        std::string requirement;
        bool plain, traitShown;
    };
    // Trait 1 misses the required 2 in both trait rows. With the message not yet shown the row
    // reports the trait; with it already shown the row moves on to the star, where 1 is below 3.
    // With all requirements met the row's button is still disabled, because learning happens in
    // the dialog, where the same skill has a live button.
    const std::vector<Case> cases = {
        {"not recruited", Owner(2, 40, 5, 5), Skill(1, 1, true), false, 1, 1, S::Normal, "", false,
         false},
        {"unlocked with a cost", Owner(0, 40, 5, 5), Skill(1, 1, true), false, 3, 3, S::Normal, "",
         false, false},
        {"unlocked, nothing left", Owner(0, 40, 5, 5), Skill(1, 9, true, false), false, 0, 4,
         S::Normal, "", true, false},
        {"trait too low, first row", Owner(0, 40, 5, 1), Skill(1, 0, false), false, 0, 2,
         S::ShowButDisable, "", false, true},
        {"trait too low, later row: the star", Owner(0, 40, 1, 1), Skill(1, 0, false), true, 0, 2,
         S::ShowButDisable, qx::Format(T(22014), 3), false, false},
        {"star met, level low", Owner(0, 20, 5, 5), Skill(1, 0, false), false, 0, 2,
         S::ShowButDisable, qx::Format(T(22013), 30), false, false},
        {"all met, not learnt", Owner(0, 40, 5, 5), Skill(1, 0, false), false, 2, 2,
         S::ShowButDisable, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = skills::Row(c.general, *c.skill, c.traitShownBefore);
        EXPECT_EQ(look.state, c.state);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.button, c.button);
        EXPECT_EQ(look.plainBackground, c.plain);
        EXPECT_EQ(look.traitShown, c.traitShown);
        // The trait message is checked by the name it must contain, entry 2 of map 100045 for the
        // required trait 2. The table's own requirement text is not used in that case.
        if (c.traitShown)
            EXPECT_NE(look.requirement.find(*ConstDict::Instance().GetStringDictValue(100045, 2)),
                      std::string::npos);
        else
            EXPECT_EQ(look.requirement, c.requirement);
    }
    // The dialog: requirements all met enable learning; one unmet disables it.
    struct DialogCase {
        const char* name;
        GeneralRecordPtr general;
        std::shared_ptr<SkillRow> skill;
        int32_t state, label;
        S button;
    } dialogs[] = {
        {"level 40 for 30", Owner(0, 40, 5, 5), Skill(1, 0, false), 2, 2, S::Normal},
        {"star short", Owner(0, 40, 1, 5), Skill(1, 0, false), 0, 2, S::ShowButDisable},
        {"unlocked, no cost", Owner(0, 40, 5, 5), Skill(1, 9, true, false), 0, 3,
         S::ShowButDisable},
        {"not recruited", Owner(1, 40, 5, 5), Skill(1, 0, false), 1, 1, S::Normal},
    };
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.name);
        const auto look = skills::Dialog(c.general, *c.skill);
        EXPECT_EQ(look.state, c.state);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.button, c.button);
    }
}

// CountLevels depends on its arguments alone, so this is a plain TEST without the fixture. It
// stops at whichever comes first: money too short for the next level, the cap, or the number of
// levels asked for.
TEST(GeneralSkillLooks, AHoldStepCountsWhatTheMoneyTheCapAndTheStepAllow) {
    auto costFrom = [](int32_t level) { return 100 * level; };
    struct Case {
        const char* name;
        int32_t from, cap, num;
        int64_t money;
        int32_t levels;
        int64_t moneyAfter;
    } cases[] = {
        // Leaving 1 costs 100, 2 costs 200, 3 costs 300, 4 costs 400.
        {"money for three of five", 1, 60, 5, 650, 3, 50},
        {"the step's count", 1, 60, 2, 10000, 2, 9700},
        {"the cap first", 1, 3, 5, 10000, 2, 9700},
        {"no step asked", 1, 60, 0, 10000, 0, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // CountLevels spends from the caller's variable, so each case works on a copy and checks
        // what is left. `cost` starts as the price of leaving the first level; the later prices
        // come from costFrom.
        int64_t money = c.money;
        int32_t cost = costFrom(c.from);
        EXPECT_EQ(skills::CountLevels(c.from, c.cap, c.num, money, cost, costFrom), c.levels);
        EXPECT_EQ(money, c.moneyAfter);
    }
}

TEST_F(GeneralSkillItemsTest, AHoldCountsLocallyAndTheReleaseSendsTheLevelsOnce) {
    // Costs from table 100201: leaving 1 costs 0, 2 costs 100, 3 costs 200, 4 costs 400.
    Money(350);
    auto row = RowFor(40, 1);
    ASSERT_TRUE(row);
    // Five levels are asked for, but 350 pays for three and leaves 50. upgradeLevel jumps to 1 + 3
    // = 4 at once, while skillLevel follows over the next frames.
    row->OnHandleLongPress(5);
    EXPECT_EQ(row->upgradeLevel, 4) << "0 + 100 + 200 paid, 400 not";
    EXPECT_EQ(row->totalLevel, 3);
    Frames(60);
    EXPECT_EQ(row->skillLevel, 4) << "the display catches up level by level";
    EXPECT_FALSE(row->isSimulating);
    // The first release uses up the counted levels, so the second has nothing to send. The request
    // carries the 3 levels counted, not the 99 passed in.
    row->OnHandleRelease(99);
    row->OnHandleRelease(99);
    EXPECT_EQ(Levels(), (std::vector<int32_t>{3})) << "one request with the levels counted";

    // At the general's level the first step stops with the hint and nothing goes out.
    hints = 0;
    // General level 5 and skill level 5 leave no room to count. Levels() was read above, so the
    // empty result further down speaks for this row alone.
    auto capped = RowFor(5, 5);
    ASSERT_TRUE(capped);
    capped->OnHandleLongPress(1);
    EXPECT_EQ(hints, 1);
    capped->OnHandleRelease(1);
    EXPECT_TRUE(Levels().empty());

    // Held for real over the button: the row stops the hold itself at the general's level.
    auto button = capped->RefData()->GetEngineElementSceneObject(Row::kButton);
    auto handler =
        button ? button->GetComponentInChildren<QXUIEventLongPressHandler>(true) : nullptr;
    ASSERT_TRUE(handler);
    handler->OnHandlePress();
    // The frame limit turns a hold that does not stop into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 120 && handler->IsActive(); ++i) Frames(1);
    EXPECT_FALSE(handler->IsActive()) << "the row stopped the hold";
    // Ends a hold that is still running, so it does not go on into the checks that follow.
    if (handler->IsActive()) handler->OnHandleRelease();
    // One hint came from the direct call above and at least one more must come from this hold.
    EXPECT_GE(hints, 2);
    EXPECT_TRUE(Levels().empty());
}

TEST_F(GeneralSkillItemsTest, TheCostBarFirstShowsTheServersCostThenTheCountedOne) {
    // Table 100201 says leaving level 1 costs 0; the server's record asks 100.
    Money(10000);
    auto row = RowFor(40, 1);
    ASSERT_TRUE(row);
    Frames(3);
    // Takes the first cell under the row that carries a resource. If there is none the result is
    // -1, which matches no expected cost.
    auto shownCost = [&]() -> int64_t {
        for (auto& cell : row->gameObject().GetComponentsInChildren<ItemData6>(true))
            if (auto r = cell->GetResponse<msg::QX8_ResourceResponse>()) return r->get_Num();
        return -1;
    };
    EXPECT_EQ(shownCost(), 100);
    // A counted level shows the table's cost of the level after it.
    row->OnHandleLongPress(1);
    Frames(30);
    ASSERT_EQ(row->skillLevel, 2);
    EXPECT_EQ(shownCost(), 100) << "leaving 2 costs 100";
    row->OnHandleLongPress(1);
    Frames(30);
    ASSERT_EQ(row->skillLevel, 3);
    EXPECT_EQ(shownCost(), 200);
}

TEST_F(GeneralSkillItemsTest, ThePageListsTheGeneralsSkillsAndTakesTheirAnswers) {
    Mirror({{.id = 1001}});
    // Star 2 is one short of the 3 that the skills require, so the star text is what a locked row
    // shows once the trait message has been used.
    Push(1001, 28, 2);  // star 2
    Money(4321);
    auto general = GeneralMgr::Instance().GetGeneralResponse(1001);
    auto page = OpenThreeSkillPage(general);
    Frames(4);
    ASSERT_EQ(page->items.size(), 3u);
    // Rows that arrive after the page was given its general still read its star and the money.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page->items[i]->Index, i + 1);
        EXPECT_EQ(page->items[i]->generalStarLevel, 2);
        EXPECT_EQ(page->items[i]->money, 4321);
    }
    // A general of trait 0 misses every trait requirement: only the first row says so.
    auto requirement = [&](int i) {
        return QXRefDataExtension::GetText(*page->items[i]->RefData(), Row::kRequirement);
    };
    EXPECT_FALSE(requirement(1).empty());
    EXPECT_NE(requirement(1), requirement(2)) << "the trait message shows once a list";
    EXPECT_EQ(requirement(2), qx::Format(T(22014), 3));
    // The locked rows' buttons carry their caption (map 22002 entry 2) and look off.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        auto button = page->items[i]->RefData()->GetEngineElementSceneObject(Row::kButton);
        auto label = button ? button->GetComponentInChildren<widgets::Label>(true) : nullptr;
        ASSERT_TRUE(label);
        const auto* caption = ConstDict::Instance().GetStringDictValue(Row::kLabels, 2);
        ASSERT_TRUE(caption);
        EXPECT_EQ(label->text(), *caption);
        // The caption is expected to be tinted, not just the trigger switched off. Any red value
        // below 0.9 counts as greyed, which leaves the exact shade free.
        EXPECT_LT(label->color().r, 0.9f) << "greyed";
    }
    // The same general again builds nothing new; an answer updates the matching row.
    page->SetGeneral(general);
    Frames(2);
    EXPECT_EQ(page->items.size(), 3u);
    // An answer of type 3 carries a list of skills. This one holds skill 1 alone, at level 4, and
    // both the displayed level and the row's stored record must take it.
    auto answer =
        std::make_shared<com::tolvo::messages::QX8_GeneralSkillAllResponse>(static_cast<int8_t>(3));
    answer->set_ListResponse(std::make_shared<std::vector<std::shared_ptr<SkillRow>>>(
        std::vector<std::shared_ptr<SkillRow>>{Skill(1, 4, true)}));
    page->SetQXThriftData(answer);
    EXPECT_EQ(page->items[0]->skillLevel, 4);
    EXPECT_EQ(page->items[0]->QXThriftData()->get_Skill_level(), 4);
    // The page's function 100 sends a request of type 3 for the whole general. Exactly one is
    // expected, so the repeated SetGeneral and the answer above must not send any.
    page->OnFunction(100);
    auto sent = SentOf<msg::QX8_GeneralSkillRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    EXPECT_EQ(sent[0]->get_General_id(), 1001);
}

TEST_F(GeneralSkillItemsTest, ASingleSkillAnswerRedrawsEveryRowAndAResetAnswerDropsAHold) {
    Mirror({{.id = 1001}});
    // Level 40 is above the required 30 and leaves room for the hold at the end to count levels.
    Push(1001, 23, 40);
    auto general = GeneralMgr::Instance().GetGeneralResponse(1001);
    auto page = OpenThreeSkillPage(general);
    Frames(4);
    ASSERT_EQ(page->items.size(), 3u);
    auto requirement = [&](int i) {
        return QXRefDataExtension::GetText(*page->items[i]->RefData(), Row::kRequirement);
    };
    const std::string drawn = requirement(2);
    using Answer = com::tolvo::messages::QX8_GeneralSkillAllResponse;
    struct Case {
        const char* name;
        int32_t skillId;
        int32_t newLevel;
    };
    for (const Case& c : {Case{"a row's skill", 1, 3}, Case{"a skill no row shows", 99, 5}}) {
        SCOPED_TRACE(c.name);
        // Planting a wrong text makes the redraw visible: the original text can return only if row
        // 2 is drawn again, even though neither answer is about its skill.
        QXRefDataExtension::SetText(*page->items[2]->RefData(), Row::kRequirement, "stale");
        auto answer = std::make_shared<Answer>(static_cast<int8_t>(1));
        answer->set_GeneralSkill(Skill(c.skillId, c.newLevel, true));
        page->SetQXThriftData(answer);
        EXPECT_EQ(requirement(2), drawn) << "every row is drawn again";
    }
    // The level is 3 from the first case. The answer for skill 99 brought level 5 and must not
    // have touched this row.
    EXPECT_EQ(page->items[0]->QXThriftData()->get_Skill_level(), 3) << "the matching row took it";

    // A hold under way on the first row: the reset answer ends it and nothing is sent.
    Money(100000);
    auto row = page->items[0];
    row->ResetGeneralData();
    row->OnHandleLongPress(2);
    // Without a counted level the zero expected after the reset would prove nothing.
    ASSERT_GT(row->totalLevel, 0);
    // An answer of this type carries no skill. It throws away what was counted and leaves the
    // record, so the level returns to the 3 taken from the single-skill answer above.
    page->SetQXThriftData(std::make_shared<Answer>(QXGeneralSkillPageComp::kInputReset));
    EXPECT_EQ(row->totalLevel, 0);
    EXPECT_EQ(row->upgradeLevel, 3) << "back to the level the server holds";
    row->OnHandleRelease(2);
    // These frames give a leftover catch-up of the display the chance to run; the shown level must
    // still be 3 afterwards.
    Frames(30);
    EXPECT_EQ(row->skillLevel, 3);
    EXPECT_TRUE(Levels().empty());
}

}  // namespace
}  // namespace qx::features::generals::test
