/*
 * Paints a scrolling row of cards from server records and turns clicks into requests. A reply
 * reaches the view's _OnInit, which builds or updates the cards; a card paints itself and hands
 * its record on to its panel if one is open, and the panel fills its strip of enemies and picks
 * one. Clicks go the other way: a card asks the view to open it, the view scrolls first, and only
 * when the scroll ends does OpenInfo show the panel. The view's current and the card's detailView
 * together tell which panel is open. Stars, beaten enemies and box states come from the records
 * and are not changed here when a request goes out.
 */
#include "features/campaign/challenges/FamousGeneral.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/campaign/challenges/Sweeping.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/battle/FightRecordRules.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::campaign {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;

std::string ConstText(int32_t id) { return ConstDict::Instance().Get(id); }

// A missing key gives an empty string, which StyleButton takes as a sign to leave the label alone.
std::string MapText(int32_t id, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(id, key);
    return text ? *text : std::string();
}

// The trigger's label and sprite by state, from the two maps; an empty text or sprite 0 keeps
// what the button shows.
void StyleButton(IQXRefData& table, int32_t id, int32_t state, QXUITriggerState trigger) {
    Ext::SetButtonState(table, id, trigger);
    const std::string text = MapText(FamousGeneralItem::kButtonTexts, state);
    if (!text.empty()) Ext::SetButtonText(table, id, text);
    const int32_t sprite =
        ConstDict::Instance().GetI32DictValue(FamousGeneralItem::kButtonSprites, state, 0);
    if (sprite != 0) Ext::SetButtonSprite(table, id, sprite);
}

// The box must not be null; both callers check it first. The vector of resources is copied, so the
// review can take it over while the record keeps its own list, and a box without a list gives an
// empty preview.
void Preview(const BoxPtr& box) {
    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> list;
    if (box->get_ResourceList()) list = *box->get_ResourceList();
    AwardReview::Review(std::move(list), box->get_Award_name().value_or(std::string()));
}

// The panel's back covers the card beneath it; its drop cells draw above that back.
void RaiseCells(const std::vector<Ref<ItemData6>>& cells) {
    // A depth from 0 to 8 moves to 9 to 17, so the moved widgets keep their order among
    // themselves. The depth test also makes a second run harmless: a widget at 2 goes to 11 and is
    // passed over the next time.
    for (const auto& cell : cells)
        if (cell)
            for (auto& w : cell->gameObject().GetComponentsInChildren<widgets::Widget>(true))
                if (w && w->depth() < FamousGeneralDetailView::kCellDepth)
                    w->set_depth(w->depth() + FamousGeneralDetailView::kCellDepth);
}

int32_t PlayerLevel() {
    return PlayerMgr::Instance().GetAttributeI32(FamousGeneralItem::kPlayerLevel);
}
}  // namespace

// ---- the pure parts

int32_t FamousLockFormat(int32_t playerLevel, const msg::FamousGeneral& card,
                         const FamousPtr& previous) {
    // The level is tested before the server's open flag, so a card that needs level 30 shows the
    // level text to a player of level 28 even when get_IsOpen is true.
    if (playerLevel < card.get_RequiredLevel()) return 20802;
    if (card.get_IsOpen()) return 0;
    // The first card has no previous one and lands here too, as does a previous card whose enemy
    // list is absent or empty.
    if (!previous || !previous->get_ChildFamousGeneralList() ||
        previous->get_ChildFamousGeneralList()->empty())
        return 20808;
    // Both must hold for 20809: no enemy of the previous card is still closed, and at least one
    // enemy's box can be claimed. Enemy states 2, 2, 1 with one box at state 1 give 20809; states
    // 2, 1, 0 give 20808 whatever the boxes say.
    bool allReached = true, boxReady = false;
    for (const auto& enemy : *previous->get_ChildFamousGeneralList()) {
        if (!enemy) continue;
        // State 1 counts as reached as well as state 2, so the last enemy need not be beaten for
        // this test.
        if (enemy->get_State() != 1 && enemy->get_State() != 2) allReached = false;
        if (enemy->get_AwardBox() && enemy->get_AwardBox()->get_State() == 1) boxReady = true;
    }
    return allReached && boxReady ? 20809 : 20808;
}

// The stars decide before the sweeps do. Two stars lead to Formation even with sweeps left; three
// stars lead to Sweep with times at 1 or more and to Fight with times at 0. An enemy in any state
// but 1 or 2 gives None.
FamousAction FamousEnemyAction(const msg::ChildFamousGeneral& enemy, int32_t times) {
    if (enemy.get_State() != 1 && enemy.get_State() != 2) return FamousAction::None;
    if (enemy.get_Star_nun() < 3) return FamousAction::Formation;
    return times < 1 ? FamousAction::Fight : FamousAction::Sweep;
}

// The button is enabled for just the states in which FamousEnemyAction gives something other than
// None, so the two must change together. A beaten enemy with two stars gets state 2, with three
// stars state 3.
FamousButton FamousEnemyButton(const msg::ChildFamousGeneral& enemy) {
    switch (enemy.get_State()) {
        case 2:
            return {enemy.get_Star_nun() > 2 ? 3 : 2, true};
        case 1:
            return {1, true};
        default:
            return {1, false};
    }
}

// ---- an award box of a card

void FamousGeneralAwardBoxItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& box = QXThriftData();
    if (!table || !box) return;
    Ext::SetSpriteName(*table, kIcon, box->get_Award_icon());
    Ext::SetText(*table, kName, box->get_Award_name().value_or(std::string()));
    Ext::SetText(*table, kState, MapText(kStateTexts, box->get_State()));
    // Both branches act, because the same item can be given a newer record: a box claimed since
    // the last one must stop the animation that its earlier state started.
    if (box->get_State() == 1) {
        Ext::StartAnimation(*table, kReady);
    } else {
        Ext::StopAnimation(*table, kReady, false, true);
    }
}

// State 1 claims the box and state 0 shows what is in it. Any other state, such as 2 for a box
// already taken, does nothing.
void FamousGeneralAwardBoxItem::OnFunction() {
    const auto& box = QXThriftData();
    if (!box) return;
    if (box->get_State() == 1) {
        // The second argument is 0 because this box belongs to the card itself; the box of an
        // enemy sends that enemy's id there.
        RequestFactory::SendFamousGeneralRequest(2, 0, parentGeneralId, box->get_Award_id(), 0);
        // The animation stops at the click, without waiting for the answer. The state in the
        // record stays 1 until a new record arrives.
        if (auto table = RefData()) Ext::StopAnimation(*table, kReady, false, true);
    } else if (box->get_State() == 0) {
        Preview(box);
    }
}

// ---- an enemy

void FamousGeneralIEnemytem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& enemy = QXThriftData();
    if (!table || !enemy) return;
    Ext::SetText(*table, kName, enemy->get_General_name().value_or(std::string()));
    Ext::SetSpriteName(*table, kIcon, enemy->get_Icon());
    Ext::SetSpriteGray(*table, kIcon, enemy->get_State() == 0);
    if (const auto& box = enemy->get_AwardBox()) {
        // States 0 and 1 keep the box on show; from 2 up the whole group goes.
        Ext::SetVisiable(*table, kBoxGroup, box->get_State() < 2);
        Ext::SetSpriteName(*table, kBoxReady, box->get_Award_icon());
        Ext::SetSpriteName(*table, kBoxOther, box->get_Award_icon());
        // Both sprites carry the same icon and just one of them is visible: kBoxReady at state 1,
        // kBoxOther otherwise.
        const bool ready = box->get_State() == 1;
        Ext::SetVisiable(*table, kBoxReady, ready);
        Ext::SetVisiable(*table, kBoxOther, !ready);
        if (ready) Ext::StartAnimation(*table, kReadyAnim, false, true);
    } else {
        // Hides a group that an earlier record may have left visible on this item.
        Ext::SetVisiable(*table, kBoxGroup, false);
    }
    switch (enemy->get_State()) {
        case 2:
            Ext::SetVisiable(*table, kBeaten, true);
            Ext::SetVisiable(*table, kMarker, false);
            break;
        case 1:
            if (auto marker = table->GetEngineElementTransform(kMarker))
                TransformExtension::Default(marker, Ref<engine::Transform>(&transform()), false);
            Ext::SetVisiable(*table, kBeaten, false);
            Ext::SetVisiable(*table, kMarker, true);
            break;
        default:
            Ext::SetVisiable(*table, kBeaten, false);
            break;
    }
    // The panel reads this through IsCanFight when it looks for an enemy to choose by itself.
    isCanFight = enemy->get_State() != 0;
    // Entry 1 of the list is the sprite of an earned star and entry 0 that of a missing one. They
    // are numbers, turned to text because SetSpriteName is given a name.
    const std::string lit =
        std::to_string(ConstDict::Instance().GetI32ListValue(kStarSprites, 1, 0));
    const std::string unlit =
        std::to_string(ConstDict::Instance().GetI32ListValue(kStarSprites, 0, 0));
    // The stars sit at keys 10, 11 and 12. With two stars, 10 and 11 are lit and 12 is not.
    for (int32_t i = 0; i < 3; ++i)
        Ext::SetSpriteName(*table, kStar + i, i < enemy->get_Star_nun() ? lit : unlit);
}

// Key 1 is a click on the enemy, which the panel handles as a new choice; key 2 is a click on its
// box.
void FamousGeneralIEnemytem::OnFunction(int32_t keyCode) {
    const auto& enemy = QXThriftData();
    if (!enemy) return;
    if (keyCode == 1) {
        if (Parent) Parent->UpdateGeneral(Ref<FamousGeneralIEnemytem>(this));
    } else if (keyCode == 2) {
        const auto& box = enemy->get_AwardBox();
        if (!box) return;
        // State 0 can only be looked at; for other states the claim names the enemy, its parent
        // and the box.
        if (box->get_State() != 0) {
            RequestFactory::SendFamousGeneralRequest(
                2, enemy->get_General_id(), enemy->get_Parent_general_id(), box->get_Award_id(), 0);
        } else {
            Preview(box);
        }
    }
}

// ---- the detail panel

void FamousGeneralDetailView::SetVisiable(bool visible, const std::function<void()>& onFinish) {
    // Without a table the method ends here and onFinish never runs, so a caller must not count on
    // the callback alone.
    auto table = RefData();
    if (!table) return;
    // The animations end after this method has returned, when the panel may be gone; that is why
    // the callbacks test self before they touch it.
    Ref<FamousGeneralDetailView> self(this);
    if (visible) {
        // An earlier close has left the object inactive, so it is switched on before its animation
        // starts.
        gameObject().SetActive(true);
        Ext::StartAnimation(*table, kOpenAnim, false, true, [self, onFinish] {
            if (!self) return;
            if (auto t = self->RefData()) Ext::ClearAnimation(*t, kOpenAnim);
            if (onFinish) onFinish();
        });
        return;
    }
    auto moved = table->GetEngineElementTransform(kMoved);
    auto home = table->GetEngineElementTransform(kMovedHome);
    if (moved && home) moved->SetParent(home.Get(), false);
    Ext::StartAnimation(*table, kCloseAnim, false, true, [self, onFinish] {
        if (!self) return;
        if (auto t = self->RefData()) Ext::ClearAnimation(*t, kCloseAnim);
        // The card is released before onFinish runs, because OpenInfo gives up while detailView is
        // set. The pointer is copied to a local first, as the card's own detailView is cleared
        // through it.
        auto card = self->Parent;
        if (card) {
            card->SetButtonVisiable(true);
            card->detailView = {};
        }
        // onFinish comes after this since the callers that close a panel use it to lay the grid
        // out again, and the panel must be off by then.
        self->gameObject().SetActive(false);
        if (onFinish) onFinish();
    });
}

// Runs again for each record the card passes on while the panel is open, so an answer to a fight
// refreshes the strip and chooses an enemy anew.
void FamousGeneralDetailView::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& record = QXThriftData();
    if (!table || !record) return;
    // A record without a list leaves this empty, so the strip is updated to no enemies rather than
    // keeping the old ones.
    std::vector<EnemyPtr> enemies;
    if (record->get_ChildFamousGeneralList()) enemies = *record->get_ChildFamousGeneralList();
    Ref<FamousGeneralDetailView> self(this);
    QXRefList::UpdateListRef<FamousGeneralIEnemytem, EnemyPtr>(
        *table, kEnemies, kEnemyTemplate, items, enemies,
        [self](const Ref<FamousGeneralIEnemytem>& item, const EnemyPtr& enemy) {
            // Parent goes first, so that an item which already shows its record can report a click
            // to the panel.
            item->Parent = self;
            item->SetQXThriftData(enemy);
        },
        nullptr, nullptr, true);
    Ext::SetText(
        *table, kTitle,
        TryFormat(ConstText(kTitleFormat), record->get_General_name().value_or(std::string())));
    Ref<FamousGeneralIEnemytem> chosen;
    // The two lengths may differ, so only places that have both an item and an enemy are searched.
    const size_t shown = std::min(items.size(), enemies.size());
    // An enemy asked for by id comes first, and an id of 0 means that none was asked for. The loop
    // counts down and stops at the first hit, so the later of two equal ids wins.
    for (size_t i = shown; i-- > 0 && !chosen;)
        if (gotoFunctionId != 0 && items[i] && items[i]->QXThriftData() &&
            items[i]->QXThriftData()->get_General_id() == gotoFunctionId)
            chosen = items[i];
    // Otherwise the furthest enemy that can be fought is taken: states 2, 2, 1, 0 choose the
    // third. If the id above was not found, this search still runs.
    for (size_t i = shown; i-- > 0 && !chosen;)
        if (items[i] && items[i]->IsCanFight()) chosen = items[i];
    // When no enemy qualifies, the panel keeps the details it showed before.
    if (chosen) UpdateGeneral(chosen);
}

void FamousGeneralDetailView::UpdateGeneral(const Ref<FamousGeneralIEnemytem>& enemy) {
    auto table = RefData();
    if (!table || !enemy || !enemy->QXThriftData()) return;
    // Set before the pointer is placed, because the delayed placement below compares its enemy
    // with this one.
    current = enemy;
    const auto& e = enemy->QXThriftData();
    Ext::SetText(*table, kSoldiers, e->get_Not_soldiers_type().value_or(std::string()));
    Ext::SetText(*table, kClan, e->get_Not_clan().value_or(std::string()));
    // The same limit of three stars as in FamousEnemyAction: the food cost is shown only for an
    // enemy that can be swept.
    const bool sweep = e->get_Star_nun() > 2;
    Ext::SetVisiable(*table, kFood, sweep);
    if (sweep) Ext::SetText(*table, kFood, Utils::GetValString(e->get_Need_food(), kFoodLimit));
    if (e->get_DropResource()) {
        // A copy of the shared pointer, so the drop list stays alive until the grid has loaded
        // even if the enemy gets another record.
        const auto drops = e->get_DropResource();
        // The grid is loaded on first use and kept; later choices only rebuild its contents.
        if (awards_) {
            awards_->Build(drops);
        } else if (auto mount = table->GetEngineElementTransform(kAwards)) {
            Ref<FamousGeneralDetailView> self(this);
            Utils::LoadAwards(mount, loading_, [self, drops](const Ref<ResourceTemplateContrl>& g) {
                if (!self || !g) return;
                self->awards_ = g;
                // The callback is attached before Build so that the cells of this first build are
                // raised as well.
                g->AttachCallBack(ResourceTemplateContrl::OnAttach(RaiseCells));
                g->Build(drops);
            });
        }
    }
    const auto look = FamousEnemyButton(*e);
    setButtonState(look.state, look.enabled);
    // The pointer follows the chosen enemy along the strip, now and again once the strip has
    // been laid out (a panel just shown places its enemies a frame later).
    PlacePointer(enemy);
    Ref<FamousGeneralDetailView> self(this);
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self, enemy] {
                                                   // If another enemy was chosen during that frame, it
                                                   // has its own wait, and this one must not pull the
                                                   // pointer back.
                                                   if (self && self->current == enemy)
                                                       self->PlacePointer(enemy);
                                               }),
                          1, FramePoint::EndOfFrame, this);
}

void FamousGeneralDetailView::PlacePointer(const Ref<FamousGeneralIEnemytem>& enemy) {
    auto table = RefData();
    auto pointer = table ? table->GetEngineElementTransform(kPointer) : Ref<engine::Transform>{};
    auto etable = enemy ? enemy->RefData() : Ref<IQXRefData>{};
    auto box = etable ? etable->GetEngineElementTransform(FamousGeneralIEnemytem::kBoxGroup)
                      : Ref<engine::Transform>{};
    if (!pointer || !box) return;
    // In the panel's own space: the panel may still be growing from its open animation.
    auto parent = pointer->parent();
    // The box position is turned into the space of the pointer's parent, because it is written to
    // a local position below. With no parent the world position serves as it is.
    const auto at = parent ? parent->InverseTransformPoint(box->position()) : box->position();
    auto p = pointer->localPosition();
    // Only x follows the enemy. For a box at (140, -20, 0) and a pointer at (0, 35, 0) the result
    // is (140, 35, 0).
    pointer->set_localPosition({at.x, p.y, p.z});
}

// A disabled button still gets its text and sprite from the maps; only the trigger state differs.
void FamousGeneralDetailView::setButtonState(int32_t state, bool enabled) {
    if (auto table = RefData())
        StyleButton(*table, kAction, state,
                    enabled ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void FamousGeneralDetailView::OnFunction() {
    if (!current || !current->QXThriftData()) return;
    // Holds the record itself, so a new choice or a new record during the calls below cannot take
    // it away.
    const auto e = current->QXThriftData();
    // The ids are copied out because the callbacks below run later, when current may be a
    // different enemy.
    const int32_t id = e->get_General_id(), parent = e->get_Parent_general_id();
    switch (FamousEnemyAction(*e, times)) {
        case FamousAction::None:
            return;
        case FamousAction::Formation: {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            // No request goes out here. It is sent from onSend, once the formation panel calls it.
            FormationPanelSetup setup;
            setup.embattleType = kFamousFight;
            setup.conditionText = e->get_Prohibit_json().value_or(std::string());
            setup.onSend = [id, parent] {
                RequestFactory::SendFamousGeneralRequest(kFightKind, id, parent, 0, 0);
            };
            opener->Open(std::move(setup));
            return;
        }
        case FamousAction::Fight:
            // Reached with three stars and no sweeps left: the fight starts at once, without the
            // formation panel.
            RequestFactory::SendFamousGeneralRequest(kFightKind, id, parent, 0, 0);
            return;
        case FamousAction::Sweep: {
            // The sweep screen is fed a dungeon clear record, so the enemy is fitted into that
            // shape: its own id as the dungeon general and its parent's id as the map.
            auto clear = std::make_shared<msg::QX8_DungeonGeneralClearResponse>();
            clear->set_Dungeon_general_id(id);
            clear->set_Dungeon_id(dungeonId);
            clear->set_Dungeon_map_id(parent);
            clear->set_Food(e->get_Need_food());
            clear->set_OutputList(e->get_DropResource());
            // A copy for the callback, which runs after the screen has loaded, when times may have
            // changed.
            const int32_t bound = times;
            SceneMgr::Instance().LoadAsync(
                kSweepScreen,
                [clear, bound, id, parent](const SceneMgr::Viewer& viewer) {
                    // The viewer arrives as a general type; if it is not the expected screen,
                    // nothing is set up.
                    auto* chooser = dynamic_cast<SuppressSendTip*>(viewer.Get());
                    if (!chooser) return;
                    chooser->SetMaxCount(bound);
                    // The limit and the send callback are in place before the screen gets its
                    // record. The chosen number travels as the last argument, where a plain fight
                    // sends 0.
                    chooser->OnSend = [id, parent](int32_t count) {
                        RequestFactory::SendFamousGeneralRequest(kSweepKind, id, parent, 0, count);
                    };
                    chooser->SetQXThriftData(clear);
                },
                false, false);
            return;
        }
    }
}

// ---- a card

bool FamousGeneralItem::AllDone() const {
    const auto& record = QXThriftData();
    // The stars are those counted by the last _OnInit and stay 0 on a card that was never open, so
    // such a card is never done.
    if (!record || stars < kMaxStars) return false;
    // Fifteen stars are not enough while a box is below state 2: boxes at 2 and 2 make the card
    // done, 2 and 1 do not. Without a list the stars alone decide.
    if (record->get_AwardBoxList())
        for (const auto& box : *record->get_AwardBoxList())
            if (box && box->get_State() < 2) return false;
    return true;
}

void FamousGeneralItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    auto table = RefData();
    const auto& record = QXThriftData();
    if (!table || !record) return;
    const int32_t level = PlayerLevel();
    // Both are needed: the player's level is checked here, while the condition about the card
    // before comes as a flag from the server.
    isOpen = level >= record->get_RequiredLevel() && record->get_IsOpen();
    Ext::SetText(*table, kName, record->get_General_name().value_or(std::string()));
    const bool grey = !isOpen;
    Ref<FamousGeneralItem> self(this);
    // The greying waits in the callback because it has to act on the portrait once that has been
    // set.
    Ext::SetTexture(
        *table, kPortrait, record->get_Image_id(), QXLResType::TextureRoleHalfImage,
        [self, grey] {
            if (self && grey)
                if (auto t = self->RefData()) Ext::SetTextureGray(*t, kPortrait, true);
        },
        kImagePriority);
    if (isOpen) {
        // The count is 64 bits wide and is capped before it is narrowed, so a huge value cannot
        // turn negative.
        stars = static_cast<int32_t>(
            std::min<int64_t>(protocol::FamousGeneralStars(*record), INT32_MAX));
        if (AllDone()) {
            Ext::SetVisiable(*table, kButton, false);
            Ext::SetVisiable(*table, kStars, false);
            Ext::SetVisiable(*table, kDone, true);
        } else {
            Ext::SetVisiable(*table, kDone, false);
            Ext::SetVisiable(*table, kStars, true);
            // AwardBoxListDrawingHisAward reads this bar back to tell whether the card is full, so
            // it has to be set before that call at the end.
            Ext::SetSliderValue(*table, kStars, Ext::Ratio(stars, kMaxStars));
            setButtonState(stars > 0 ? 2 : 1);
            // Uses the remembered wish instead of true; otherwise a refresh would bring the button
            // back while the panel is open.
            Ext::SetVisiable(*table, kButton, _buttonVisiable);
        }
        std::vector<BoxPtr> boxes;
        // One box below state 2 is enough to show the whole list, with the claimed ones in it: 2,
        // 1, 0 shows three boxes, 2, 2, 2 hides the group.
        bool waiting = false;
        if (record->get_AwardBoxList()) {
            boxes = *record->get_AwardBoxList();
            for (const auto& box : boxes)
                if (box && box->get_State() < 2) waiting = true;
        }
        Ext::SetVisiable(*table, kBoxes, waiting);
        if (waiting) {
            const int32_t parent = record->get_General_id();
            QXRefList::UpdateListRef<FamousGeneralAwardBoxItem, BoxPtr>(
                *table, kBoxes, kBoxTemplate, awards, boxes,
                [parent](const Ref<FamousGeneralAwardBoxItem>& item, const BoxPtr& box) {
                    item->generalId = 0;
                    item->parentGeneralId = parent;
                    item->SetQXThriftData(box);
                },
                nullptr, nullptr, true);
        }
        Ext::SetVisiable(*table, kLock, false);
    } else {
        // Needs Parent and Index, so the view has to set both before it hands over the record.
        const auto previous = Parent ? Parent->GetPreposeItem(Index) : Ref<FamousGeneralItem>{};
        const FamousPtr prev = previous ? previous->QXThriftData() : nullptr;
        const int32_t format = FamousLockFormat(level, *record, prev);
        // The level text takes a number, the other two take the name of the card before, or an
        // empty name if there is none. A result of 0 cannot come up here, since isOpen makes the
        // same two tests; 20808 stands in for it all the same.
        if (format == 20802)
            Ext::SetText(*table, kLock, TryFormat(ConstText(format), record->get_RequiredLevel()));
        else
            Ext::SetText(
                *table, kLock,
                TryFormat(ConstText(format == 0 ? 20808 : format),
                          prev ? prev->get_General_name().value_or(std::string()) : std::string()));
        Ext::SetText(*table, kDesc, record->get_General_desc().value_or(std::string()));
        Ext::SetVisiable(*table, kLock, true);
        // The same card may have been open in an earlier record, so all that an open card shows is
        // hidden again.
        for (int32_t id : {kButton, kStars, kBoxes, kDone}) Ext::SetVisiable(*table, id, false);
    }
    // An open panel holds its own record and would go on showing the old one without this.
    if (detailView) detailView->SetQXThriftData(record);
    AwardBoxListDrawingHisAward();
}

void FamousGeneralItem::setButtonState(int32_t state) {
    if (auto table = RefData()) StyleButton(*table, kButton, state, QXUITriggerState::Normal);
}

void FamousGeneralItem::SetButtonVisiable(bool visible) {
    // Stored before the table is checked, so that a card which cannot be drawn yet still applies
    // it in its next _OnInit.
    _buttonVisiable = visible;
    auto table = RefData();
    if (!table) return;
    // A finished card has no button, so closing its panel must not bring it back.
    if (AllDone()) {
        Ext::SetVisiable(*table, kButton, false);
        return;
    }
    Ext::StartAnimation(*table, visible ? kShowButton : kHideButton, false, true);
    Ext::SetVisiable(*table, kButton, visible);
}

// Key 1 opens and closes the panel in turn, key 2 only opens it. A locked card ignores both.
void FamousGeneralItem::OnFunction(int32_t keyCode) {
    if (!isOpen || !Parent) return;
    Ref<FamousGeneralItem> self(this);
    if (keyCode == 2) {
        if (!detailView) Parent->OpenDetailView(self);
    } else if (keyCode == 1) {
        if (detailView)
            Parent->HideDetailView(self);
        else
            Parent->OpenDetailView(self);
    }
}

void FamousGeneralItem::OpenInfo(int32_t times, int32_t dungeonId, int32_t gotoFunctionId) {
    // Comes before the test for an open panel, so the button is hidden on every call.
    SetButtonVisiable(false);
    if (detailView) return;
    auto table = RefData();
    auto panel = table ? table->GetEngineElementTransform(kDetail) : Ref<engine::Transform>{};
    auto view = panel ? panel->gameObject().GetComponent<FamousGeneralDetailView>()
                      : Ref<FamousGeneralDetailView>{};
    if (!view) return;
    TransformExtension::Default(panel, Ref<engine::Transform>(&transform()), true);
    // The card's link and the panel's fields are filled before the record is handed over, because
    // the panel's _OnInit reads gotoFunctionId to choose an enemy and later clicks use times and
    // dungeonId.
    detailView = view;
    view->Parent = Ref<FamousGeneralItem>(this);
    view->times = times;
    view->dungeonId = dungeonId;
    view->gotoFunctionId = gotoFunctionId;
    view->SetVisiable(true, nullptr);
    // The record comes last, once SetVisiable has switched the panel on.
    view->SetQXThriftData(QXThriftData());
}

void FamousGeneralItem::AwardBoxListDrawingHisAward() {
    const auto& record = QXThriftData();
    if (!record || !record->get_ChildFamousGeneralList() || !detailView) return;
    // Closes the panel by itself when nothing is left to collect. One enemy box below state 2
    // keeps it open; enemies without a box do not count.
    for (const auto& enemy : *record->get_ChildFamousGeneralList())
        if (enemy && enemy->get_AwardBox() && enemy->get_AwardBox()->get_State() < 2) return;
    detailView->gameObject().SetActive(true);
    auto table = RefData();
    // The bar is a float, so it is compared with a small tolerance. One star short of fifteen is
    // about 0.933, far outside it.
    if (!table || std::fabs(Ext::GetSliderValue(*table, kStars) - 1.0f) > 1e-4f) return;
    auto parent = Parent;
    detailView->SetVisiable(false, [parent] {
        if (parent) parent->Reposition();
    });
}

// ---- the screen

void FamousGeneralView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    // The cards are built only when the answer comes in through _OnInit.
    RequestFactory::SendFamousGeneralRequest(kWholeLadder, 0, 0, 0, 0);
}

void FamousGeneralView::Reposition() {
    if (auto table = RefData()) QXRefLayout::RepositionAll(*table, kGrid, false, false);
}

void FamousGeneralView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // A reply may carry just some of the fields, and those not set keep their last value. The
    // maximum is read before the times because the text below uses both.
    if (r->__isset.max_times) maxTimes = r->get_Max_times();
    if (r->__isset.times) {
        times = r->get_Times();
        Ext::SetText(*table, kTimes, TryFormat(ConstText(kTimesFormat), times, maxTimes));
        // The panel works with its own copy of times, which decides between sweep and fight, so it
        // has to follow.
        if (current && current->detailView) current->detailView->times = times;
    }
    if (r->__isset.dungeon_id) dungeonId = r->get_Dungeon_id();
    if (r->__isset.famousGeneralList && r->get_FamousGeneralList()) {
        const auto& list = *r->get_FamousGeneralList();
        // Only the first whole ladder is loaded in stages. A later one, or a list sent with
        // another request type, updates the cards in one go.
        if (r->get_ReqType() != kWholeLadder || _isInit) {
            // A stage still waiting would add its cards behind the full list, so it is cancelled
            // first.
            if (staged_) staged_->Dispose();
            Ref<FamousGeneralView> self(this);
            QXRefList::UpdateListRef<FamousGeneralItem, FamousPtr>(
                *table, kGrid, kCardTemplate, items, list,
                [self, index = 0](const Ref<FamousGeneralItem>& item,
                                  const FamousPtr& card) mutable {
                    // Parent and Index go in before the record, because a locked card looks up the
                    // one before it while it paints. The counter relies on the cards being visited
                    // in list order.
                    item->Parent = self;
                    item->Index = index++;
                    item->SetQXThriftData(card);
                },
                nullptr, nullptr, true);
            updateProgress();
        } else {
            // Set when the loading starts, not when it ends, so that a second ladder arriving in
            // between takes the other branch and cancels the rest.
            _isInit = true;
            // LoadStaged removes entries as it goes, so it gets a list of its own and the reply
            // stays whole.
            LoadStaged(std::make_shared<std::vector<FamousPtr>>(list), 0);
        }
    }
    if (r->__isset.famousGeneral && r->get_FamousGeneral()) {
        const auto& changed = r->get_FamousGeneral();
        for (const auto& item : items)
            if (item && item->QXThriftData() &&
                item->QXThriftData()->get_General_id() == changed->get_General_id()) {
                // The card repaints itself and passes the record on to its panel if that is open.
                item->SetQXThriftData(changed);
            }
    }
}

// Builds at most six cards, then waits for the end of a frame before the next batch. Fourteen
// cards come as 6, 6 and 2.
void FamousGeneralView::LoadStaged(const std::shared_ptr<std::vector<FamousPtr>>& list,
                                   int32_t layer) {
    auto table = RefData();
    if (!table) return;
    const size_t take = std::min<size_t>(list->size(), OneceLoadCount);
    auto parent = table->GetEngineElementTransform(kGrid);
    auto templ = table->GetEngineElementSceneObject(kCardTemplate);
    if (!parent || !templ) return;
    for (size_t i = 0; i < take; ++i) {
        auto obj = TransformExtension::InstantiateChild(parent, templ);
        if (!obj) continue;
        obj->SetActive(true);
        auto item = obj->GetComponent<FamousGeneralItem>();
        if (!item) continue;
        item->Parent = Ref<FamousGeneralView>(this);
        // The position in the whole ladder: the third card of layer 1 has i at 2 and gets Index 8.
        item->Index = static_cast<int32_t>(i) + OneceLoadCount * layer;
        items.push_back(item);
        item->SetQXThriftData((*list)[i]);
    }
    // The batch is cut off the front, so each layer starts reading at 0.
    list->erase(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(take));
    Reposition();
    Ref<FamousGeneralView> self(this);
    staged_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                         [self, list, layer] {
                                                             if (!self) return;
                                                             // The test is made after the wait, so even the last
                                                             // batch gets a frame before the view scrolls.
                                                             if (list->empty())
                                                                 self->updateProgress();
                                                             else
                                                                 self->LoadStaged(list, layer + 1);
                                                         }),
                                    1, FramePoint::EndOfFrame, this);
}

// Searches from the end and gives an empty reference when no card has the id, which happens while
// the ladder is still loading.
Ref<FamousGeneralItem> FamousGeneralView::FindCard(int32_t generalId) const {
    for (size_t i = items.size(); i-- > 0;)
        if (items[i] && items[i]->QXThriftData() &&
            items[i]->QXThriftData()->get_General_id() == generalId)
            return items[i];
    return {};
}

// Index 3 gives items[2], and index 0 gives nothing. An index equal to the size is accepted, since
// only the place before it is read.
Ref<FamousGeneralItem> FamousGeneralView::GetPreposeItem(int32_t index) const {
    if (index <= 0 || items.empty() || static_cast<size_t>(index) > items.size()) return {};
    return items[static_cast<size_t>(index - 1)];
}

void FamousGeneralView::updateProgress() {
    if (gotoExtraId != 0) {
        // A requested card replaces the usual scroll, even when it is not found. Its panel opens
        // only if an enemy was asked for too.
        if (auto card = FindCard(gotoExtraId)) MoveTo(card, gotoFunctionId != 0);
        return;
    }
    // Finds the furthest open card and scrolls to the one before it: with cards 0 to 4 open the
    // target is card 3. If card 0 is the only open one, it is the target itself.
    for (size_t i = items.size(); i-- > 0;) {
        if (!items[i] || !items[i]->IsOpen()) continue;
        auto before = GetPreposeItem(items[i]->Index);
        MoveTo(before ? before : items[i], false);
        return;
    }
}

void FamousGeneralView::MoveTo(const Ref<FamousGeneralItem>& item, bool openDetailView) {
    auto table = RefData();
    if (!table || !item) return;
    const float step =
        table->IsThat<engine::Vector3>(kStep) ? table->GetElement<engine::Vector3>(kStep).x : 0.0f;
    // The row moves left, hence the minus: a step of 300 and Index 4 give -1200. Without a step in
    // the table the offset is zero for every card.
    lastOffset_ = -step * static_cast<float>(item->Index);
    Ref<FamousGeneralView> self(this);
    QXRefLayout::MovePanelTo(
        *table, kPanel, engine::Vector3{lastOffset_, 0, 0}, true,
        [self, card = item, openDetailView] {
            if (!self || !card || !openDetailView) return;
            // current changes only when a panel is about to open, so plain scrolling leaves it as
            // it was. It has to be set before OpenInfo, as the view reaches the panel through it.
            self->current = card;
            card->OpenInfo(self->times, self->dungeonId, self->gotoFunctionId);
        },
        !openDetailView, 12);
}

// For the panel's opening animation: its second child comes to the middle of the view.
void FamousGeneralView::OpenMoveEndProcess() {
    auto table = RefData();
    if (!table || !current || !current->detailView) return;
    auto& panel = current->detailView->transform();
    // Child 1 is the second one, so at least two are needed.
    if (panel.childCount() <= 1) return;
    QXRefLayout::MovePanelTo(*table, kPanel, panel.GetChild(1), false, nullptr, true, 6);
}

// For the closing animation: the ladder springs back within its bounds, across only.
void FamousGeneralView::CloseMoveEndProcess() {
    auto table = RefData();
    if (auto sv = table ? table->ProbeEngineElement<widgets::ScrollView>(kPanel)
                        : Ref<widgets::ScrollView>{})
        sv->RestrictWithinBounds(false, true, false);
}

void FamousGeneralView::OpenDetailView(const Ref<FamousGeneralItem>& item) {
    if (!item) return;
    // No panel is open, so there is none to close first.
    if (!current || !current->detailView) {
        MoveTo(item, true);
        return;
    }
    Ref<FamousGeneralView> self(this);
    // Worked out now, before the close. If the open card itself is asked for, its panel closes and
    // the view only scrolls to it.
    const bool other = current != item;
    current->detailView->SetVisiable(false, [self, card = item, other] {
        if (!self) return;
        // MoveTo counts in whole card steps, so the grid has to close the gap of the old panel
        // before the scroll starts.
        self->Reposition();
        self->MoveTo(card, other);
    });
}

// Only the current card's open panel is closed with an animation; in any other case the grid is
// just laid out again.
void FamousGeneralView::HideDetailView(const Ref<FamousGeneralItem>& item) {
    if (item && item == current && item->detailView) {
        Ref<FamousGeneralView> self(this);
        item->detailView->SetVisiable(false, [self] {
            if (self) self->Reposition();
        });
        return;
    }
    Reposition();
}

void FamousGeneralView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewer::HandleGotoExtraEvent(extraId);
    // Kept for updateProgress, because the cards may not be there yet. If the card exists already,
    // the scroll below starts at once.
    gotoExtraId = extraId;
    if (auto card = FindCard(extraId)) MoveTo(card, gotoFunctionId != 0);
}

// Only stored here; MoveTo's callers and OpenInfo read it later, so it has to arrive before the
// scroll to have an effect.
void FamousGeneralView::HandleGotoFunction(int32_t functionId) { gotoFunctionId = functionId; }

// The first step back closes an open panel, and only without one does the screen itself go back.
void FamousGeneralView::OnBack() {
    if (current && current->detailView) {
        HideDetailView(current);
        return;
    }
    QXSceneViewer::OnBack();
}

void FamousGeneralView::OnFunction(int32_t code) {
    // Waits for the first reply, as there is no record before that.
    if (code == kExtraButton && QXThriftData())
        RequestFactory::SendFamousGeneralRequest(kExtraKind, 0, 0, 0, 0);
}

// Ties the classes and their click handlers to the names they are found by. A handler is
// registered together with its class, so the same name, OnFunction, can serve five classes.
void RegisterFamousGeneral() {
    engine::ComponentTypes::RegisterOnce<FamousGeneralView>("FamousGeneralView");
    engine::ComponentTypes::RegisterOnce<FamousGeneralItem>("FamousGeneralItem");
    engine::ComponentTypes::RegisterOnce<FamousGeneralDetailView>("FamousGeneralDetailView");
    engine::ComponentTypes::RegisterOnce<FamousGeneralIEnemytem>("FamousGeneralIEnemytem");
    engine::ComponentTypes::RegisterOnce<FamousGeneralAwardBoxItem>("FamousGeneralAwardBoxItem");
    QXTriggerDelegate::Register<FamousGeneralView>("OpenMoveEndProcess",
                                                   &FamousGeneralView::OpenMoveEndProcess);
    QXTriggerDelegate::Register<FamousGeneralView>("CloseMoveEndProcess",
                                                   &FamousGeneralView::CloseMoveEndProcess);
    QXTriggerDelegate::Register<FamousGeneralView>("OnFunction", &FamousGeneralView::OnFunction);
    QXTriggerDelegate::Register<FamousGeneralView>("OnBack", &FamousGeneralView::OnBack);
    QXTriggerDelegate::Register<FamousGeneralItem>("OnFunction", &FamousGeneralItem::OnFunction);
    QXTriggerDelegate::Register<FamousGeneralDetailView>("OnFunction",
                                                         &FamousGeneralDetailView::OnFunction);
    QXTriggerDelegate::Register<FamousGeneralIEnemytem>("OnFunction",
                                                        &FamousGeneralIEnemytem::OnFunction);
    QXTriggerDelegate::Register<FamousGeneralAwardBoxItem>("OnFunction",
                                                           &FamousGeneralAwardBoxItem::OnFunction);
}

}  // namespace qx::features::campaign
