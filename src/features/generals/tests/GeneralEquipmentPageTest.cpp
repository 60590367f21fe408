// The equipment page inside the detail screen, from the content templates over the general
// mirror: the action button by slot states, the wear and star requests, the frozen card and what
// lets it go, the star answer's animations and result screen, and the slots' own clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/ResponseParser.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/pages/GeneralEquipmentPage.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "framework/QXServices.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/PlayerWeaponRequest.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/WarningResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXAttributeDiffItem.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx::features::generals::test {
namespace {

using Page = QX8GeneralEquipmentPage;
using WS = GeneralWeaponItemState;

// Models are not what these tests look at: every load is dropped.
class NoRoles final : public IQXRoleLoader {
  public:
    void Load(int32_t, engine::Transform*, OnLoaded) override {}
    void LoadRecord(const std::string&, engine::Transform*, OnLoaded) override {}
    void Load(std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete>, engine::Transform*,
              OnLoaded) override {}
};

// One required weapon: worn, or what wearing it needs (level, bag item and count).
struct Weapon {
    bool worn = false;
    int32_t requiredLevel = 1;
    int32_t itemNum = 0;
};

constexpr int32_t kMaterial = 30005;

std::shared_ptr<msg::WeaponDetailResponse> Detail(int32_t id, const Weapon& w) {
    auto d = std::make_shared<msg::WeaponDetailResponse>(id, "W" + std::to_string(id), 6, int8_t{2},
                                                         int8_t{1}, id, 0, w.requiredLevel,
                                                         "worn for the star", id);
    d->set_ItemId(kMaterial);
    d->set_ItemNum(w.itemNum);
    auto bonus = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*bonus)[1] = 40;
    d->set_AttributeMap(bonus);
    if (w.worn) d->set_State(2);
    return d;
}

std::shared_ptr<msg::WeaponBagResponse> Instance(int32_t general, int32_t id, const Weapon& w) {
    auto instance =
        std::make_shared<msg::WeaponBagResponse>(9000 + id, 1, id, general, int16_t{0}, int8_t{0});
    auto detail = Detail(id, w);
    detail->set_State(2);
    instance->set_Detail(detail);
    return instance;
}

class GeneralEquipmentPageTest : public GeneralsFixture {
  public:
    engine::Ref<GeneralInfomationView> screen;
    engine::Ref<Page> page;
    int32_t shown = 0;

  protected:
    void SetUp() override {
        GeneralsFixture::SetUp();
        QXServices::Instance().Regist<IQXRoleLoader>(std::make_shared<NoRoles>());
        for (int32_t id : {ItemData6::TemplateId, GeneralWeaponUpgradeView::SceneId})
            loader->Add(id, uitest::ContentTemplate(id));
        GeneralWeaponUpgradeView::OldGeneral = nullptr;
    }

    // 1001 (level 10) needs the four weapons for its next star; 1002 needs none. The detail
    // screen opens on 1001 and the equipment page is switched to.
    // The alpha of slot i's element: its own item cell's mount, or the copy the upgrade plays.
    float SlotAlpha(int32_t i, int32_t element) {
        auto slot = page ? page->Slot(i) : engine::Ref<QX8GeneralInventoryItem>{};
        auto w = slot && slot->RefData()
                     ? slot->RefData()->ProbeEngineElement<widgets::Widget>(element)
                     : engine::Ref<widgets::Widget>{};
        return w ? w->alpha() : -1.f;
    }
    float OwnCellAlpha(int32_t i) { return SlotAlpha(i, QX8GeneralInventoryItem::kCellMount); }
    float CopyAlpha(int32_t i) { return SlotAlpha(i, QX8GeneralInventoryItem::kUpgradeCell); }

    void Open(const std::vector<Weapon>& weapons, int32_t material = 0, int32_t id = 1001) {
        msg::QX8_PlayerResponse player;
        player.set_PlayerLevel(20);
        PlayerMgr::Instance().Init(player);
        if (material > 0) BagHolds(kMaterial, material);
        auto first = General({id});
        auto star = std::make_shared<msg::GeneralStarResponse>(id, 6, int8_t{0}, 0, 1);
        auto required = std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
        auto onBody = std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>();
        for (size_t i = 0; i < weapons.size(); ++i) {
            const int32_t weapon = 501 + static_cast<int32_t>(i);
            required->push_back(Detail(weapon, weapons[i]));
            if (weapons[i].worn) onBody->push_back(Instance(id, weapon, weapons[i]));
        }
        star->set_RequiredWeapon(required);
        first->set_GeneralStarWeapon(star);
        first->set_WeaponOnBody(onBody);
        auto list = std::make_shared<GeneralMgr::RecordList>();
        list->push_back(first);
        list->push_back(General({id + 1}));
        GeneralMgr::Instance().Init(list);
        screen = OpenScreen<GeneralInfomationView>(GeneralInfomationView::SceneId);
        ASSERT_TRUE(screen);
        std::vector<GeneralRecordPtr> walk{GeneralMgr::Instance().GetGeneralResponse(id),
                                           GeneralMgr::Instance().GetGeneralResponse(id + 1)};
        screen->Init(walk, walk[0], true, 0);
        Frames(4);
        screen->OnFunction(112);
        Frames(4);
        page = screen->RefData()->ProbeEngineElement<Page>(112);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->GeneralId(), id);
        shown = id;
        (void)SentOf<msg::PlayerWeaponRequest>();
    }

  public:
    engine::Ref<QXUIEventTrigger> Button() {
        return page->RefData()->ProbeEngineElement<QXUIEventTrigger>(Page::kButton);
    }
    std::string ButtonText() {
        auto button = Button();
        auto label =
            button ? button->gameObject().GetComponentInChildren<widgets::Label>(true) : nullptr;
        return label ? label->text() : "<none>";
    }
    bool Frozen() { return screen->generalHalfItem && screen->generalHalfItem->Frozen(); }
    std::vector<int32_t> SentTypes(int32_t* weapon = nullptr) {
        std::vector<int32_t> types;
        for (auto& r : SentOf<msg::PlayerWeaponRequest>()) {
            EXPECT_EQ(r->get_General_id(), shown);
            types.push_back(r->get_ReqType());
            if (weapon) *weapon = r->get_Weapon_id();
        }
        return types;
    }
    static void Route(int16_t type, const thrift::Record& record) {
        const auto decoded = feed::Frame({{type, &record}});
        ASSERT_EQ(decoded.size(), 1u);
        dispatch::ResponseParser::Instance().parse(*decoded.front());
    }
    void StarAnswer() {
        msg::PlayerWeaponResponse answer;
        answer.set_RespType(6);
        auto star = std::make_shared<msg::GeneralStarResponse>(1001, 7, int8_t{0}, 0, 1);
        auto before = std::make_shared<OrderedMap<int8_t, int32_t>>();
        (*before)[1] = 400;
        auto after = std::make_shared<OrderedMap<int8_t, int32_t>>();
        (*after)[1] = 440;
        star->set_AttributeMap(before);
        star->set_NextAttributeMap(after);
        auto next = std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
        for (int32_t id : {601, 602, 603, 604}) next->push_back(Detail(id, {}));
        star->set_RequiredWeapon(next);
        answer.set_GeneralStarWeapon(star);
        Route(245, answer);
    }
    engine::Ref<GeneralWeaponUpgradeView> Result() {
        auto open = SceneMgr::Instance().Get(GeneralWeaponUpgradeView::SceneId);
        return engine::Ref<GeneralWeaponUpgradeView>(
            dynamic_cast<GeneralWeaponUpgradeView*>(open.Get()));
    }
};

const Weapon kWorn{true}, kWearable{}, kLacking{false, 1, 2}, kTooHigh{false, 30};

TEST_F(GeneralEquipmentPageTest, TheButtonFollowsTheSlotsAndSendsWearOrStar) {
    struct Case {
        const char* name;
        std::vector<Weapon> weapons;
        QXUITriggerState state;
        const char* text;
        std::vector<int32_t> sent;  // what a press sends
    };
    const std::vector<Case> cases = {
        {"all worn",
         {kWorn, kWorn, kWorn, kWorn},
         QXUITriggerState::EnableAndHightLight,
         "Star up",
         {6}},
        {"one wearable",
         {kWorn, kWorn, kWorn, kWearable},
         QXUITriggerState::Normal,
         "Wear all",
         {9}},
        {"one lacking material",
         {kWorn, kWorn, kWorn, kLacking},
         QXUITriggerState::ShowButDisable,
         "Wear all",
         {}},
        {"one above the level",
         {kWorn, kWorn, kTooHigh, kWorn},
         QXUITriggerState::ShowButDisable,
         "Wear all",
         {}},
    };
    int32_t id = 1001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.weapons, 0, id);
        id += 10;
        ASSERT_TRUE(Button());
        EXPECT_EQ(Button()->State(), c.state);
        EXPECT_EQ(ButtonText(), c.text);
        // A disabled button does not call; the page refuses on its own as well.
        if (c.state != QXUITriggerState::ShowButDisable) page->OnFunction();
        EXPECT_EQ(SentTypes(), c.sent);
        EXPECT_EQ(Frozen(), c.sent == std::vector<int32_t>{6});
        EXPECT_EQ(Button()->State(), QXUITriggerState::ShowButDisable) << "locked after a press";
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(GeneralEquipmentPageTest, TheStarRequestKeepsABeforeCopyAndFreezesTheCard) {
    Open({kWorn, kWorn, kWorn, kWorn});
    page->OnFunction();
    ASSERT_EQ(SentTypes(), std::vector<int32_t>{6});
    ASSERT_TRUE(GeneralWeaponUpgradeView::OldGeneral);
    EXPECT_EQ(GeneralWeaponUpgradeView::OldGeneral->get_General_id(), 1001);
    EXPECT_NE(GeneralWeaponUpgradeView::OldGeneral.get(),
              GeneralMgr::Instance().GetGeneralResponse(1001).get());
    EXPECT_TRUE(Frozen());
    EXPECT_TRUE(page->AwaitingStar());
    // A second press while the answer is out sends nothing.
    page->OnFunction();
    EXPECT_TRUE(SentTypes().empty());
}

TEST_F(GeneralEquipmentPageTest, ARefusalALostAnswerOrAnotherGeneralLetsTheCardGo) {
    struct Case {
        const char* name;
        std::function<void(GeneralEquipmentPageTest&)> after;
    };
    const std::vector<Case> cases = {
        {"refusal",
         [](GeneralEquipmentPageTest&) {
             msg::WarningResponse warning;
             warning.set_WarningContent("Every slot must be worn first.");
             Route(27, warning);
         }},
        {"lost answer",
         [](GeneralEquipmentPageTest& t) {
             t.Frames(static_cast<int>(Page::kAnswerSeconds * 30) + 30);
         }},
        {"next general",
         [](GeneralEquipmentPageTest& t) { t.screen->OnFunction(GeneralInfomationView::kNext); }},
    };
    int32_t id = 1001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open({kWorn, kWorn, kWorn, kWorn}, 0, id);
        id += 10;
        page->OnFunction();
        ASSERT_TRUE(Frozen());
        c.after(*this);
        Frames(2);
        EXPECT_FALSE(Frozen());
        EXPECT_FALSE(page->AwaitingStar());
        EXPECT_FALSE(GeneralWeaponUpgradeView::OldGeneral);
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(GeneralEquipmentPageTest, TheStarAnswerAnimatesTheSlotsThenTheResultReleasesTheCard) {
    Open({kWorn, kWorn, kWorn, kWorn});
    page->OnFunction();
    (void)SentTypes();
    // The star level arrives while frozen: the card holds it.
    Push(1001, static_cast<int16_t>(GeneralAttribute::star_lvl), 7);
    EXPECT_EQ(screen->generalHalfItem->StarLevel(), 1);
    StarAnswer();
    EXPECT_FALSE(page->AwaitingStar());
    EXPECT_TRUE(Frozen()) << "the freeze waits for the result screen";
    Frames(2);
    auto last = page->Slot(3);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->IsPlayingAnimation());
    EXPECT_FALSE(Result()) << "the result waits for the last slot's animation";
    Frames(40);
    auto result = Result();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->Star());
    EXPECT_TRUE(result->Dispatches());
    auto text = [&](int32_t id) {
        auto label = result->RefData()->ProbeEngineElement<widgets::Label>(id);
        return label ? label->text() : "<none>";
    };
    EXPECT_EQ(text(GeneralWeaponUpgradeView::kStars), "Stars 1 -> 7");
    // One row per attribute, the old value beside the new (a rise in its colour).
    std::vector<std::pair<std::string, std::string>> rows;
    if (auto grid = result->RefData()->GetEngineElementTransform(GeneralWeaponUpgradeView::kRows))
        for (const auto& row : grid->gameObject().GetComponentsInChildren<QXAttributeDiffItem>())
            if (auto t = row->RefData())
                rows.emplace_back(QXRefDataExtension::GetText(*t, QXAttributeDiffItem::OldLabel),
                                  QXRefDataExtension::GetText(*t, QXAttributeDiffItem::NewLabel));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().first, "400");
    EXPECT_NE(rows.front().second.find("440"), std::string::npos) << rows.front().second;
    // The slots now show the next star's weapons, each over its upgrade cell.
    EXPECT_EQ(last->Item()->WeaponId(), 604);
    const auto upgradeCellsShown = [&] {
        int shown = 0;
        for (int32_t i = 0; i < Page::kSlotCount; ++i)
            if (auto slot = page->Slot(i);
                slot && slot->RefData() &&
                QXRefDataExtension::GetVisiable(*slot->RefData(),
                                                QX8GeneralInventoryItem::kUpgradeCell))
                ++shown;
        return shown;
    };
    EXPECT_EQ(upgradeCellsShown(), Page::kSlotCount);
    // Only the copy is seen while it plays: the slot's own cell never lies under it.
    for (int32_t i = 0; i < Page::kSlotCount; ++i) {
        EXPECT_EQ(OwnCellAlpha(i), 0.f) << i;
        EXPECT_EQ(CopyAlpha(i), 0.f) << i;
    }
    EXPECT_TRUE(page->__isOnBackground) << "the result screen covers the detail screen";
    // Closing it lets the card go before the detail screen is back on top; the slots' reset
    // plays once it is, and takes the upgrade cells away.
    result->OnBack();
    Frames(20);
    EXPECT_FALSE(Frozen());
    EXPECT_EQ(screen->generalHalfItem->StarLevel(), 7) << "the held star replays";
    EXPECT_FALSE(Result());
    EXPECT_FALSE(page->__isOnBackground);
    EXPECT_EQ(upgradeCellsShown(), 0);
    for (int32_t i = 0; i < Page::kSlotCount; ++i) EXPECT_EQ(OwnCellAlpha(i), 1.f) << i;
}

TEST_F(GeneralEquipmentPageTest, AnUpgradeCutShortGivesTheSlotsTheirOwnCellsBack) {
    Open({kWorn, kWorn, kWorn, kWorn});
    page->OnFunction();
    (void)SentTypes();
    StarAnswer();
    Frames(40);
    ASSERT_EQ(OwnCellAlpha(0), 0.f) << "the upgrade hides the slot's own cell";
    // Stopped before the result closes (a new general, a reset from the layout): no reset
    // animation comes to bring the cells back.
    for (int32_t i = 0; i < Page::kSlotCount; ++i) {
        auto slot = page->Slot(i);
        ASSERT_TRUE(slot);
        slot->StopAnim(false);
        EXPECT_EQ(OwnCellAlpha(i), 1.f) << i;
    }
}

TEST_F(GeneralEquipmentPageTest, SlotClicksWearOneAndAJustWornSlotPlaysItsAnimationOnce) {
    Open({kWorn, kWorn, kWorn, kWearable});
    auto slot = page->Slot(3);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->State(), static_cast<int32_t>(WS::EnoughNum));
    // Slots shown worn from the start play nothing.
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(page->Slot(i)->IsPlayingAnimation()) << i;
    int32_t weapon = 0;
    slot->OnFunction();
    EXPECT_EQ(SentTypes(&weapon), std::vector<int32_t>{8});
    EXPECT_EQ(weapon, 504);
    // The answer wears it: the worn animation plays, the button turns to the star.
    msg::PlayerWeaponResponse answer;
    answer.set_RespType(8);
    answer.set_Weapon(Instance(1001, 504, {}));
    Route(245, answer);
    Frames(1);
    EXPECT_EQ(slot->State(), static_cast<int32_t>(WS::Wear));
    EXPECT_TRUE(slot->IsPlayingAnimation());
    // The worn weapon is no longer drawn grey while its animation plays.
    ASSERT_TRUE(slot->Cell());
    EXPECT_FALSE(slot->Cell()->IsGray());
    EXPECT_EQ(Button()->State(), QXUITriggerState::ShowButDisable) << "disabled while it plays";
    Frames(30);
    EXPECT_FALSE(slot->IsPlayingAnimation());
    EXPECT_EQ(Button()->State(), QXUITriggerState::EnableAndHightLight);
    EXPECT_EQ(ButtonText(), "Star up");
    // A later refresh of the worn slot does not play it again.
    Route(245, answer);
    Frames(1);
    EXPECT_FALSE(slot->IsPlayingAnimation());
}

// A slot the general has no weapon for is an empty frame a player cannot press; one with a weapon
// can be pressed in every state.
TEST_F(GeneralEquipmentPageTest, OnlySlotsHoldingAWeaponTakeAPress) {
    struct Case {
        std::vector<Weapon> weapons;
        std::vector<bool> pressable;
    };
    int32_t id = 1001;
    for (const Case& c : {Case{{}, {false, false, false, false}},
                          Case{{kWorn, kWearable}, {true, true, false, false}},
                          Case{{kWorn, kWorn, kWorn, kWearable}, {true, true, true, true}}}) {
        SCOPED_TRACE(c.weapons.size());
        Open(c.weapons, 0, id);
        id += 10;
        for (int32_t i = 0; i < 4; ++i) {
            auto slot = page->Slot(i);
            ASSERT_TRUE(slot);
            auto collider = slot->gameObject().GetComponent<widgets::BoxCollider>();
            ASSERT_TRUE(collider);
            EXPECT_EQ(collider->enabled(), c.pressable[static_cast<size_t>(i)]) << i;
        }
        Stack().ClearAll();
        Frames(2);
    }
}

TEST_F(GeneralEquipmentPageTest, AWearableSlotWaitsWhileAnotherSlotAnimates) {
    Open({kWorn, kWorn, kWearable, kWearable});
    auto first = page->Slot(2), second = page->Slot(3);
    ASSERT_TRUE(first && second);
    first->OnFunction();
    EXPECT_EQ(SentTypes(), std::vector<int32_t>{8});
    msg::PlayerWeaponResponse answer;
    answer.set_RespType(8);
    answer.set_Weapon(Instance(1001, 503, {}));
    Route(245, answer);
    Frames(1);
    ASSERT_TRUE(first->IsPlayingAnimation());
    EXPECT_FALSE(second->IsPlayingAnimation());
    // The other slot's worn animation still plays: this wear waits for it.
    second->OnFunction();
    EXPECT_TRUE(SentTypes().empty());
    Frames(30);
    ASSERT_FALSE(page->anySlotAnimating());
    second->OnFunction();
    EXPECT_EQ(SentTypes(), std::vector<int32_t>{8});
}

TEST_F(GeneralEquipmentPageTest, SlotStatesShowTheirTextsAndMarks) {
    Open({kWorn, kWearable, kLacking, kTooHigh}, 1);
    auto alpha = [&](int32_t slot, int32_t id) {
        auto go = page->Slot(slot)->RefData()->GetEngineElementSceneObject(id);
        auto w = go ? go->GetComponent<widgets::Widget>() : nullptr;
        return w ? w->alpha() : -1.f;
    };
    auto text = [&](int32_t slot) {
        auto label = page->Slot(slot)->RefData()->ProbeEngineElement<widgets::Label>(
            QX8GeneralInventoryItem::kStateLabel);
        return label ? label->text() : "<none>";
    };
    using I = QX8GeneralInventoryItem;
    EXPECT_EQ(alpha(0, I::kStateLabel), 0.f);
    EXPECT_EQ(alpha(0, I::kWearMark), 0.f);
    EXPECT_EQ(alpha(1, I::kWearMark), 1.f);
    EXPECT_EQ(alpha(2, I::kStateLabel), 1.f);
    EXPECT_EQ(text(2), "Not enough material");
    EXPECT_EQ(alpha(3, I::kStateLabel), 1.f);
    EXPECT_EQ(text(3), "Needs general level 30");
    // The worn slot's cell is in colour, the others grey.
    ASSERT_TRUE(page->Slot(0)->Cell());
    EXPECT_FALSE(page->Slot(0)->Cell()->IsGray());
    EXPECT_TRUE(page->Slot(1)->Cell()->IsGray());
    // A slot's cell keeps the bag look's hidden parts and hides part 6 as well: the weapon's
    // description and the count bar would pile up under the slot.
    const auto& packageParts = ConstDict::Instance().GetI32List(
        ItemData6::ModeListBase + static_cast<int32_t>(ItemData6::Mode::Package));
    ASSERT_TRUE(packageParts && !packageParts->empty());
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto cell = page->Slot(i)->Cell();
        ASSERT_TRUE(cell);
        for (int32_t part : *packageParts) EXPECT_FALSE(cell->IsVisiable(part)) << part;
        EXPECT_FALSE(cell->IsVisiable(QX8GeneralInventoryItem::kCellHiddenPart));
    }
}

}  // namespace
}  // namespace qx::features::generals::test
