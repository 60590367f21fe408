// The half-length card from its content template over the general mirror: star rows, the
// hidden parts of each mode, freezing and replaying pushed changes, binding and registering,
// and the pool reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/list/GeneralListView.h"
#include "features/generals/tests/GeneralsFixture.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"

namespace qx::features::generals::test {
namespace {

using Card = QXGeneralHalfImageItem;
using A = ::qx::GeneralAttribute;

// A general whose next star needs `required` weapons, the first `worn` of them on his body.
std::shared_ptr<msg::QX8_GeneralResponse> Armed(const GeneralShape& shape, int32_t required,
                                                int32_t worn) {
    // The first worn pieces are both needed and carried; the rest are needed only. Armed({1001},
    // 2, 1) gives details 501 and 502, with 501 also on the body as instance 9501 and 502 left
    // unworn. With worn above required, the loop still ends at required, so no extra pieces
    // appear.
    auto g = General(shape);
    auto star = std::make_shared<msg::GeneralStarResponse>(shape.id, 6, int8_t{0}, 0, 1);
    auto needs = std::make_shared<std::vector<std::shared_ptr<msg::WeaponDetailResponse>>>();
    auto onBody = std::make_shared<std::vector<std::shared_ptr<msg::WeaponBagResponse>>>();
    for (int32_t i = 0; i < required; ++i) {
        const int32_t id = 501 + i;
        auto detail = std::make_shared<msg::WeaponDetailResponse>(
            id, "W" + std::to_string(id), 6, int8_t{2}, int8_t{1}, id, 0, 1, "worn", id);
        // The instance and the needs list share one detail object, so the state set here is seen
        // through both.
        if (i < worn) {
            detail->set_State(2);
            auto instance = std::make_shared<msg::WeaponBagResponse>(9000 + id, 1, id, shape.id,
                                                                     int16_t{0}, int8_t{0});
            instance->set_Detail(detail);
            onBody->push_back(instance);
        }
        needs->push_back(detail);
    }
    star->set_RequiredWeapon(needs);
    g->set_GeneralStarWeapon(star);
    g->set_WeaponOnBody(onBody);
    return g;
}

// One half-length card, made from its template for each test. Text and Stars read what the widgets
// show through the card's element table, while the card's own getters give what it stored, so a
// test can tell a value that was kept from one that was drawn.
class GeneralCardTest : public GeneralsFixture {
  protected:
    engine::Ref<Card> card;
    void SetUp() override {
        // loader and root come from the base fixture, so its SetUp has to run before the template
        // is looked up and hung under root.
        GeneralsFixture::SetUp();
        auto go = loader->templates.at(QXGeneralListView::kCard)->Instantiate(&root->transform());
        card = go->GetComponent<Card>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use card without
        // checking it again.
        ASSERT_TRUE(card);
        Frames(1);
    }
    std::string Text(int32_t id) {
        auto label = card->RefData()->ProbeEngineElement<widgets::Label>(id);
        // A missing label reads as a marker text instead of an empty string, so a lost element
        // cannot pass for a label that was cleared.
        return label ? label->text() : "<none>";
    }
    std::vector<std::string> Stars() {
        std::vector<std::string> out;
        auto row =
            card->RefData()->ProbeEngineElement<QXGeneralPoints>(QXGeneralAbstractItem::kStars);
        // Without a row the list stays empty, which fails a comparison with five sprites instead
        // of crashing.
        if (!row) return out;
        for (auto& s : row->RefData()->GetElementList<widgets::Sprite>())
            out.push_back(s->spriteName());
        return out;
    }
};

// Groups hold five levels each. Level 6 is one past the five of group 1, so it is group 2 with one
// point lit, giving 1050, 1000, 1000, 1000, 1000; level 10 fills the same group. A lit point is
// the base sprite plus 50.
TEST(GeneralStarRows, LitPointsAndGroupFollowTheLevel) {
    struct Case {
        int32_t level, group, lit;
    };
    // A multiple of five (and 0) lights the whole row of its group.
    const std::vector<Case> cases = {{0, 0, 5}, {1, 1, 1},  {4, 1, 4}, {5, 1, 5},
                                     {6, 2, 1}, {10, 2, 5}, {11, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(StarGroup(c.level), c.group);
        const auto sprites = StarSprites(c.level, 5, 1000);
        // Fatal, because the loop below indexes five entries.
        ASSERT_EQ(sprites.size(), 5u);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(sprites[static_cast<size_t>(i)], i < c.lit ? 1050 : 1000) << "point " << i;
    }
}

TEST_F(GeneralCardTest, TheStarRowDrawsTheGroupSpritesOfTheContent) {
    Mirror({{1001}});
    card->SetGeneralId(1001, false);
    // Level 1: group 1 of map 100046, one lit.
    EXPECT_EQ(Stars(), (std::vector<std::string>{"9150", "9100", "9100", "9100", "9100"}));
    // Level 7 is two past group 1, so the base moves from 9100 to 9200 and two points take the lit
    // 9250. The row redraws from the setter alone, without binding the general again.
    card->SetStarLevelValue(7);
    EXPECT_EQ(Stars(), (std::vector<std::string>{"9250", "9250", "9200", "9200", "9200"}));
}

// The higher qualities carry their plus marks after the name, as the content counts them; the
// lower ones and a quality the content does not list show the plain name, and a second quality
// never stacks its marks on the first.
TEST_F(GeneralCardTest, TheNameCarriesThePlusMarksTheContentGivesItsQuality) {
    Mirror({{1001}});
    card->SetGeneralId(1001, false);
    // Taken before any quality is set, this is the plain name that each pass below compares with.
    const std::string name = card->Name();
    bool anyMarks = false;
    for (const int32_t trait : {0, 1, 2, 3, 4, 5, 6, 9}) {
        SCOPED_TRACE(trait);
        // The fallback of 0 gives a quality missing from the content the same expectation as one
        // listed without marks: the plain name.
        const int32_t plus =
            ConstDict::Instance().GetI32DictValue(QXGeneralAbstractItem::kPlusCounts, trait, 0);
        anyMarks = anyMarks || plus > 0;
        // One card goes through all the qualities. The label has to be built from the stored plain
        // name each time; building it from the shown text would give something like name+1+2 on
        // the second marked quality.
        card->SetTraitValue(trait);
        EXPECT_EQ(Text(QXGeneralAbstractItem::kName),
                  plus > 0 ? name + "+" + std::to_string(plus) : name);
        EXPECT_EQ(card->Name(), name) << "the stored name stays plain";
    }
    // Guards the loop against proving nothing: with an empty content table each pass would expect
    // the plain name and succeed.
    EXPECT_TRUE(anyMarks) << "the content gives some quality its plus marks";
}

TEST_F(GeneralCardTest, TheSimpleLookLightsTheFirstPointsAndWrapsPastTheRow) {
    // The row is driven directly here, with no general bound to the card.
    auto row = card->RefData()->ProbeEngineElement<QXGeneralPoints>(QXGeneralAbstractItem::kStars);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->PointCount(), 5);
    struct Case {
        int32_t value, lit;
    };
    // Beyond the row the value wraps at n + 1: 6 lights none, 7 lights one.
    const std::vector<Case> cases = {{3, 3}, {5, 5}, {7, 1}, {6, 0}, {-2, 0}, {1, 1}};
    // With five points the value counts modulo 6: 7 leaves 1, 6 leaves 0, and 5 still lights the
    // full row. A negative value lights none. The cases share one row and go down as well as up,
    // so a point left lit by an earlier value would show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        row->SetSimpleLevel(c.value);
        const auto sprites = Stars();
        ASSERT_EQ(sprites.size(), 5u);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(sprites[static_cast<size_t>(i)], i < c.lit ? "9150" : "9100")
                << "point " << i;
    }
}

TEST_F(GeneralCardTest, EachModeHidesItsOwnParts) {
    struct Case {
        int32_t mode;
        std::vector<int32_t> hidden;
    };
    // The order matters, since one card walks through the cases. Each defined mode replaces the
    // list of the one before it, so nothing of 9, 12, 13 and 17 is left after the second case, and
    // the last case expects exactly what the entertaining mode put there.
    const std::vector<Case> cases = {
        {QXGeneralCard::GeneralListMode, {9, 12, 13, 17}},
        {QXGeneralCard::BigCardMode, {40, 41, 42, 50}},
        {QXGeneralCard::BigCardNotOwnMode, {9, 12, 17, 18, 21, 40, 41, 42, 50}},
        {QXGeneralCard::OtherPlayerGeneralListMode, {12, 17, 18, 21, 40, 41, 42, 50}},
        {QXGeneralCard::EntertainGeneralMode, {12, 17, 18, 21, 42, 50}},
        // A mode the half-length card does not define keeps the list before it.
        {QXGeneralCard::EmbattleMode, {12, 17, 18, 21, 42, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        card->SetMode(c.mode);
        EXPECT_EQ(card->Invisiables(), c.hidden);
        // The mode is stored even when it brings no list of its own.
        EXPECT_EQ(card->Mode(), c.mode);
    }
    // Part 4 is in none of the lists above, so it is this call that hides it. It adds to the
    // current list, where SetMode replaces it.
    card->AddHiddenParts({4});
    EXPECT_FALSE(card->IsVisiable(4));
}

// The entertaining (heirs' masters) card shows its portrait in element 666, the others in 1.
TEST_F(GeneralCardTest, TheEntertainingCardShowsItsPortraitInItsOwnSlot) {
    // The records are built by hand instead of through Mirror because each needs an icon of its
    // own before the mirror takes them.
    auto list = std::make_shared<GeneralMgr::RecordList>();
    for (int32_t id : {1001, 1002}) {
        list->push_back(General({id}));
        list->back()->set_Icon(id);
    }
    GeneralMgr::Instance().Init(list);
    auto shown = [&](int32_t id) {
        auto object = card->RefData()->GetEngineElementSceneObject(id);
        return object && object->activeSelf();
    };
    struct Case {
        int32_t mode, general;
        bool entertain;
    };
    // The two cases use different generals on purpose: binding the general already shown does not
    // draw again, so the second mode would otherwise keep the first one's portrait slot. The
    // second case also proves that the entertaining slot is switched off again.
    for (const auto& c : {Case{QXGeneralCard::EntertainGeneralMode, 1001, true},
                          Case{QXGeneralCard::GeneralListMode, 1002, false}}) {
        SCOPED_TRACE(c.mode);
        const bool entertain = c.entertain;
        // The mode goes first, because the portrait slot is chosen when the general is bound.
        card->SetMode(c.mode);
        card->SetGeneralId(c.general, false);
        EXPECT_EQ(shown(Card::kSecondPortrait), entertain);
        EXPECT_EQ(shown(QXGeneralAbstractItem::kPortrait), !entertain);
    }
}

TEST_F(GeneralCardTest, AHiddenPartKeepsWhatItShowedAndIsNoLongerWritten) {
    Mirror({{1001}});
    card->SetMode(QXGeneralCard::NormalMode);
    card->SetGeneralId(1001, true);
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "10");
    EXPECT_EQ(Text(QXGeneralAbstractItem::kFightOp), "100");
    // Hidden only after the first draw, so that the label has a text to keep. Hiding a part stops
    // the writes to it; it does not clear it.
    card->AddHiddenParts({QXGeneralAbstractItem::kLevel, QXGeneralAbstractItem::kFightOp});
    Push(1001, static_cast<int16_t>(A::level), 11);
    EXPECT_EQ(card->Level(), 11) << "stored";
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "10") << "not drawn";
}

TEST_F(GeneralCardTest, FrozenChangesReplayInArrivalOrderOnRelease) {
    Mirror({{1001}, {1002}});
    card->SetGeneralId(1001, true);
    std::vector<int32_t> heard;
    // The listener records attribute numbers in the order they arrive, which is how the replay
    // order is checked below.
    card->SetOnAttributeChange([&heard](int32_t attribute, AttributeValueType,
                                        const AttributeValue&) { heard.push_back(attribute); });
    card->SetFrozen(true);
    card->SetFrozen(true);
    Push(1001, static_cast<int16_t>(A::level), 11);
    // A change for another general, pushed between two of the card's own. It must not be queued,
    // which leaves three: two levels and one awakening.
    Push(1002, static_cast<int16_t>(A::level), 30);
    Push(1001, static_cast<int16_t>(A::level), 12);
    Push(1001, static_cast<int16_t>(A::awaken_lvl), 2);
    EXPECT_EQ(card->QueuedChanges(), 3u) << "its own general only, a second freeze keeps the queue";
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "10");
    EXPECT_TRUE(heard.empty());
    card->SetFrozen(false);
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "12") << "the later value wins";
    // The two level changes are not merged: the listener hears 23 for each of them and then 44 for
    // awaken_lvl, although the label ends on the last level.
    EXPECT_EQ(heard, (std::vector<int32_t>{23, 23, 44})) << "once per change, drawn or not";
    EXPECT_EQ(card->QueuedChanges(), 0u);
    card->SetFrozen(false);
    EXPECT_EQ(heard.size(), 3u) << "nothing queued: nothing more";
}

TEST_F(GeneralCardTest, APoolResetDropsTheHeldChangesOfTheOldGeneral) {
    Mirror({{1001}, {1002}});
    card->SetGeneralId(1001, true);
    card->SetFrozen(true);
    Push(1001, static_cast<int16_t>(A::level), 40);
    // The reset comes while the card is frozen with one change waiting. It has to drop the queue,
    // not release it, and id 0 afterwards means that no general is bound.
    card->OnPoolPush();
    EXPECT_FALSE(card->Frozen());
    EXPECT_FALSE(card->Registered());
    EXPECT_EQ(card->QueuedChanges(), 0u);
    EXPECT_EQ(card->GeneralId(), 0);
    EXPECT_TRUE(card->Invisiables().empty());
    card->SetGeneralId(1002, true);
    // Freezing and releasing again would flush anything that survived the reset. A leftover change
    // would put level 40 on general 1002, whose own level is 10.
    card->SetFrozen(true);
    card->SetFrozen(false);
    EXPECT_EQ(card->Level(), 10) << "no stale level replayed on the next general";
}

TEST_F(GeneralCardTest, BindingTheShownGeneralAgainDoesNotRedrawButARefreshDoes) {
    Mirror({{1001}});
    auto record = GeneralMgr::Instance().GetGeneralResponse(1001);
    // Three bindings of one record with a changing flag. They must leave a single registration, or
    // the push below would be heard more than once.
    card->SetGeneral(record, true);
    card->SetGeneral(record, false);
    card->SetGeneral(record, true);
    EXPECT_TRUE(card->Registered());
    // Registered once: one change is heard once.
    int heard = 0;
    card->SetOnAttributeChange(
        [&heard](int32_t, AttributeValueType, const AttributeValue&) { ++heard; });
    Push(1001, static_cast<int16_t>(A::star_lvl), 2);
    EXPECT_EQ(heard, 1);
    // A separate copy with the same general id, so the mirror's record keeps its level while this
    // one says 55. SetGeneral compares the general, not the contents, and leaves the label alone.
    auto changed = std::make_shared<msg::QX8_GeneralResponse>(*record);
    changed->set_Level(55);
    card->SetGeneral(changed, false);
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "10") << "same general: not bound again";
    // The mirror has to take the new record before the refresh, which draws what the mirror holds
    // and not the copy handed to SetGeneral above.
    GeneralMgr::Instance().Update(changed);
    card->RefreshAttribute();
    EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), "55");
}

// An enemy drawn as a record of its own: shown whatever id it carries (0 as often as not), the
// mirror neither asked nor listened to, and the next one drawn over it.
TEST_F(GeneralCardTest, AShownRecordDrawsAsItStandsWithoutListening) {
    Mirror({{1001}});
    // The card starts out registered, so ShowRecord has a registration to give up.
    card->SetGeneral(GeneralMgr::Instance().GetGeneralResponse(1001), true);
    for (int level : {21, 34}) {
        // Neither record sets an id, so by id the second looks the same as the first. It must be
        // drawn all the same; the shortcut SetGeneral takes for the general already shown does not
        // apply to ShowRecord.
        auto enemy = std::make_shared<msg::QX8_GeneralResponse>();
        enemy->set_Name("Enemy " + std::to_string(level));
        enemy->set_Level(static_cast<int16_t>(level));
        card->ShowRecord(enemy);
        EXPECT_EQ(Text(QXGeneralAbstractItem::kLevel), std::to_string(level));
        EXPECT_FALSE(card->Registered());
    }
}

TEST_F(GeneralCardTest, ARecruitedCardFillsOneCellPerWeaponSlotUnlessItsGroupIsHidden) {
    auto list = std::make_shared<GeneralMgr::RecordList>();
    // Weapon 501 is worn, 502 is needed but not worn, and the remaining slots have no weapon, so
    // one general covers the three looks checked below.
    list->push_back(Armed({1001}, 2, 1));
    GeneralMgr::Instance().Init(list);
    auto item = GeneralMgr::Instance().Get(1001);
    ASSERT_TRUE(item);
    auto cell = [this](int32_t i) {
        return card->RefData()->ProbeEngineElement<QXGeneralInventoryItem>(
            QXGeneralAbstractItem::kFirstWeapon + i);
    };
    // This follows cell(i) without a check, so it may be used only once the cell is known to
    // exist. The assertion below tests cell(i) first for that reason.
    auto look = [&](int32_t i) {
        return cell(i)->RefData()->ProbeEngineElement<ItemData6>(QXGeneralInventoryItem::kCell);
    };
    for (int32_t i = 0; i < QXGeneralItem::WeaponCount; ++i) ASSERT_TRUE(cell(i) && look(i)) << i;

    // The big card leaves the recruited group alone: no cell follows a slot.
    card->SetMode(QXGeneralCard::BigCardMode);
    card->SetGeneralId(1001, false);
    for (int32_t i = 0; i < QXGeneralItem::WeaponCount; ++i) EXPECT_EQ(cell(i)->Item(), nullptr);

    // The same general is bound again in another mode. Without the reset the second binding would
    // be taken for a repeat and the cells would stay empty.
    card->OnPoolPush();
    card->SetMode(QXGeneralCard::GeneralListMode);
    card->SetGeneralId(1001, false);
    // Compared by address: each cell points at the mirror item's own slot object, which is why the
    // state change at the end of the test reaches the cell without another binding.
    for (int32_t i = 0; i < QXGeneralItem::WeaponCount; ++i)
        EXPECT_EQ(cell(i)->Item(), item->Weapons()[static_cast<size_t>(i)].get()) << i;
    ASSERT_TRUE(look(0)->Response() && look(1)->Response());
    EXPECT_FALSE(look(0)->IsGray()) << "worn";
    EXPECT_TRUE(look(1)->IsGray()) << "needed, not worn";
    EXPECT_FALSE(look(2)->Response()) << "a slot without a weapon leaves its cell";
    // Four small cells side by side: the weapon's description would pile over its neighbours',
    // and its level and count would be drawn too small to read.
    constexpr int32_t kCellLevel = 4, kCellDesc = 5, kCellNum = 6;
    for (int32_t i : {0, 1})
        for (int32_t part : {kCellLevel, kCellDesc, kCellNum})
            EXPECT_FALSE(QXRefDataExtension::GetVisiable(*look(i)->RefData(), part))
                << i << " " << part;

    // The cells follow their slots: the second worn is grey no more.
    item->Weapons()[1]->SetState(GeneralWeaponItemState::Wear);
    EXPECT_FALSE(look(1)->IsGray());
}

TEST_F(GeneralCardTest, TheSoulPartsAreLeftAloneWhereTheModeHidesThem) {
    Mirror({{1001, 1}});
    auto bar = [this] {
        return card->RefData()->ProbeEngineElement<widgets::ProgressBar>(
            QXGeneralAbstractItem::kSoulBar);
    };
    auto shown = [this](int32_t id) {
        return QXRefDataExtension::GetVisiable(*card->RefData(), id);
    };
    ASSERT_TRUE(bar());
    // Both halves bind the same general and push the same progress, so the mode alone accounts for
    // the different result.
    card->SetMode(QXGeneralCard::BigCardMode);
    card->SetGeneralId(1001, true);
    Push(1001, static_cast<int16_t>(A::generalSoulProgress), 1000);
    EXPECT_EQ(card->GeneralSoulProgress(), 1000) << "stored";
    EXPECT_FLOAT_EQ(bar()->value(), 0.f) << "the bar is not written";
    EXPECT_FALSE(shown(QXGeneralAbstractItem::kSoulComplete)) << "nor the complete mark";

    // Clears the bound general, so that binding 1001 again draws it under the new mode.
    card->OnPoolPush();
    card->SetMode(QXGeneralCard::GeneralListMode);
    card->SetGeneralId(1001, true);
    Push(1001, static_cast<int16_t>(A::generalSoulProgress), 1000);
    // A progress of 1000 fills the bar, so the shown value is 1.
    EXPECT_FLOAT_EQ(bar()->value(), 1.f);
    EXPECT_TRUE(shown(QXGeneralAbstractItem::kSoulComplete));
}

TEST_F(GeneralCardTest, APoolResetLetsTheDragForwarderFindItsNextList) {
    auto drag = card->RefData()->ProbeEngineElement<widgets::DragScrollView>(
        QXGeneralAbstractItem::kDragForwarder);
    ASSERT_TRUE(drag);
    auto list = root->AddComponent<widgets::ScrollView>();
    // Set by hand to stand for the list the card was dragged in. If the pointer outlived the
    // reset, a reused card would pass its drags to the old list instead of looking for its new
    // one.
    drag->scrollView = list;
    card->OnPoolPush();
    EXPECT_FALSE(drag->scrollView);
}

TEST_F(GeneralCardTest, AnIdTheMirrorDoesNotHoldBindsNothing) {
    Mirror({{1001}});
    // Registration is asked for, yet nothing may be registered for an id without a record; the
    // card stays at id 0.
    card->SetGeneralId(4242, true);
    EXPECT_EQ(card->GeneralId(), 0);
    EXPECT_FALSE(card->Registered());
}

TEST_F(GeneralCardTest, TheClickAreaShowsWhileACallbackIsSet) {
    Mirror({{1001}});
    card->SetGeneralId(1001, false);
    int clicks = 0;
    card->SetClickEvent([&clicks](QXGeneralCard&) { ++clicks; });
    auto table = card->RefData();
    EXPECT_TRUE(QXRefDataExtension::GetVisiable(*table, QXGeneralAbstractItem::kClickArea));
    card->OnFunction();
    EXPECT_EQ(clicks, 1);
    card->SetClickEvent(nullptr);
    EXPECT_FALSE(QXRefDataExtension::GetVisiable(*table, QXGeneralAbstractItem::kClickArea));
    // Called directly, past the hidden click area, so the card itself has to cope with having no
    // callback.
    card->OnFunction();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qx::features::generals::test
