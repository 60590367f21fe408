// The ability chain and its upgrade dialog: the chain's colours, marker and star marks, the slots'
// guide ids and the raise key; the dialog's hold counting levels against the money and the
// general's level, its stops with their hints, and the one request per release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "features/generals/pages/GeneralAbilityChain.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralSkillRequest.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXLongPress.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "uirecords/UIHintItem.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Chain = GeneralAbilityComponent;
using Dialog = GeneralAbilityUpgreadDialog;
// SetUp registers this template with the loader and LoadChain instantiates it, so both have to
// name the same id.
constexpr int32_t kChainTemplate = 160002007;

// Builds an ability of general 1001, the general that SetUp mirrors. The price of 100 silver is
// that of the next level alone: a dialog opened on the record starts its cost list with it, and
// the later, dearer levels are not described here. `tips` matters for a locked ability, where the
// tests expect the open condition to replace the stars.
AbilityPtr Ability(int32_t id, int32_t level, bool open, const std::string& tips = "") {
    auto s = std::make_shared<AbilityRecord>();
    s->set_Skill_id(id);
    s->set_General_id(1001);
    s->set_Skill_level(level);
    s->set_Skill_name("A" + std::to_string(id));
    s->set_IsActivation(open);
    s->set_SkillOpenTips(tips);
    auto money = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    money->set_Resource("silver");
    money->set_Num(100);
    s->set_UpgradeResource(
        std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{money}));
    return s;
}
// Takes the vector by value and moves it, so a braced list can be passed and the chain receives a
// list of its own that shares the records.
std::shared_ptr<std::vector<AbilityPtr>> List(std::vector<AbilityPtr> v) {
    return std::make_shared<std::vector<AbilityPtr>>(std::move(v));
}

// Checks the pure rules without a scene, so a failure here points at the arithmetic rather than at
// templates or loading.
TEST(AbilityRules, ChainColoursAndMarks) {
    struct Case {
        const char* what;
        std::vector<bool> unlocked, lit;
        int32_t marker;
        bool last;
    };
    // The marker is the number of unlocked abilities at the head of the chain, capped at the last
    // index: two of four give 2, four of four give 3 and not 4, none gives 0, and an empty chain
    // gives -1. A link is lit for the abilities of that same leading run, except the last place.
    // In the gap case the run stops at index 1, so the third stays dim although it is unlocked,
    // while lastUnlocked looks at the last entry alone and is true.
    const std::vector<Case> cases = {
        {"first two of four", {true, true, false, false}, {true, true, false, false}, 2, false},
        {"all four: the last is never lit",
         {true, true, true, true},
         {true, true, true, false},
         3,
         true},
        {"none", {false, false}, {false, false}, 0, false},
        {"a gap", {true, false, true}, {true, false, false}, 1, true},
        {"empty", {}, {}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto look = abilities::Chain(c.unlocked);
        EXPECT_EQ(look.lit, c.lit);
        EXPECT_EQ(look.marker, c.marker);
        EXPECT_EQ(look.lastUnlocked, c.last);
    }
    // The star is clamped to the five marks: 7 gives 5, -1 gives 0, and a value inside the range
    // passes unchanged.
    for (auto [star, lit] : std::vector<std::pair<int32_t, int32_t>>{{7, 5}, {-1, 0}, {3, 3}})
        EXPECT_EQ(abilities::LitMarks(star), lit) << star;
}

// Drives the chain and its dialog through real templates. A test usually loads the chain, opens
// the dialog from a slot, drains the requests sent so far, holds the button, and then reads the
// requests and the collected hints. The root object, the hint list and the global managers are
// shared by these steps.
class GeneralAbilityChainTest : public GeneralsFixture {
  protected:
    engine::Ref<engine::GameObject> root;
    // The texts of the ADD_HINT events in order of arrival, so back() is the latest one. Nothing
    // in the fixture empties the list during a test; a test that runs several cases has to clear
    // it between them.
    std::vector<std::string> hints;
    // Must stay declared before hintEar: members are initialised in declaration order, and the
    // handler takes its weak pointer from this token. The token lives as long as the fixture, and
    // so does the handler's owner.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler hintEar{
        std::weak_ptr<const void>(earToken), [this](const InputPtr& in) -> OutPtr {
            // An event without input, or with a null hint, is ignored. A hint without a message is
            // still recorded, as an empty string, so that the list shows that something arrived.
            if (auto hint = in ? in->GetParam<std::shared_ptr<msg::UIHintItem>>(0) : nullptr)
                hints.push_back(hint->get_Message().value_or(""));
            return nullptr;
        }};

    // The base fixture goes first because the templates are added to its loader. Templates,
    // services and the player have to be in place before a test loads the chain, which reads them
    // while it initialises. The player's level 20 is what opens the chain's level gate.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {kChainTemplate, Dialog::SceneId, ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        root = engine::GameObject::Create("Root");
        // The cost check reads the money through the player state service.
        ui::RegisterPlayerStateService();
        // The manager outlives the test and this handler captures the fixture, so TearDown
        // unregisters the same handler object.
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hintEar, false);
        msg::QX8_PlayerResponse player;
        player.set_PlayerLevel(20);
        PlayerMgr::Instance().Init(player);
        Mirror({{1001}});
    }
    // Undoes SetUp before the base fixture goes: the manager and the services are process-wide,
    // and a handler or a player state left in them would reach the next test. The root is
    // destroyed while the base fixture is still up.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hintEar);
        QXServices::Instance().Regist<IUIPlayerState>(nullptr);
        QXServices::Instance().Regist<IItemCellPlayer>(nullptr);
        if (root) engine::Destroy(engine::Ref<engine::Object>(root));
        GeneralsFixture::TearDown();
    }
    // Money arrives as an attribute update through PlayerMgr, the path that the cost check reads
    // back through the player state service. Init has to have run first, which SetUp sees to.
    static void Money(int64_t value) {
        auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>(static_cast<int16_t>(8));
        r->set_Attribute_value_long(value);
        PlayerMgr::Instance().Update(8, r, true);
    }
    // The load completes through a callback that fills a local, so the frames are stepped before
    // the return. If the chain has not arrived by then the result is an empty reference, which the
    // callers test for.
    engine::Ref<Chain> LoadChain() {
        engine::Ref<Chain> got;
        Utils::LoadComponent<Chain>(kChainTemplate,
                                    engine::Ref<engine::Transform>(&root->transform()),
                                    [&got](engine::Ref<Chain> c) { got = c; });
        Frames(4);
        return got;
    }
    // The dialog as a slot of the chain opens it for `skill`.
    engine::Ref<Dialog> OpenDialog(const AbilityPtr& skill) {
        auto chain = LoadChain();
        if (!chain) return {};
        // One ability is enough here: its slot is index 0, the one pressed below.
        chain->Init(List({skill}), 1);
        Frames(2);
        if (chain->generalAbilityItems.empty()) return {};
        chain->generalAbilityItems[0]->OnFunction(0);
        engine::Ref<Dialog> got;
        ::qx::testing::StepUntil(
            [&] {
                // The scene opens some frames after the press, so it is looked up again on each
                // step. If it never appears, `got` stays empty and the test's own assertion
                // reports it.
                got = SceneMgr::Instance().Get<Dialog>(Dialog::SceneId);
                return static_cast<bool>(got);
            },
            30, scenetest::kFrame);
        // The extra frames let the dialog finish its set-up after the scene manager already knows
        // it.
        Frames(4);
        return got;
    }
    // Reading also drains: a second call returns just what was sent since the first. Tests rely on
    // this when they discard earlier requests with (void)Asked(). Each row is type, general,
    // skill, levels, so {1, 1001, 1001, 3} asks for three levels of skill 1001 of general 1001.
    static std::vector<std::vector<int32_t>> Asked() {
        std::vector<std::vector<int32_t>> out;
        for (auto& r : SentOf<msg::QX8_GeneralSkillRequest>())
            out.push_back(
                {r->get_ReqType(), r->get_General_id(), r->get_Skill_id(), r->get_Levels()});
        return out;
    }
    // A missing trigger gives Null, a state that no test here expects, so the comparison fails
    // instead of dereferencing nothing.
    static QXUITriggerState Button(Dialog& d) {
        auto trigger = d.RefData()->ProbeEngineElement<QXUIEventTrigger>(Dialog::kButton);
        return trigger ? trigger->State() : QXUITriggerState::Null;
    }
    // Presses the upgrade button and holds it until the dialog stops it (or `frames` pass).
    void Hold(Dialog& d, int frames = 120) {
        // The assertion below leaves this helper and not the calling test, and it needs the void
        // return type. After a missing handler the test goes on, and its own expectations fail.
        auto handler = d.RefData()->ProbeEngineElement<QXUIEventLongPressHandler>(Dialog::kButton);
        ASSERT_TRUE(handler);
        handler->OnHandlePress();
        // The dialog is expected to end the hold itself, when money or levels run out; the frame
        // limit keeps a hold that never ends from hanging the test.
        for (int i = 0; i < frames && handler->IsActive(); ++i) Frames(1);
        // Released by hand only if it is still active, so a hold that the dialog has already
        // stopped does not get a second release from here.
        if (handler->IsActive()) handler->OnHandleRelease();
    }
};

// Two of four abilities are unlocked, which by the chain rules gives the lit links {true, true,
// false, false} and the marker at index 2. The same chain is then initialised again with a shorter
// list, to show that nothing of the first state is left behind.
TEST_F(GeneralAbilityChainTest, TheChainColoursItsLinksPlacesTheMarkerAndSetsTheSlots) {
    auto chain = LoadChain();
    ASSERT_TRUE(chain);
    auto t = chain->RefData();
    const auto lit = Utils::GetGameColor(GameColorEnum::_CC8D3F);
    const auto dim = Utils::GetGameColor(GameColorEnum::_736965);
    chain->Init(List({Ability(1, 2, true), Ability(2, 1, true), Ability(3, 1, false, "Star 3"),
                      Ability(4, 1, false, "Star 4")}),
                7);
    Frames(2);
    for (int32_t id : {300, 301, 302, 3001, 3002}) EXPECT_EQ(Ext::GetColor(*t, id), lit) << id;
    for (int32_t id : {303, 304, 3003, 3004}) EXPECT_EQ(Ext::GetColor(*t, id), dim) << id;
    // Checks all four marker places, since a marker that moved without hiding its old place would
    // show twice.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Ext::GetVisiable(*t, Chain::kMarkerBase + i), i == 2) << i;
    EXPECT_TRUE(Ext::GetVisiable(*t, Chain::kPlayerGate)) << "player level 20 passes 10";
    ASSERT_EQ(chain->generalAbilityItems.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        // Slot i hangs under element 30 + i and takes both guide ids as base + i, so a slot's
        // index in generalAbilityItems fixes its place and its guides together. Reordering the
        // items would send a guide to the wrong slot.
        auto& slot = chain->generalAbilityItems[static_cast<size_t>(i)];
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->transform().parent(), t->GetEngineElementTransform(30 + i).Get());
        EXPECT_EQ(slot->gameObject().GetComponent<QXUIEventTrigger>()->Guid(),
                  Chain::kSlotGuide + i);
        auto st = slot->RefData();
        EXPECT_EQ(
            st->ProbeEngineElement<QXUIEventTrigger>(GeneralAbilityItem::kStarTrigger)->Guid(),
            Chain::kStarGuide + i);
        EXPECT_EQ(Ext::GetVisiable(*st, GeneralAbilityItem::kLevel), i < 2);
        // Star 7 lights all five marks; a locked ability with an open tip shows none.
        for (int32_t m = 0; m < GeneralAbilityItem::kMarks; ++m) {
            const int32_t mark = GeneralAbilityItem::kFirstMark + m;
            EXPECT_EQ(Ext::GetVisiable(*st, mark), i < 2) << i << " " << m;
            // The sprite is checked on the visible marks alone; the marks of the locked slots are
            // hidden and their sprite does not matter.
            if (i < 2) {
                EXPECT_EQ(Ext::GetSpriteName(*st, mark), "9150");
            }
        }
    }
    // A negative star lights nothing, so even the first mark changes to the unlit sprite.
    chain->generalAbilityItems[0]->AbilityStar(-1);
    EXPECT_EQ(Ext::GetSpriteName(*chain->generalAbilityItems[0]->RefData(),
                                 GeneralAbilityItem::kFirstMark),
              "9100");

    // Everything unlocked: the marker moves to the last, the tail goes dim.
    chain->Init(List({Ability(1, 2, true), Ability(2, 1, true), Ability(3, 1, true)}), 2);
    Frames(2);
    // Index 2 is right in both set-ups for different reasons: before it was the count of unlocked
    // abilities, now the count is 3 and is capped at the last of three places.
    EXPECT_TRUE(Ext::GetVisiable(*t, Chain::kMarkerBase + 2));
    EXPECT_FALSE(Ext::GetVisiable(*t, Chain::kMarkerBase + 0));
    for (int32_t id : {3000, 3001, 3002, 307}) EXPECT_EQ(Ext::GetColor(*t, id), dim) << id;
    // The slots are reused. A shorter list switches the surplus slot off but keeps it in
    // generalAbilityItems, so the size of that list is not the number of abilities shown.
    EXPECT_FALSE(chain->generalAbilityItems[3]->gameObject().activeSelf());

    // Key 100 raises through the first shown slot; other keys do nothing.
    (void)Asked();
    // Key 5 comes before key 100 and both are read in one go: the single row below proves that key
    // 5 sent nothing.
    chain->OnFunction(5);
    chain->OnFunction(100);
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{3, 1001, 0, 1}}));
    // The effect is counted per slot, at most twenty at once.
    for (int i = 0; i < 25; ++i) chain->generalAbilityItems[0]->PlayEffect();
    // The 25 calls run without a frame between them, so no effect can end in the meantime and the
    // count shows the cap itself.
    EXPECT_EQ(chain->generalAbilityItems[0]->PlayingEffects(), GeneralAbilityItem::kMaxEffects);
}

// The count runs inside the dialog while the button is held, and the server hears of it once, as a
// number of levels.
TEST_F(GeneralAbilityChainTest, AHoldCountsLevelsUntilTheMoneyRunsOutAndSendsThemOnce) {
    // Level 2 to the general's 10 costs 100, 200, 400, 800...: 700 buys three levels.
    Money(700);
    // The skill has the same id as its general, so 1001 appears twice in the expected rows; they
    // are the general and skill columns in that order.
    auto skill = Ability(1001, 2, true);
    auto dialog = OpenDialog(skill);
    ASSERT_TRUE(dialog);
    // The first cost is the one carried by the ability record, and 700 covers it, so there is no
    // limit tip yet.
    EXPECT_EQ(dialog->costList.front(), 100);
    EXPECT_TRUE(dialog->limitTip.empty());
    (void)Asked();
    Hold(*dialog);
    // 100 + 200 + 400 uses up the 700 and the next step would cost 800, so the hold stops after
    // three levels. One row with 3, not three rows with 1, is the point of the check.
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{1, 1001, 1001, 3}}));
    // No answer has arrived, so the 5 is the dialog's own count, 2 + 3, shown ahead of the server.
    EXPECT_EQ(*dialog->abilityLv, 5);
    EXPECT_EQ(Ext::GetText(*dialog->RefData(), Dialog::kLevel), "5");
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), Format(ConstDict::Instance().Get(Dialog::kShort), "silver"));
    // The button looks grey but still takes a press, so that pressing it again can give the
    // reason.
    EXPECT_EQ(Button(*dialog), QXUITriggerState::GrayButEnable);
    // The bound slot followed the count.
    ASSERT_TRUE(dialog->BindItem);
    EXPECT_EQ(Ext::GetText(*dialog->BindItem->RefData(), GeneralAbilityItem::kLevel), "5");

    // A release with nothing counted sends nothing.
    dialog->OnHandleRelease(9);
    EXPECT_TRUE(Asked().empty());

    // Opened again with money, the old tip no longer stops the hold.
    Money(100000);
    // The test plays the server's part by writing the reached level into the record that the
    // dialog was opened with. Without this the next count would start from 2 again.
    skill->set_Skill_level(5);
    dialog->SetQXThriftData(skill);
    Frames(2);
    EXPECT_TRUE(dialog->limitTip.empty());
    Hold(*dialog);
    // Up to the general's level 10, then the hint that a skill cannot pass it.
    EXPECT_EQ(Asked(), (std::vector<std::vector<int32_t>>{{1, 1001, 1001, 5}}));
    EXPECT_EQ(hints.back(), ConstDict::Instance().Get(Dialog::kAtGeneralLevel));
}

// Two different limits end a hold before its first level. Money is plentiful, so a shortage cannot
// be the cause.
TEST_F(GeneralAbilityChainTest, StopsAtTheGeneralsLevelAndAtTheLastDescribedLevel) {
    Money(100000);
    struct Case {
        const char* what;
        AbilityPtr skill;
        int32_t tip;
        QXUITriggerState button;
        bool buttonShown;
        int32_t level;
    };
    // Level 10 equals the general's own level, which leaves the button visible but grey. Ability
    // 1004 at level 1 has no text for level 2 and counts as finished: its button is hidden,
    // although its state is the same grey one.
    const std::vector<Case> cases = {
        {"at the general's level", Ability(1001, 10, true), Dialog::kAtGeneralLevel,
         QXUITriggerState::GrayButEnable, true, 10},
        {"no text for the next level", Ability(1004, 1, true), Dialog::kAtTop,
         QXUITriggerState::GrayButEnable, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = OpenDialog(c.skill);
        ASSERT_TRUE(dialog);
        (void)Asked();
        // Leaves just the hints of this hold, so the check for a non-empty list cannot be met by
        // an earlier case.
        hints.clear();
        // Hold drives the press handler directly, so it works in the second case too, where the
        // button is hidden, and shows that the dialog refuses by itself.
        Hold(*dialog);
        EXPECT_TRUE(Asked().empty());
        ASSERT_FALSE(hints.empty());
        EXPECT_EQ(hints.back(), ConstDict::Instance().Get(c.tip));
        EXPECT_EQ(Button(*dialog), c.button);
        EXPECT_EQ(Ext::GetVisiable(*dialog->RefData(), Dialog::kButton), c.buttonShown);
        EXPECT_EQ(*dialog->abilityLv, c.level);
        // The dialog must be gone before the next case, or OpenDialog would find the old one in
        // the scene manager at once and test the wrong skill.
        Stack().ClearAll();
        Frames(2);
    }
    // A locked ability shows no button at all.
    auto locked = OpenDialog(Ability(1001, 1, false, "Needs star 2"));
    ASSERT_TRUE(locked);
    EXPECT_FALSE(Ext::GetVisiable(*locked->RefData(), Dialog::kButton));
}

// The dialog has a way out: its Close leaves the screen, and the slot's next press opens it again.
TEST_F(GeneralAbilityChainTest, TheDialogsCloseLeavesItsScreen) {
    auto dialog = OpenDialog(Ability(1001, 3, true));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(PressNamed(dialog->gameObject(), "Close")) << "the dialog's template has a Close";
    // Closing takes some frames; the scene manager is asked after they have run.
    Frames(6);
    EXPECT_FALSE(SceneMgr::Instance().Get<Dialog>(Dialog::SceneId)) << "the close leaves it";
}

}  // namespace
}  // namespace qx::features::generals::test
