// The equipment-and-advance panel of the detail screen: its star-up rows (what each row says and
// does, the two triggers, the bag and wear updates, the star request and the freeze it holds),
// the advance stars, and the panel's switching and events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralCombinePanel.h"
#include "features/generals/results/GeneralWeaponInfoView.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerWeaponRequest.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralAdvanceRequest.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/WarningResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/tests/PressNamed.h"
#include "ui/framework/tests/TabMarks.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Ext = QXRefDataExtension;
using Rows = GeneralEquipComponent;
using Row = GeneralEquipItem;
// Item gives this one material to each record it builds, so a single BagHolds(kMaterial, n) call
// can change the code of several rows at once.
constexpr int32_t kMaterial = 30005;

// What a case says about one item, written as an aggregate in the order worn, level, count: {true}
// is worn with level 1 and count 0, while {false, 1, 3} is unworn, open from level 1 and costs
// three of the material.
struct Need {
    bool worn = false;
    int32_t level = 1;
    int32_t count = 0;
};

// The name is derived from the id, so item 505 is called W505. The required level goes in through
// the constructor, the cost through the setters.
EquipPtr Item(int32_t id, const Need& n) {
    auto d = std::make_shared<EquipRecord>(id, "W" + std::to_string(id), 6, int8_t{2}, int8_t{1},
                                           id, 0, n.level, "for the star", id);
    d->set_ItemId(kMaterial);
    d->set_ItemNum(n.count);
    // State 2 is the record's own mark for worn. It is a different numbering from the row codes,
    // where worn is 1 and 2 means the item can be worn now.
    if (n.worn) d->set_State(2);
    return d;
}

// Checks the rules as plain functions, without a screen or the fixture, so a failure here points
// at the rule and not at the way a row shows it.
TEST(EquipRules, CodesAndTriggers) {
    struct Case {
        const char* what;
        Need need;
        int32_t level, held, code;
    };
    // The first two cases fail several conditions at once to pin the order of the checks. At level
    // 55 with nothing held, an item asking for level 60 and nine of the material gives -1 for the
    // level, not 3 for the shortage. The last case pins the edges: level 10 of 10 and 3 held of 3
    // are both enough, giving 2.
    const std::vector<Case> cases = {
        {"worn wins over everything", {true, 99, 9}, 1, 0, 1},
        {"the level before the bag", {false, 60, 9}, 55, 0, -1},
        {"short of material", {false, 1, 3}, 10, 2, 3},
        {"exactly enough", {false, 10, 3}, 10, 3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equip::CanWear(*Item(1, c.need), c.level, c.held), c.code) << c.what;
    // The trigger states expected from a list of row codes. wearAll and starUp say which trigger
    // is offered; enabled applies to wearAll and is false wherever wearAll is not offered.
    struct Buttons {
        std::vector<int32_t> codes;
        bool wearAll, enabled, starUp;
    };
    // Wear-all is offered while some code is not 1, and enabled when at least one code is 2. So
    // {1, 1, 1, 1, 3, -1} offers it disabled: two items are missing, but neither can be worn yet.
    // With all codes 1, or no codes, the star-up is offered instead.
    for (const auto& b : std::vector<Buttons>{{{1, 1, 1, 1, 2, 3}, true, true, false},
                                              {{1, 1, 1, 1, 3, -1}, true, false, false},
                                              {{1, 1, 1, 1, 1, 1}, false, false, true},
                                              {{}, false, false, true}}) {
        const auto t = equip::Buttons(b.codes);
        EXPECT_EQ(t.wearAll, b.wearAll);
        EXPECT_EQ(t.wearAllEnabled, b.enabled);
        EXPECT_EQ(t.starUp, b.starUp);
    }
    // Level 5 is the top, so next stays at 5 and full is set. A negative level also counts as
    // full, with both star counts at 0: full means there is no step to take, not just that the
    // stars are complete.
    for (auto [level, now, next, full] : std::vector<std::tuple<int32_t, int32_t, int32_t, bool>>{
             {0, 0, 1, false}, {3, 3, 4, false}, {5, 5, 5, true}, {-2, 0, 0, true}}) {
        const auto s = advance::Of(level);
        EXPECT_EQ(s.now, now) << level;
        EXPECT_EQ(s.next, next) << level;
        EXPECT_EQ(s.full, full) << level;
    }
}

class GeneralCombinePanelTest : public GeneralsFixture {
  public:
    // Public, like Frames, because the case lambdas of the star request test are not members and
    // reach the fixture through a reference.
    engine::Ref<GeneralInfomationView> screen;
    using GeneralsFixture::Frames;

  protected:
    engine::Ref<GeneralCombinePanel> panel;
    // The first parameter of each General_Frozen event, in order of arrival: 1 when the freeze
    // starts and 0 when it ends. Keeping the sequence lets a test notice a repeated or missing
    // event, which a single flag would hide.
    std::vector<int32_t> frozen;
    // Must be declared before frozenEar, whose initializer reads it, since members are initialized
    // in declaration order. The handler receives just a weak pointer, so this shared pointer is
    // what keeps the token alive for the length of the test.
    std::shared_ptr<int> earToken = std::make_shared<int>(0);
    GameEventHandler frozenEar{std::weak_ptr<const void>(earToken),
                               [this](const InputPtr& in) -> OutPtr {
                                   if (in) frozen.push_back(in->GetParam<int32_t>(0));
                                   return nullptr;
                               }};

    // The templates are added and the listener registered before a test calls Open, so the screen
    // finds its content and events raised during opening are recorded too.
    void SetUp() override {
        GeneralsFixture::SetUp();
        for (int32_t id : {ItemData6::TemplateId, ConsumableTemplateContrl::BarTemplate,
                           ConsumableTemplateContrl::DefaultCellTemplate, Row::kWornEffect})
            loader->Add(id, uitest::ContentTemplate(id));
        GameEventManager::Instance().Register(GameEventConst::General_Frozen, frozenEar, false);
        // OldGeneral is static and outlives a test. It is cleared here and in TearDown so that a
        // star request from one test cannot be seen by another.
        GeneralWeaponUpgradeView::OldGeneral = nullptr;
        msg::QX8_PlayerResponse player;
        // The player's level is the same for all tests here; the general's level is set
        // separately, by the argument of Open.
        player.set_PlayerLevel(20);
        PlayerMgr::Instance().Init(player);
    }
    // The listener is removed while the fixture is still whole, because its lambda writes into a
    // member through this.
    void TearDown() override {
        GameEventManager::Instance().UnRegister(GameEventConst::General_Frozen, frozenEar);
        GeneralWeaponUpgradeView::OldGeneral = nullptr;
        GeneralsFixture::TearDown();
    }
    // 1001 at level `level` needs `needs` for its next star and stands at `advanceLevel`; 1002
    // needs nothing. The detail screen opens on 1001 and its panel tab is chosen.
    void Open(const std::vector<Need>& needs, int32_t level = 10, int32_t advanceLevel = 0,
              bool withList = true) {
        auto first = General({1001});
        first->set_Level(level);
        auto star = std::make_shared<msg::GeneralStarResponse>(1001, 6, int8_t{0}, 0, 1);
        auto required = std::make_shared<std::vector<EquipPtr>>();
        // Items are numbered from 501 in row order, so row i holds item 501 + i. The tests rely on
        // this: the item in row 4 is 505, and a request naming 502 comes from row 1.
        for (size_t i = 0; i < needs.size(); ++i)
            required->push_back(Item(501 + static_cast<int32_t>(i), needs[i]));
        // Empty needs still set an empty list, which is a different input from a star record with
        // no list at all.
        if (withList) star->set_RequiredWeapon(required);
        first->set_GeneralStarWeapon(star);
        auto info = std::make_shared<msg::QX8_GeneralAdvanceInfoResponse>(advanceLevel, 0., 0., 0.);
        info->set_General_id(1001);
        info->set_Special_addStr("now +1");
        info->set_NextSpecial_addStr("next +2");
        first->set_GeneralAdvanceInfoResponse(info);
        auto skill = std::make_shared<msg::QX8_GeneralSkillResponse>();
        skill->set_Skill_id(1001);
        skill->set_General_id(1001);
        skill->set_IsActivation(true);
        // A single active skill gives the ability chain exactly one slot, which the skill event
        // test asserts before it indexes the slot.
        first->set_ListResponse(
            std::make_shared<std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>>(
                std::vector<std::shared_ptr<msg::QX8_GeneralSkillResponse>>{skill}));
        // A new list each time: the mirror keeps a general it already holds.
        GeneralMgr::Instance().Clear(false);
        auto list = std::make_shared<GeneralMgr::RecordList>();
        list->push_back(first);
        list->push_back(General({1002}));
        GeneralMgr::Instance().Init(list);
        screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
        ASSERT_TRUE(screen);
        // The records are fetched back from the manager, so the screen is given the ones the
        // manager holds. Having 1002 second in the walk gives the next-general function somewhere
        // to go.
        std::vector<GeneralRecordPtr> walk{GeneralMgr::Instance().GetGeneralResponse(1001),
                                           GeneralMgr::Instance().GetGeneralResponse(1002)};
        screen->Init(walk, walk[0], true, 0);
        Frames(3);
        // The tab is chosen through the screen's own function after Init has had some frames, and
        // the panel is looked up after a few more. Requests sent while opening are then discarded,
        // so a test starts counting from zero.
        screen->OnFunction(GeneralInfomationView::kCombine);
        Frames(4);
        panel = screen->RefData()->ProbeEngineElement<GeneralCombinePanel>(
            GeneralInfomationView::kCombinePanel);
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->generalEquipComponent);
        ASSERT_TRUE(panel->generalStarComponent);
        (void)SentOf<msg::PlayerWeaponRequest>();
    }
    Rows& rows() { return *panel->generalEquipComponent; }
    // Inactive or empty entries are skipped, so the result describes the rows on show. A position
    // in it matches the row index as long as no skipped row comes earlier.
    std::vector<int32_t> Codes() {
        std::vector<int32_t> out;
        for (auto& r : rows().generalEquipItems)
            if (r && r->gameObject().activeSelf()) out.push_back(r->Code());
        return out;
    }
    bool Shown(IQXRefDataBehaviour& b, int32_t id) { return Ext::GetVisiable(*b.RefData(), id); }
    // A missing trigger is reported as Null, so a wrong element id fails the comparison instead of
    // dereferencing a null pointer.
    QXUITriggerState State(IQXRefDataBehaviour& b, int32_t id) {
        auto t = b.RefData()->ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Null;
    }
    // Pairs of request type and weapon id, in sending order. Reading also takes the requests out:
    // a second call with nothing sent in between returns an empty list, and tests use that to show
    // that a click sent nothing.
    static std::vector<std::pair<int32_t, int32_t>> Sent() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto& r : SentOf<msg::PlayerWeaponRequest>())
            out.emplace_back(r->get_ReqType(), r->get_Weapon_id());
        return out;
    }
    // Encodes the record as a frame and hands it to the response parser, so the answer passes
    // through decoding and dispatch as a received message would. The size check comes first
    // because front() needs an element.
    static void Route(int16_t type, const thrift::Record& record) {
        const auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
};

TEST_F(GeneralCombinePanelTest, RowsSayWhatEachItemNeedsAndTheTriggersFollow) {
    // Four worn, one short of material, one waiting for level 60 on a general of 55.
    Open({{true}, {true}, {true}, {true}, {false, 1, 3}, {false, 60, 0}}, 55);
    EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kEquip)) << "opens on the rows";
    EXPECT_FALSE(Shown(*panel, GeneralCombinePanel::kStar));
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 1, 1, 1, 3, -1}));
    // The reason text is the content's format string filled with the item's level of 60, not with
    // the general's 55.
    auto& levelRow = *rows().generalEquipItems[5];
    EXPECT_EQ(Ext::GetText(*levelRow.RefData(), Row::kReason),
              Format(ConstDict::Instance().Get(Row::kLevelText), 60));
    EXPECT_TRUE(Shown(rows(), Rows::kWearAll));
    EXPECT_FALSE(Shown(rows(), Rows::kStarUp));
    EXPECT_EQ(State(rows(), Rows::kWearAll), QXUITriggerState::ShowButDisable);
    // A disabled trigger greys its own caption (and nothing of the rows' table).
    const auto caption = [&] {
        // Without a caption this yields the clear colour both times it is read, so the later
        // inequality check fails instead of passing by accident.
        auto go = rows().RefData()->GetEngineElementSceneObject(Rows::kWearAll);
        auto label = go ? go->GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->color() : engine::Color::clear();
    };
    // Read while wear-all is still disabled, to be compared once the bag has enabled it.
    const auto greyed = caption();

    // The bag reaches the count: the short row becomes wearable, and so does wearing all.
    BagHolds(kMaterial, 3);
    Frames(2);
    // Three held now meets the cost of three, so code 3 becomes 2. The last row needs no material
    // and waits for a level, so it stays at -1.
    EXPECT_EQ(Codes(), (std::vector<int32_t>{1, 1, 1, 1, 2, -1}));
    EXPECT_EQ(State(rows(), Rows::kWearAll), QXUITriggerState::Normal);
    EXPECT_NE(caption(), greyed) << "the caption greys while wearing all is disabled";
    // The wearable row says so in the content's own words.
    const std::string wear = ConstDict::Instance().Get(Row::kWearText);
    EXPECT_FALSE(wear.empty());
    EXPECT_EQ(Ext::GetText(*rows().generalEquipItems[4]->RefData(), Row::kAttribute), wear);

    // A wearable row wears its item; wear-all asks for every one.
    rows().generalEquipItems[4]->OnFunction(100);
    rows().OnFunction(1);
    // Type 8 wears one item and names it; type 9 wears all and carries weapon id 0. Sending
    // changes no row yet: the codes move when the answer arrives below.
    EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, int32_t>>{{8, 505}, {9, 0}}));
    // A worn row takes no clicks.
    rows().generalEquipItems[0]->OnFunction(100);
    EXPECT_TRUE(Sent().empty());

    // The wear answer marks the items worn; all worn, the star-up takes over.
    for (int32_t id : {505, 506})
        GameEventManager::Instance().Dispatch(
            GameEventConst::UPDATE_GENERAL_EQUIP_DATA,
            std::make_shared<InputEventParam>(std::vector<std::any>{Item(id, {})}));
    // The dispatched records are built from a default Need and so are not marked worn themselves.
    // Code 1 comes from handling the event, not from a state copied out of the record.
    EXPECT_EQ(Codes(), (std::vector<int32_t>(6, 1)));
    EXPECT_FALSE(Shown(rows(), Rows::kWearAll));
    EXPECT_TRUE(Shown(rows(), Rows::kStarUp));
    // Each row just worn plays its worn effect at element 20, back in its pool 0.4 s later.
    Frames(2);
    for (size_t i = 0; i < 6; ++i) {
        auto& row = *rows().generalEquipItems[i];
        SCOPED_TRACE(i);
        // Rows 4 and 5 hold 505 and 506, the two items just answered. The first four were worn
        // when the screen opened and must play nothing.
        const bool justWorn = i >= 4;
        ASSERT_EQ(row.WornEffects().size(), justWorn ? 1u : 0u);
        if (justWorn) {
            EXPECT_EQ(row.WornEffects()[0]->transform().parent(),
                      row.RefData()->GetEngineElementTransform(Row::kEffectMount).Get());
        }
    }
    // At 30 frames a second, the rate the lost answer case counts with, 40 frames are about 1.3 s,
    // well past the effect's 0.4 s.
    Frames(40);
    EXPECT_TRUE(rows().generalEquipItems[4]->WornEffects().empty());
}

TEST_F(GeneralCombinePanelTest, TheStarRequestFreezesTheCardUntilAnAnswerARefusalOrTimeOut) {
    // One way for the wait to end. The steps before and after it are shared, so the three endings
    // must leave the same state behind.
    struct Case {
        const char* name;
        std::function<void(GeneralCombinePanelTest&)> after;
    };
    const std::vector<Case> cases = {
        {"refusal",
         [](GeneralCombinePanelTest&) {
             msg::WarningResponse warning;
             warning.set_WarningContent("Every slot must be worn first.");
             Route(27, warning);
         }},
        {"lost answer",
         [](GeneralCombinePanelTest& t) {
             // The whole waiting time in frames plus 30 more, a margin of one second, so rounding
             // in the timer cannot decide the result.
             t.Frames(static_cast<int>(Rows::kAnswerSeconds * 30) + 30);
         }},
        {"another general",
         [](GeneralCombinePanelTest& t) { t.screen->OnFunction(GeneralInfomationView::kNext); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open({{true}, {true}});
        // The list lives through all rounds of the loop. Clearing it after Open drops earlier
        // rounds and anything raised while opening.
        frozen.clear();
        rows().OnFunction(2);
        // The freeze is raised and the trigger hidden within the call itself, before a frame
        // passes, so the star-up is not offered again during the short delay before sending.
        EXPECT_EQ(frozen, (std::vector<int32_t>{1}));
        EXPECT_FALSE(Shown(rows(), Rows::kStarUp));
        EXPECT_TRUE(Sent().empty()) << "the star waits a moment";
        Frames(15);
        // The star request is type 6 with weapon id 0. By now OldGeneral is set as well, and both
        // it and the waiting flag must be gone after the ending.
        EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, int32_t>>{{6, 0}}));
        ASSERT_TRUE(GeneralWeaponUpgradeView::OldGeneral);
        EXPECT_TRUE(rows().AwaitingStar());
        c.after(*this);
        Frames(2);
        // Exactly one release follows the one freeze. A second 0, for example from a timer still
        // running after a refusal, would fail here.
        EXPECT_EQ(frozen, (std::vector<int32_t>{1, 0}));
        EXPECT_FALSE(rows().AwaitingStar());
        EXPECT_FALSE(GeneralWeaponUpgradeView::OldGeneral);
        // Closes the screens so that the next round's Open starts from a fresh one.
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(GeneralCombinePanelTest, AfterAStarTheRowsGrowBackAndRebuildHalfway) {
    Open({{true}, {true}, {true}, {true}, {true}, {true}});
    // Stays at -1 if the refresh callback does not run, which keeps that case apart from a
    // callback that runs at count 0.
    int32_t countAtRefresh = -1;
    rows().OnRefreshData = [this, &countAtRefresh] { countAtRefresh = rows().animationCount; };
    GameEventManager::Instance().Dispatch(
        GameEventConst::General_ResetEquip,
        std::make_shared<InputEventParam>(std::vector<std::any>{}));
    // The rows shrink to nothing in the event itself; no frame has run yet.
    EXPECT_EQ(rows().generalEquipItems[0]->transform().localScale().x, 0.f);
    Frames(20);
    // The refresh ran with the count at 3, half of the six rows, and the count then went on to 6.
    // Rebuilding earlier or later than the halfway point changes the first number.
    EXPECT_EQ(countAtRefresh, 3);
    EXPECT_EQ(rows().animationCount, 6);
    EXPECT_FLOAT_EQ(rows().generalEquipItems[5]->transform().localScale().x, 1.f);

    // An empty requirement counts as all worn.
    Stack().ClearAll();
    Frames(2);
    Open({});
    EXPECT_TRUE(Shown(rows(), Rows::kStarUp));
}

TEST_F(GeneralCombinePanelTest, TheAdvanceStarsShowThePresentAndTheNextLevel) {
    struct Case {
        int32_t level;
        int32_t now, next;
        bool full;
    };
    for (const auto& c : std::vector<Case>{{0, 0, 1, false}, {3, 3, 4, false}, {5, 5, 5, true}}) {
        SCOPED_TRACE(c.level);
        Open({{true}}, 10, c.level);
        // Function numbers belong to the component that receives them: 2 on the panel shows the
        // advance stars, while 2 on the rows starts the star-up.
        panel->OnFunction(2);
        auto& stars = *panel->generalStarComponent;
        EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kStar));
        EXPECT_FALSE(Shown(*panel, GeneralCombinePanel::kEquip));
        auto t = stars.RefData();
        // The name of a lit star is read from the content's own table, so the count below holds
        // when the artwork changes.
        const std::string lit =
            std::to_string(t->GetElement(GeneralStarComponent::kLit).As<int32_t>());
        int32_t now = 0, next = 0;
        // Elements 1 to 5 are the present stars and 11 to 15 the next level's. At level 3, three
        // of the first group and four of the second carry the lit sprite.
        for (int32_t k = 1; k <= 5; ++k) {
            now += Ext::GetSpriteName(*t, k) == lit;
            next += Ext::GetSpriteName(*t, 10 + k) == lit;
        }
        EXPECT_EQ(now, c.now);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(Ext::GetText(*t, GeneralStarComponent::kNowSpecial), "now +1");
        EXPECT_EQ(Ext::GetVisiable(*t, GeneralStarComponent::kFull), c.full);
        EXPECT_EQ(Ext::GetVisiable(*t, GeneralStarComponent::kAdvance), !c.full);
        EXPECT_EQ(Ext::GetVisiable(*t, GeneralStarComponent::kSoulBar), !c.full);
        (void)SentOf<msg::QX8_GeneralAdvanceRequest>();
        // Called directly, past the hidden button, so at level 5 this shows that the function
        // itself withholds the request and does not depend on the button being out of reach.
        stars.OnFunction(101);
        const auto asked = SentOf<msg::QX8_GeneralAdvanceRequest>();
        ASSERT_EQ(asked.size(), c.full ? 0u : 1u);
        if (!c.full) {
            EXPECT_EQ(asked[0]->get_ReqType(), 1);
            EXPECT_EQ(asked[0]->get_General_id(), 1001);
        }
        Stack().ClearAll();
        Frames(2);
    }
}

// Souls are added only from a soul card of the cost, and a general without an advance record has
// nothing to advance to: those buttons show greyed and send nothing.
TEST_F(GeneralCombinePanelTest, WithoutASoulCardOrAnAdvanceRecordTheButtonsAreGreyed) {
    Open({{true}});
    panel->OnFunction(2);
    auto& stars = *panel->generalStarComponent;
    auto t = stars.RefData();
    // Also checks that the trigger has a label in its own table, which the greying works on. A
    // missing trigger gives Hide, which cannot be mistaken for the expected disabled state.
    auto state = [&](int32_t id) {
        auto trigger = t->ProbeEngineElement<QXUIEventTrigger>(id);
        EXPECT_TRUE(
            trigger && trigger->RefData() &&
            trigger->RefData()->ProbeEngineElement<widgets::Label>(QXUIEventTrigger::kLabel))
            << id << ": a caption of its own to grey";
        return trigger ? trigger->State() : QXUITriggerState::Hide;
    };
    EXPECT_EQ(state(GeneralStarComponent::kAddSoul), QXUITriggerState::ShowButDisable)
        << "the cost holds no soul card";
    // Hands the open component a general with no advance record, without going through Open, which
    // attaches one.
    stars.Init(General({1003}));
    EXPECT_EQ(state(GeneralStarComponent::kAdvance), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(state(GeneralStarComponent::kAddSoul), QXUITriggerState::ShowButDisable);
    (void)SentOf<msg::QX8_GeneralAdvanceRequest>();
    // A greyed button must be backed by the function: calling it directly still sends nothing.
    stars.OnFunction(101);
    EXPECT_TRUE(SentOf<msg::QX8_GeneralAdvanceRequest>().empty());
}

// The items and the advance are the panel's two tabs: the one shown is the one marked, and
// choosing the panel again opens it on the items, marked.
TEST_F(GeneralCombinePanelTest, TheItemsAndAdvanceTabsMarkThePartShown) {
    Open({{true}, {false, 1, 0}});
    auto& root = panel->gameObject();
    using Marked = std::vector<std::string>;
    EXPECT_EQ(uitest::MarkedTabs(root), Marked{"EquipTab"});
    // Presses the object by name instead of calling OnFunction, so the link from the tab to the
    // function is covered too.
    ASSERT_TRUE(uitest::PressNamed(root, "StarTab"));
    Frames(1);
    EXPECT_EQ(uitest::MarkedTabs(root), Marked{"StarTab"});
    EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kStar));
    EXPECT_FALSE(Shown(*panel, GeneralCombinePanel::kEquip));
    ASSERT_TRUE(uitest::PressNamed(root, "EquipTab"));
    Frames(1);
    EXPECT_EQ(uitest::MarkedTabs(root), Marked{"EquipTab"});
    EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kEquip));
    // Goes back to the advance part first. Otherwise the items would already be showing and the
    // checks below would pass even if choosing the panel again did nothing.
    ASSERT_TRUE(uitest::PressNamed(root, "StarTab"));
    screen->OnFunction(GeneralInfomationView::kCombine);
    Frames(2);
    EXPECT_EQ(uitest::MarkedTabs(root), Marked{"EquipTab"}) << "the panel chosen again";
    EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kEquip));
    EXPECT_FALSE(Shown(*panel, GeneralCombinePanel::kStar));
}

TEST_F(GeneralCombinePanelTest, SkillEventsRefreshTheChainAndOnlyTheWholeListPlaysTheEffect) {
    Open({{true}});
    auto chain = panel->generalAbilityComponent;
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->generalAbilityItems.size(), 1u);
    auto& slot = *chain->generalAbilityItems[0];
    // Kind 2 comes last because its effect would still be playing and would be counted in the
    // later cases. The counts are read straight after the dispatch, so the effect has to start
    // within the event.
    for (auto [kind, effects] : std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {1, 0}, {2, 1}}) {
        GameEventManager::Instance().Dispatch(
            GameEventConst::UPDATE_GENERAL_SKILL_DATA,
            std::make_shared<InputEventParam>(std::vector<std::any>{kind, int32_t{1001}}));
        EXPECT_EQ(slot.PlayingEffects(), effects) << kind;
    }
    // Leaves the rows first, so that seeing them afterwards proves the reset.
    panel->OnFunction(2);
    EXPECT_FALSE(Shown(*panel, GeneralCombinePanel::kEquip));
    // Choosing the tab again starts from the rows.
    screen->OnFunction(GeneralInfomationView::kCombine);
    Frames(2);
    EXPECT_TRUE(Shown(*panel, GeneralCombinePanel::kEquip));
}

// A row short of its material opens the item screen on its item; made there, the row wears it
// (request 106 type 8 for that item) instead of the screen asking on its own.
TEST_F(GeneralCombinePanelTest, AnItemMadeOnTheItemScreenIsWornByItsRow) {
    // Content for the two further screens this test may reach, added before anything opens them.
    for (int32_t id : {GeneralWeaponInfoView::SceneId, FindView::FindSceneId})
        loader->Add(id, uitest::ContentTemplate(id));
    Open({{true}, {false, 1, 3}}, 55);
    ASSERT_EQ(Codes(), (std::vector<int32_t>{1, 3}));
    // The same function 100 acts by the row's code: it does nothing on a worn row, sends the wear
    // request at code 2, and at code 3, as here, opens the item screen.
    rows().generalEquipItems[1]->OnFunction(100);
    Frames(4);
    auto info =
        SceneMgr::Instance().Get(GeneralWeaponInfoView::SceneId).As<GeneralWeaponInfoView>();
    ASSERT_TRUE(info) << "the item screen opens";
    ASSERT_TRUE(info->QXThriftData());
    EXPECT_EQ(info->QXThriftData()->get_WeaponId(), 502);
    // The callback has to be set before it is called below, as calling an empty std::function
    // throws.
    ASSERT_TRUE(info->OnCompound) << "the row hands the screen its wear";
    (void)Sent();
    // Earlier requests were just discarded, so the single type 8 request for 502 can only come
    // from this call.
    info->OnCompound();
    EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, int32_t>>{{8, 502}}));
}

}  // namespace
}  // namespace qx::features::generals::test
