/*
 * Shows a general's weapons in a fixed set of slots with one shared button that wears everything
 * wearable or, when all slots are worn, asks for the next star. SetGeneral leads to Init, which
 * ties each slot to one weapon of the manager's general item; the slot registers there as a
 * listener and redraws itself on each change. Every redraw and every finished animation of a slot
 * ends in the page's UpdateButtonState, which judges all slots together. A star press keeps a copy
 * of the general, starts the wait and freezes the card before sending, and OnStarReleased reverses
 * this. A reset that arrives in the background is held until the page is in front again.
 */
#include "features/generals/pages/GeneralEquipmentPage.h"

#include <string>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/generals/results/GeneralWeaponInfoView.h"
#include "features/generals/results/GeneralWeaponUpgradeView.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/ResponseParseHelper.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerWeaponResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/WeaponDetailResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralAttribute.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXFActionEvent.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Events.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using WS = GeneralWeaponItemState;
namespace msg = com::tolvo::messages;
// The one key this page's handlers of the reset event carry, so leaving removes only them.
const char kResetKey = 0;

// Picks between the two sets of idle and win motions: category 3 uses the odd set, category 4 the
// even one. No general counts as even.
bool Odd(const GeneralRecordPtr& general) {
    return general && (general->get_Category_id() % 2) != 0;
}
}  // namespace

// ---- the slot

QXGeneralWeaponItem* QX8GeneralInventoryItem::Item() const {
    // The general is held weakly and looked up on each call, so a slot whose general is gone gives
    // null, as does an index out of range. The returned pointer does not keep the weapon alive:
    // use it at once and do not store it.
    auto general = general_.lock();
    if (!general || index_ < 0 || index_ >= QXGeneralItem::WeaponCount) return nullptr;
    return general->Weapons()[static_cast<size_t>(index_)].get();
}

// 0 stands for a slot without a weapon or without data, the same value that cacheState uses for
// nothing drawn yet.
int32_t QX8GeneralInventoryItem::State() const {
    auto* slot = Item();
    return slot && slot->Data() ? static_cast<int32_t>(slot->State()) : 0;
}

// The listener is removed first, because Item can find the weapon only while general_ and index_
// are still set.
void QX8GeneralInventoryItem::leave() {
    if (auto* slot = Item()) slot->Unregist(this);
    general_.reset();
    index_ = -1;
}

// Moves the slot to another weapon: off the old one, then bound, then registered and drawn.
// Callers set Parent and cacheState beforehand, because the draw at the end already uses both.
void QX8GeneralInventoryItem::SetItem(const GeneralItemPtr& general, int32_t index) {
    leave();
    general_ = general;
    index_ = index;
    if (auto* slot = Item()) slot->Regist(this, false);
    _OnInit();
}

void QX8GeneralInventoryItem::UpdateGeneralWeapon(QXGeneralWeaponItem& val, GeneralWeaponItemState,
                                                  int32_t generalId, AttributeValueType) {
    auto* slot = Item();
    // Accepts a change only when it concerns the very weapon object shown here, with matching
    // general and weapon ids. The state passed along is not used; _OnInit reads it from the
    // weapon.
    if (!slot || !slot->Data() || &val != slot) return;
    if (generalId != slot->GeneralId() || val.WeaponId() != slot->WeaponId()) return;
    _OnInit();
}

// Draws the slot in one of three ways: it asks for the item cell if there is none, plays the worn
// animation if the weapon has just been put on, or otherwise redraws the current state.
void QX8GeneralInventoryItem::_OnInit() {
    auto* slot = Item();
    auto table = RefData();
    if (!slot || !slot->Data() || !table) return;
    if (!item6) {
        // While the cell is on its way further draws stop here; the arriving cell draws whatever
        // the slot holds by then.
        if (cellLoading_ || !table->Exist(kCellMount)) return;
        // Set before the request, so that a callback run at once would still leave the flag
        // cleared.
        cellLoading_ = true;
        engine::Ref<QX8GeneralInventoryItem> self(this);
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, kCellMount, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(engine::Ref<ItemData6>)>([self](engine::Ref<ItemData6> cell) {
                if (!self) return;
                self->cellLoading_ = false;
                if (!cell) return;
                self->item6 = cell;
                // Looked up again on arrival, because SetItem may have moved the slot to another
                // weapon during the load.
                auto* slot = self->Item();
                cell->SetMode(ItemData6::Mode::Package);
                cell->AddInvisiable(false, {kCellHiddenPart});
                cell->SetScale(kCellScale);
                if (slot && slot->Data()) cell->SetResponse(slot->Data());
                self->updateState();
                self->makeUpgradeCell();
            }));
        return;
    }
    item6->SetResponse(slot->Data());
    // Only a change seen by this slot counts as just worn. With EnoughNum cached and Wear now, the
    // animation plays; with 0 cached, as after a new binding, a worn weapon is simply drawn as
    // worn.
    if (cacheState != 0 && slot->State() == WS::Wear &&
        cacheState != static_cast<int32_t>(WS::Wear)) {
        // Just worn: the worn animation, then the buttons.
        cacheState = static_cast<int32_t>(WS::Wear);
        item6->SetIsGray(false);
        showState(WS::Wear);
        // The three state animations must not overlap, so the other two end before this one
        // starts.
        Ext::StopAnimation(*table, kUpgradeAnim);
        Ext::StopAnimation(*table, kResetAnim);
        if (table->Exist(kWornAnim)) {
            Ext::SetVisiable(*table, kWornAnim, true);
            engine::Ref<QX8GeneralInventoryItem> self(this);
            Ext::StartAnimation(*table, kWornAnim, false, true, Ext::OnFinish([self] {
                if (self) self->pageButtons();
            }));
        }
        // With the animation under way, this call locks the page's button; the call in the finish
        // callback unlocks it.
        pageButtons();
        return;
    }
    updateState();
}

// The second cell is made without a record. PlayUpgradeAnim gives it one just before showing it,
// and PlayResetAnim hides it again.
void QX8GeneralInventoryItem::makeUpgradeCell() {
    auto table = RefData();
    if (upgradeCell_ || !table || !table->Exist(kUpgradeCell)) return;
    engine::Ref<QX8GeneralInventoryItem> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, kUpgradeCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>([self](engine::Ref<ItemData6> cell) {
            if (!self || !cell) return;
            self->upgradeCell_ = cell;
            cell->SetMode(ItemData6::Mode::Package);
            cell->AddInvisiable(false, {kCellHiddenPart});
            cell->SetScale(kCellScale);
        }));
}

void QX8GeneralInventoryItem::showState(WS state) {
    auto table = RefData();
    if (!table) return;
    auto* slot = Item();
    const auto& detail = slot ? slot->Data() : nullptr;
    // The label and the wear mark are never shown together: LessNum and LimitLevel raise the
    // label, EnoughNum the mark, and a worn weapon neither.
    float label = 0.f, mark = 0.f;
    switch (state) {
        case WS::LessNum:
            label = 1.f;
            if (table->Exist(kStateLabel))
                Ext::SetText(*table, kStateLabel, ConstDict::Instance().Get(kLessText));
            break;
        case WS::EnoughNum:
            mark = 1.f;
            break;
        case WS::LimitLevel:
            label = 1.f;
            if (table->Exist(kStateLabel) && detail)
                Ext::SetTextFormat(*table, kStateLabel, ConstDict::Instance().Get(kLimitText),
                                   detail->get_RequiredLevel());
            break;
        default:
            break;
    }
    if (table->Exist(kStateLabel)) Ext::SetAlpha(*table, kStateLabel, label);
    if (table->Exist(kWearMark)) Ext::SetAlpha(*table, kWearMark, mark);
    if (table->Exist(kClickAnim)) Ext::StopAnimation(*table, kClickAnim, true);
    if (!table->Exist(kBonus)) return;
    // The bonus text is filled in while fully transparent, from the first entry of the attribute
    // map only. With no entries the old text stays, unseen.
    Ext::SetAlpha(*table, kBonus, 0.f);
    const auto& bonus = detail ? detail->get_AttributeMap() : nullptr;
    if (bonus && !bonus->empty()) {
        const auto& [id, value] = *bonus->begin();
        Ext::SetText(*table, kBonus, Utils::GetAttribute(id, value, kBonusTemplate));
    }
}

void QX8GeneralInventoryItem::updateState() {
    auto* slot = Item();
    if (!slot || !slot->Data()) return;
    const WS state = slot->State();
    // Remembered so that the next draw can tell a change to worn from a repeat.
    cacheState = static_cast<int32_t>(state);
    showState(state);
    if (item6) item6->SetIsGray(state != WS::Wear);
    pageButtons();
}

void QX8GeneralInventoryItem::pageButtons() {
    if (Parent) Parent->UpdateButtonState();
}

// The click animation is left out on purpose of this list of three, so pressing a worn slot does
// not lock the page. An element that is switched off does not count as playing.
bool QX8GeneralInventoryItem::IsPlayingAnimation() {
    auto table = RefData();
    if (!table) return false;
    for (int32_t id : {kWornAnim, kUpgradeAnim, kResetAnim}) {
        if (!table->Exist(id)) continue;
        auto go = table->GetEngineElementSceneObject(id);
        if (go && go->activeSelf() && Ext::IsPlayingAnimation(*table, id)) return true;
    }
    return false;
}

void QX8GeneralInventoryItem::OnFunction() {
    auto* slot = Item();
    auto table = RefData();
    if (!slot || !slot->Data() || !table) return;
    switch (slot->State()) {
        case WS::LessNum:
        case WS::LimitLevel: {
            // Both are taken now, because the slot may show another weapon by the time the scene
            // has loaded.
            auto detail = slot->Data();
            auto general = slot->General() ? slot->General()->Data() : nullptr;
            SceneMgr::Instance().LoadAsync(
                kWeaponInfoScene,
                [detail, general](SceneMgr::Viewer viewer) {
                    // The slot's general too: the level requirement and the request need it.
                    if (auto info = viewer.As<GeneralWeaponInfoView>()) {
                        info->SetQXThriftData(detail);
                        if (general) info->SetQXThriftData2(general);
                    } else if (auto bound = viewer.As<QXSceneViewer<msg::WeaponDetailResponse>>()) {
                        bound->SetQXThriftData(detail);
                    }
                },
                false, false);
            return;
        }
        case WS::EnoughNum:
            // While a star is awaited no single item may be worn, in line with the locked page
            // button.
            if (Parent && Parent->AwaitingStar()) return;
            // A wear while any slot of the page animates would redraw under the animation.
            if (Parent ? Parent->anySlotAnimating() : IsPlayingAnimation()) return;
            pageButtons();
            RequestFactory::SendPlayerWeaponRequest(QX8GeneralEquipmentPage::kWearOne,
                                                    slot->GeneralId(), 0, 0, slot->WeaponId(), 0);
            return;
        case WS::Wear: {
            // A second press during the click animation is ignored rather than restarting it.
            if (!table->Exist(kClickAnim) || Ext::IsPlayingAnimation(*table, kClickAnim)) return;
            engine::Ref<QX8GeneralInventoryItem> self(this);
            Ext::StartAnimation(*table, kClickAnim, false, true, Ext::OnFinish([self] {
                if (self) self->pageButtons();
            }));
            return;
        }
        default:
            return;
    }
}

// Waits for the delay, then shows the upgrade cell and plays the upgrade animation. Everything is
// looked up after the wait, since the slot may have changed or gone; if it has gone by then,
// onFinish is not called.
void QX8GeneralInventoryItem::PlayUpgradeAnim(float delay, std::function<void()> onFinish) {
    engine::Ref<QX8GeneralInventoryItem> self(this);
    StartRoutineWaitForSeconds(delay, Action([self, onFinish] {
                                   if (!self) return;
                                   auto table = self->RefData();
                                   if (!table) return;
                                   // The record is read now, not at the time of the call, so the
                                   // cell shows the weapon that the slot holds after the delay.
                                   if (self->upgradeCell_ && self->Item())
                                       self->upgradeCell_->SetResponse(self->Item()->Data());
                                   Ext::StopAnimation(*table, kWornAnim);
                                   Ext::StopAnimation(*table, kResetAnim);
                                   if (table->Exist(kUpgradeCell))
                                       Ext::SetVisiable(*table, kUpgradeCell, true);
                                   auto done = [self, onFinish] {
                                       if (onFinish) onFinish();
                                       if (self) self->pageButtons();
                                   };
                                   // Without the animation element the end is reported at once, so
                                   // a caller waiting on onFinish is not left hanging.
                                   if (!table->Exist(kUpgradeAnim)) {
                                       done();
                                       return;
                                   }
                                   // StopAnim switches this element off, and IsPlayingAnimation
                                   // ignores an element that is off, so it is switched on before
                                   // the start.
                                   Ext::SetVisiable(*table, kUpgradeAnim, true);
                                   Ext::StartAnimation(*table, kUpgradeAnim, false, true,
                                                       Ext::OnFinish(done));
                               }));
}

// The counterpart of PlayUpgradeAnim: the upgrade cell stays visible while the animation runs and
// is hidden when it ends.
void QX8GeneralInventoryItem::PlayResetAnim(float delay, std::function<void()> onFinish) {
    engine::Ref<QX8GeneralInventoryItem> self(this);
    StartRoutineWaitForSeconds(delay, Action([self, onFinish] {
                                   if (!self) return;
                                   auto table = self->RefData();
                                   if (!table) return;
                                   Ext::StopAnimation(*table, kWornAnim);
                                   Ext::StopAnimation(*table, kUpgradeAnim);
                                   auto done = [self, onFinish] {
                                       // If the slot goes away during the animation, onFinish is
                                       // dropped too, whereas the upgrade still calls it.
                                       if (!self) return;
                                       auto t = self->RefData();
                                       if (t && t->Exist(kUpgradeCell))
                                           Ext::SetVisiable(*t, kUpgradeCell, false);
                                       if (onFinish) onFinish();
                                       self->pageButtons();
                                   };
                                   if (!table->Exist(kResetAnim)) {
                                       done();
                                       return;
                                   }
                                   Ext::SetVisiable(*table, kResetAnim, true);
                                   Ext::StartAnimation(*table, kResetAnim, false, true,
                                                       Ext::OnFinish(done));
                               }));
}

// Ends the three state animations, switches their elements off and shows the icon again. Pass
// false when several slots are being stopped and the caller updates the button itself, as the
// page's Init does.
void QX8GeneralInventoryItem::StopAnim(bool updateButtonState) {
    if (auto table = RefData()) {
        for (int32_t id : {kWornAnim, kUpgradeAnim, kResetAnim}) {
            if (!table->Exist(id)) continue;
            Ext::StopAnimation(*table, id, false, true);
            Ext::SetVisiable(*table, id, false);
        }
    }
    ShowIcon();
    if (updateButtonState) pageButtons();
}

void QX8GeneralInventoryItem::ResetState(bool updateButtonState) {
    // Back to nothing drawn, so the next draw of a worn weapon does not play the worn animation.
    cacheState = 0;
    StopAnim(updateButtonState);
}

void QX8GeneralInventoryItem::HideIcon() {
    // Hides only the icon part of the cell; the rest stays visible until ShowIcon, which StopAnim
    // also calls.
    if (item6) item6->SetVisiable(kCellIconPart, false, true);
}

void QX8GeneralInventoryItem::ShowIcon() {
    if (item6) item6->SetVisiable(kCellIconPart, true, true);
}

void QX8GeneralInventoryItem::_OnDestroy() {
    QXRefBehaviour::_OnDestroy();
    // Removes the slot from its weapon's listeners, which would otherwise keep a pointer to a
    // destroyed slot.
    leave();
}

// ---- the mini slot

void QX8GeneralInventoryMiniItem::Redraw() {
    auto* slot = Item();
    auto table = RefData();
    if (!slot || !slot->Data() || !table) return;
    if (table->Exist(kIcon)) Ext::SetSpriteName(*table, kIcon, slot->Data()->get_IconID());
    // Only a worn weapon is in colour, and the mark shows only for one that could be worn now. A
    // state outside the switch leaves the last look in place.
    auto grey = [&](bool isGray, float mark) {
        if (table->Exist(kIcon)) Ext::SetSpriteGray(*table, kIcon, isGray);
        if (table->Exist(kMark)) Ext::SetAlpha(*table, kMark, mark);
    };
    switch (slot->State()) {
        case WS::LessNum:
        case WS::LimitLevel:
            grey(true, 0.f);
            break;
        case WS::EnoughNum:
            grey(true, 1.f);
            break;
        case WS::Wear:
            grey(false, 0.f);
            break;
        default:
            break;
    }
}

// ---- the page

void QX8GeneralEquipmentPage::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Awake may run again without the reset handler being registered twice.
    if (!handlers_.empty()) return;
    GameEventHandler h(
        Token(),
        [this](const InputPtr&) -> OutPtr {
            ResetGeneralEquip();
            return nullptr;
        },
        static_cast<const void*>(&kResetKey));
    GameEventManager::Instance().Register(GameEventConst::General_ResetEquip, h, true);
    handlers_.emplace_back(GameEventConst::General_ResetEquip, h);
}

void QX8GeneralEquipmentPage::_OnDestroy() {
    // Only this page's handler: the other pages listen to the reset too.
    for (auto& [id, h] : handlers_) GameEventManager::Instance().UnRegister(id, h);
    handlers_.clear();
    // The star wait ends with the page, while the members it works on still exist.
    releaseStar();
    QXRefBehaviour::_OnDestroy();
}

// Slots are numbered upwards from kFirstSlot. The result is empty when the table or the element is
// missing, and the loops over the slots pass over such a gap.
engine::Ref<QX8GeneralInventoryItem> QX8GeneralEquipmentPage::Slot(int32_t i) {
    auto table = RefData();
    return table ? table->ProbeEngineElement<QX8GeneralInventoryItem>(kFirstSlot + i)
                 : engine::Ref<QX8GeneralInventoryItem>();
}

void QX8GeneralEquipmentPage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    // The same general again changes nothing here, not even the stored record; the slots learn of
    // weapon changes through their own registration.
    if (General && General->get_General_id() == general->get_General_id()) return;
    // Another general: the card no longer waits for the old one's star.
    releaseStar();
    General = general;
    Init();
}

// Binds the whole page to General. The entry animation is reset first and started last, so it runs
// over a page that is already filled.
void QX8GeneralEquipmentPage::Init() {
    auto table = RefData();
    if (!table || !General) return;
    if (table->Exist(kEntryAnim)) Ext::ResetAnimation(*table, kEntryAnim);
    auto& mirror = GeneralMgr::Instance();
    // Stays empty when the manager has no item with this id; then every slot has its collider
    // switched off and none is bound.
    GeneralItemPtr item;
    for (auto& it : mirror.GetGeneralItems(General->get_GeneralType()))
        if (it && it->GeneralId() == General->get_General_id()) item = it;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        auto slot = Slot(i);
        if (!slot) continue;
        // A slot the general has no weapon for shows an empty frame: nothing to press there.
        const QXGeneralWeaponItem* weapon =
            item ? item->Weapons()[static_cast<size_t>(i)].get() : nullptr;
        // Comes before the skip below, so a slot left over from the previous general is closed to
        // presses too.
        if (auto collider = slot->gameObject().GetComponent<widgets::BoxCollider>())
            collider->set_enabled(weapon && weapon->Data());
        if (!weapon) continue;
        // The parent is set and the old state cleared before SetItem, which draws at once: the
        // draw reports to the page, and a cleared state keeps an already worn weapon from playing
        // the worn animation.
        slot->Parent = engine::Ref<QX8GeneralEquipmentPage>(this);
        slot->cacheState = 0;
        slot->StopAnim(false);
        slot->SetItem(item, i);
    }
    const int32_t category = General->get_Category_id();
    if (table->Exist(kCategory))
        Ext::SetSpriteName(*table, kCategory,
                           ConstDict::Instance().GetI32DictValue(kCategorySprites, category, 0));
    if (table->Exist(kPotential))
        Ext::SetTextFormat(*table, kPotential, ConstDict::Instance().Get(kPotentialText),
                           GeneralMgr::GetAttributeI32(
                               *General, static_cast<int32_t>(GeneralAttribute::potential)));
    // Slots update the button while the loop is still binding the others, so the final answer is
    // taken once more here.
    UpdateButtonState();
    if (auto model = table->ProbeEngineElement<QXGeneralRoleCreator>(kModel)) {
        // The idle motion is chosen before the record is given to the model.
        model->animationId = Odd(General) ? kIdleOdd : kIdleEven;
        model->SetQXThriftData(General);
    }
    if (table->Exist(kEntryAnim)) Ext::StartAnimation(*table, kEntryAnim);
}

bool QX8GeneralEquipmentPage::anySlotAnimating() {
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (auto slot = Slot(i); slot && slot->IsPlayingAnimation()) return true;
    return false;
}

// Judges all slots together. Wear, Wear, EnoughNum give the wear text with the button enabled;
// Wear, Wear, LessNum give the same text disabled; all worn gives the star text. Any animation or
// an awaited star disables the button in each case.
void QX8GeneralEquipmentPage::UpdateButtonState() {
    auto table = RefData();
    if (!table) return;
    allWear = true;
    bool wearable = false;
    bool animating = false;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        auto slot = Slot(i);
        if (!slot) continue;
        // A slot without a weapon reports 0 and so keeps the star from being offered, while a
        // missing slot element is passed over.
        if (slot->State() != static_cast<int32_t>(WS::Wear)) allWear = false;
        if (slot->IsPlayingAnimation()) animating = true;
        if (slot->State() == static_cast<int32_t>(WS::EnoughNum)) wearable = true;
    }
    // Checked after the loop, so allWear, which OnFunction reads, is up to date even on a page
    // without the button.
    if (!table->Exist(kButton)) return;
    auto& texts = ConstDict::Instance();
    // While the star answer is out the button stays locked.
    animating = animating || AwaitingStar();
    if (allWear)
        Ext::SetEventTrigger(
            *table, kButton,
            animating ? QXUITriggerState::ShowButDisable : QXUITriggerState::EnableAndHightLight,
            texts.Get(kStarText), kStarSkin, 0);
    else
        Ext::SetEventTrigger(
            *table, kButton,
            wearable && !animating ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable,
            texts.Get(kWearText), kWearSkin, 0);
}

// Holds only until the next UpdateButtonState, which sets the button afresh.
void QX8GeneralEquipmentPage::LockButton() {
    if (auto table = RefData(); table && table->Exist(kButton))
        Ext::SetButtonState(*table, kButton, QXUITriggerState::ShowButDisable);
}

void QX8GeneralEquipmentPage::OnFunction() {
    // The conditions that disable the button are tested here as well, so a press that still gets
    // through does nothing.
    if (!General || anySlotAnimating() || AwaitingStar()) return;
    LockButton();
    const int32_t id = General->get_General_id();
    // Uses the result of the last UpdateButtonState instead of asking the slots again.
    if (allWear) {
        // A deep copy of the general as it stands before the star; later changes to the live
        // record do not reach it.
        GeneralWeaponUpgradeView::OldGeneral =
            std::make_shared<msg::QX8_GeneralResponse>(Utils::DeepCopyByBin(*General));
        // Both the wait and the freeze are in place before the request leaves, so an answer always
        // finds them set.
        awaitStar(true);
        GameEventManager::Instance().Dispatch(
            GameEventConst::General_Frozen,
            std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{1}}));
        RequestFactory::SendPlayerWeaponRequest(kStarUp, id, 0, 0, 0, 0);
    } else {
        // Wearing starts no wait: the button comes back when a slot redraws and updates it.
        RequestFactory::SendPlayerWeaponRequest(kWearAll, id, 0, 0, 0, 0);
    }
    // The model celebrates on the press itself, without waiting for the server's answer.
    playWin();
}

void QX8GeneralEquipmentPage::playWin() {
    auto table = RefData();
    auto model = table ? table->ProbeEngineElement<QXGeneralRoleCreator>(kModel) : nullptr;
    if (!model) return;
    const bool odd = Odd(General);
    const int32_t win = odd ? kWinOdd : kWinEven;
    const int32_t idle = odd ? kIdleOdd : kIdleEven;
    // The two motion ids are captured by value, so the action still matches this general if the
    // page has moved on when it runs.
    model->DoAction([win, idle](IQXFAIRole& role) {
        // When the win motion stops, this event sends the model back to its idle motion; without
        // it nothing here would start the idle again.
        auto event = QXFActionEvent::Create();
        QXFActionEventExtension::AddStopMotionEvent(
            event, [idle](engine::Ref<IQXFAIRole> host, const QXFActionArgs&) {
                if (host) host->PlayMotionId(idle, nullptr, true, 1.f, false);
            });
        role.PlayMotionId(win, event, false, 1.f, true);
    });
}

// Drops the copy, lifts the freeze and works the button out again, in the reverse sense of the
// star branch of OnFunction.
void QX8GeneralEquipmentPage::OnStarReleased() {
    GeneralWeaponUpgradeView::OldGeneral = nullptr;
    GameEventManager::Instance().Dispatch(
        GameEventConst::General_Frozen,
        std::make_shared<InputEventParam>(std::vector<std::any>{int32_t{0}}));
    UpdateButtonState();
}

// The star is no longer waited for once the page is covered; a reset that comes from here on is
// kept for OnForceground.
void QX8GeneralEquipmentPage::OnBackground() {
    __isOnBackground = true;
    releaseStar();
}

// Plays one animation across the slots, each starting kSlotStagger after the one before: 0, then
// one step, then two. The button is locked first, and the slots update it as they finish.
void QX8GeneralEquipmentPage::staggered(bool upgrade, std::function<void()> onLastFinish) {
    LockButton();
    float delay = 0.f;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        auto slot = Slot(i);
        if (!slot) continue;
        // Only the slot with the last index, which also starts last, carries the callback, so it
        // runs once and not once per slot.
        const bool last = i == kSlotCount - 1;
        auto finish = last ? onLastFinish : std::function<void()>();
        if (upgrade)
            slot->PlayUpgradeAnim(delay, finish);
        else
            slot->PlayResetAnim(delay, finish);
        delay += kSlotStagger;
    }
}

void QX8GeneralEquipmentPage::PlayUpgradeAnim(std::function<void()> onFinish) {
    staggered(true, std::move(onFinish));
}

void QX8GeneralEquipmentPage::ResetGeneralEquip() {
    // A page that is not active drops the reset altogether, and only a covered one remembers it.
    // The memory is a single flag, so several resets in the background play as one.
    if (!gameObject().activeInHierarchy()) return;
    if (__isOnBackground) {
        resetWaiting_ = true;
        return;
    }
    resetWaiting_ = false;
    staggered(false, nullptr);
}

void QX8GeneralEquipmentPage::OnForceground() {
    // Cleared before the call below, which would otherwise put the reset off once more.
    __isOnBackground = false;
    if (resetWaiting_) ResetGeneralEquip();
}

void RegisterEquipmentPage() {
    engine::ComponentTypes::RegisterOnce<QX8GeneralEquipmentPage>("QX8GeneralEquipmentPage");
    engine::ComponentTypes::RegisterOnce<QX8GeneralInventoryItem>("QX8GeneralInventoryItem");
    // The mini slot registers its type only; press handlers are registered for the page and the
    // full slot.
    engine::ComponentTypes::RegisterOnce<QX8GeneralInventoryMiniItem>(
        "QX8GeneralInventoryMiniItem");
    QXTriggerDelegate::Register<QX8GeneralEquipmentPage>("OnFunction",
                                                         &QX8GeneralEquipmentPage::OnFunction);
    QXTriggerDelegate::Register<QX8GeneralInventoryItem>("OnFunction",
                                                         &QX8GeneralInventoryItem::OnFunction);
}

}  // namespace qx::features::generals
