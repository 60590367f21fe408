/*
 * Draws a child's cultivation state and turns clicks into requests, hints or screens. Init stores
 * the child and its info, fills the gains, progress and cost bar, and calls UpdateData for the
 * ability slots, which can also be called alone when just the child's skills are to be redrawn.
 * Which of the two send buttons shows depends on whether the info carries a state; whether it is
 * enabled is settled later, by the cost bar's check callback. OnFunction sends without touching
 * the display, so the panel changes when Init or UpdateData next runs.
 */
#include "features/heirs/children/CultivatePanel.h"

#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "network/GameEventConst.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// A type the dictionary does not know gives empty text rather than an error.
std::string SlotTypeName(int32_t type) {
    const auto* s = ConstDict::Instance().GetStringDictValue(ChildSkillItem::kTypeNames, type);
    return s ? *s : std::string();
}
}  // namespace

// The skill id is tested first and outweighs activation: id 7 with IsActivation false is Filled,
// id 0 with it true is Open, and id 0 with it false is Locked.
SlotState StateOfSlot(const hmsg::QX8_GeneralSkillResponse& slot) {
    if (slot.get_Skill_id() != 0) return SlotState::Filled;
    return slot.get_IsActivation() ? SlotState::Open : SlotState::Locked;
}

// ---- slot

void ChildSkillItem::Init(const SkillRecord& slot) {
    // Stored before the checks, so a null record also replaces the old one, and clicks and tweens
    // then do nothing.
    Resp = slot;
    auto t = RefData();
    if (!t || !slot) return;
    const SlotState state = StateOfSlot(*slot);
    Ext::SetVisiable(*t, kIcon, state == SlotState::Filled);
    Ext::SetVisiable(*t, kOpenMark, state == SlotState::Open);
    Ext::SetVisiable(*t, kLock, state == SlotState::Locked);
    // The type name is hidden on locked slots with a nonzero type; a locked slot of type 0 still
    // shows it.
    Ext::SetVisiable(*t, kTypeName, state != SlotState::Locked || slot->get_Skill_type() == 0);
    if (state == SlotState::Filled) Ext::SetTexture(*t, kIcon, slot->get_Skill_icon());
    Ext::SetText(*t, kTypeName, SlotTypeName(slot->get_Skill_type()));
    Ext::SetText(*t, kOpenTips, slot->get_SkillOpenTips().value_or(""));
}

// An activated slot, open or filled, goes to the listener if there is one. A locked slot shows a
// hint with its required level. A slot that has a skill but is not activated falls between the two
// and ignores the click.
void ChildSkillItem::OnFunction(int32_t code) {
    (void)code;
    if (!Resp) return;
    if (Resp->get_IsActivation()) {
        if (OnClickSkillItem) InvokeGuarded(OnClickSkillItem, Ref<ChildSkillItem>(this));
        return;
    }
    if (StateOfSlot(*Resp) != SlotState::Locked) return;
    DialogMgr::Instance().AddHint(
        qx::Format(ConstDict::Instance().Get(kLockedHint), Resp->get_RequiredLevel()), 0, 0, true,
        2, 0);
}

// Open and locked slots do not show the icon, so the tween is left to filled ones.
void ChildSkillItem::PlayTween() {
    if (!Resp || StateOfSlot(*Resp) != SlotState::Filled) return;
    auto t = RefData();
    if (t) Ext::StartTween(*t, kScaleTween, true, true);
}

// ---- cultivation panel

void ChildCultivatePanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    GameEventManager::Instance().Register(GameEventConst::GENERAL_SKILL_CHANGE,
                                          SkillChangeHandler());
}

void ChildCultivatePanel::_OnDestroy() {
    // Unregisters before the base class tears down, the reverse of the order in _OnAwake.
    GameEventManager::Instance().UnRegister(GameEventConst::GENERAL_SKILL_CHANGE,
                                            SkillChangeHandler());
    QXRefBehaviour::_OnDestroy();
}

// Both registration and removal build their handler here, so the two describe the same method,
// object and token. Change the binding in one place only, or the removal may no longer match.
GameEventHandler ChildCultivatePanel::SkillChangeHandler() {
    return GameEventHandler::Bind<&ChildCultivatePanel::GeneralSkillChange>(this, Token());
}

// Notes which slots changed but plays nothing yet: the widgets still show the old skills, and
// UpdateData plays the tweens once it has rebuilt them. Parameter 0 is the general's id, and
// events for another general are dropped. Parameter 1 is the list of slot positions; without a
// usable one, an earlier noted list stays.
OutPtr ChildCultivatePanel::GeneralSkillChange(const InputPtr& in) {
    if (!in || !current_) return nullptr;
    const auto general = in->IntegerAt(0);
    if (!general || *general != current_->get_General_id()) return nullptr;
    if (in->param.size() > 1) {
        // The list may arrive by value or behind a shared pointer. The pointer form of any_cast
        // yields null on another type instead of throwing, so each form can be tried in turn.
        if (const auto* list = std::any_cast<std::vector<int32_t>>(&in->param[1]))
            changeIndexs = *list;
        else if (const auto* shared =
                     std::any_cast<std::shared_ptr<std::vector<int32_t>>>(&in->param[1]);
                 shared && *shared)
            changeIndexs = **shared;
    }
    return nullptr;
}

void ChildCultivatePanel::Init(const ChildRecord& child,
                               const std::shared_ptr<hmsg::ChildrenCultureInfo>& info) {
    // Both members are set before the early return, because OnFunction, onAffordable and
    // UpdateData read them and give up when they are null.
    current_ = child;
    Resp = info;
    auto t = RefData();
    if (!t || !child || !info) return;
    // The gains: plain name, the attribute's icon and the bare value.
    Ext::UpdateListRef<AttributeLabelItem, std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>>(
        *this, kAttributes, kAttributeRow, attributeLabelItems,
        info->get_AttrList() ? *info->get_AttrList() : AttributeList{},
        [](Ref<AttributeLabelItem> item,
           const std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>& a) {
            if (!a) return;
            item->SetName(Utils::GetAttributeName(a->get_Attribute_id()));
            // Icon id 0 means the attribute has no icon to set.
            if (const int32_t icon = Utils::GetAttributeIcon(a->get_Attribute_id()))
                item->SetIcon(icon);
            item->SetValue(AttributeValuePlain(*a));
        },
        nullptr, nullptr, true);
    Ext::SetText(*t, kProgress,
                 std::to_string(info->get_Level()) + "/" + std::to_string(info->get_AllLevel()));
    ShowChildFacts(*t, *child, 0, kClan, kCategory, kCategorySprite);
    UpdateData();
    Ext::SetText(*t, kTitle, info->get_Title().value_or(""));
    // This asks whether the optional field was sent, not what it holds: a state sent as 0 still
    // selects the break button. OnFunction and onAffordable use the same test, so button, request
    // kind and enabling agree; keep the three in step.
    const bool hasState = info->__isset.state;
    Ext::SetVisiable(*t, kCultivateButton, !hasState);
    Ext::SetVisiable(*t, kBreakButton, hasState);
    Ref<ChildCultivatePanel> self(this);
    costBar.Style([self](ConsumableTemplateContrl& bar) {
        // The check callback is tied to the panel's token and tests the reference again, since the
        // bar may report after Init has returned.
        bar.StylePivot(widgets::Pivot::Right);
        bar.AttchCheckCallBack(Callback<void(bool)>(self->Token(), [self](bool enough) {
            if (self) self->onAffordable(enough);
        }));
    });
    costBar.Show(t->GetEngineElementTransform(kCostMount), info->get_ItemConditionList());
}

// The plain cultivation button depends on cost alone. The break button also needs an empty title:
// with enough items and a non-empty title it stays disabled, and with the title missing or empty
// it becomes normal.
void ChildCultivatePanel::onAffordable(bool enough) {
    auto t = RefData();
    if (!t || !Resp) return;
    if (!Resp->__isset.state) {
        Ext::SetButtonState(*t, kCultivateButton,
                            enough ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        return;
    }
    const bool titled = Resp->get_Title() && !Resp->get_Title()->empty();
    Ext::SetButtonState(
        *t, kBreakButton,
        enough && !titled ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void ChildCultivatePanel::UpdateData() {
    if (!current_ || !current_->get_ListResponse()) return;
    auto t = RefData();
    if (!t) return;
    const auto& all = *current_->get_ListResponse();
    // The first skill of the child is not a cultivation slot and is skipped. Four records give
    // three slots; one record or none gives an empty list, and the size test keeps begin() + 1
    // from passing the end.
    _skills.assign(all.size() > 1 ? all.begin() + 1 : all.end(), all.end());
    bool anyFilled = false;
    // Stricter than SlotState::Filled: a slot counts here only when it has a skill and is
    // activated as well. With no such slot the abilities button is disabled.
    for (const auto& s : _skills)
        if (s && s->get_IsActivation() && s->get_Skill_id() != 0) anyFilled = true;
    Ext::SetButtonState(*t, kAbilitiesButton,
                        anyFilled ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    Ref<ChildCultivatePanel> self(this);
    Ext::UpdateListRef<ChildSkillItem, SkillRecord>(
        *this, kSlots, kSlotTemplate, _childSkills, _skills,
        [self, k = 0](Ref<ChildSkillItem> item, const SkillRecord& slot) mutable {
            if (!self) return;
            item->gameObject().set_name("cultivate-slot-" + std::to_string(++k));
            // The listener is copied into the item at every rebuild, so replacing the panel's
            // callback reaches the slots at the next UpdateData.
            item->OnClickSkillItem = self->OnClickSkillItem;
            item->Init(slot);
        },
        [self] {
            if (!self || !self->changeIndexs) return;
            // Positions count from 1 within _skills: 1 plays _childSkills[0], while 0 or a
            // position past the end is skipped. Both sizes are checked because a reused widget can
            // outlast its record after a shorter rebuild.
            for (int32_t k : *self->changeIndexs)
                if (k >= 1 && static_cast<size_t>(k - 1) < self->_skills.size() &&
                    static_cast<size_t>(k - 1) < self->_childSkills.size())
                    self->_childSkills[k - 1]->PlayTween();
            // Cleared after playing, so a later redraw does not repeat the tweens.
            self->changeIndexs.reset();
        },
        nullptr, true);
}

void ChildCultivatePanel::OnFunction(int32_t code) {
    if (!current_ || !Resp) return;
    if (code == kSendCode) {
        // With a state present this sends kind 2, otherwise kind 1, always for the child now
        // bound.
        SendChildren(Resp->__isset.state ? kCultivateBreak : kCultivate,
                     current_->get_General_id());
    } else if (code == kAllAbilitiesCode) {
        Ref<ChildCultivatePanel> self(this);
        SceneMgr::Instance().LoadAsync(
            ChildAllAbilityView::SceneId, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                // The screen loads asynchronously, so the panel may be gone or the viewer may be
                // of another type by now; either way nothing is filled in.
                auto* view = v ? dynamic_cast<ChildAllAbilityView*>(v.Get()) : nullptr;
                if (!view || !self) return;
                view->OnModify = Callback<void()>(self->Token(), [self] {
                    // The modify action reuses the slot listener with an empty reference, so the
                    // listener must accept a call that names no slot.
                    if (self && self->OnClickSkillItem)
                        InvokeGuarded(self->OnClickSkillItem, Ref<ChildSkillItem>{});
                });
                // Hands over the widgets as they are when loading ends, so a rebuild made in the
                // meantime is included.
                view->Init(self->_childSkills);
            }),
            false, false);
    }
}

// ---- all abilities

void ChildSkillPreviewItem::Init(const SkillRecord& slot) {
    auto t = RefData();
    if (!t || !slot) return;
    const SlotState state = StateOfSlot(*slot);
    Ext::SetVisiable(*t, kBlock, state == SlotState::Filled);
    // The slot's General_id is looked up to put the master's name in brackets after the skill
    // name; a general that is not found leaves the brackets empty.
    const auto master = GeneralMgr::Instance().GetGeneralResponse(slot->get_General_id());
    const std::string masterName = master ? master->get_Name().value_or("") : std::string();
    Ext::SetText(*t, kName, slot->get_Skill_name().value_or("") + "(" + masterName + ")");
    // An open or locked slot names no picture: nothing to ask the loader for.
    if (slot->get_Skill_icon() > 0) Ext::SetTexture(*t, kIcon, slot->get_Skill_icon());
    Ext::SetText(*t, kDesc, slot->get_Desc().value_or(""));
    Ext::SetText(*t, kTypeName, SlotTypeName(slot->get_Skill_type()));
    Ext::SetVisiable(*t, kOpenText, state == SlotState::Open);
    Ext::SetVisiable(*t, kLockedText, state == SlotState::Locked);
    // An open slot's text is built from its position, a locked one's from the level it requires.
    if (state == SlotState::Open)
        Ext::SetText(*t, kOpenText, qx::Format(ConstDict::Instance().Get(kOpenFormat), Index));
    if (state == SlotState::Locked)
        Ext::SetText(
            *t, kLockedText,
            qx::Format(ConstDict::Instance().Get(kLockedFormat), slot->get_RequiredLevel()));
}

void ChildAllAbilityView::Init(const std::vector<Ref<ChildSkillItem>>& slots) {
    // Each record travels with its original position, counted from 1. If the second of three slots
    // is skipped, the rows are numbered 1 and 3, so the open-slot text still names the right slot.
    std::vector<std::pair<int32_t, SkillRecord>> rows;
    // Slot widgets are reused: one hidden by a shorter rebuild still holds an old slot.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] && slots[i]->Resp && slots[i]->gameObject().activeSelf())
            rows.emplace_back(static_cast<int32_t>(i + 1), slots[i]->Resp);
    Ext::UpdateListRef<ChildSkillPreviewItem, std::pair<int32_t, SkillRecord>>(
        *this, kRows, kRowTemplate, childSkillPreviewItems, rows,
        [](Ref<ChildSkillPreviewItem> row, const std::pair<int32_t, SkillRecord>& r) {
            row->Index = r.first;
            row->Init(r.second);
        },
        nullptr, nullptr, true);
}

void ChildAllAbilityView::OnFunction(int32_t code) {
    if (code != kCloseCode) return;
    // The callback is copied before closing, as OnClose may end this view's life and its member
    // with it. The listener then runs with the view already closed.
    auto modify = OnModify;
    OnClose();
    if (modify) InvokeGuarded(modify);
}

// ChildSkillPreviewItem has no click method, so it is registered as a component but gets no
// trigger.
void RegisterCultivatePanel() {
    engine::ComponentTypes::RegisterOnce<ChildCultivatePanel>("ChildCultivatePanel");
    engine::ComponentTypes::RegisterOnce<ChildSkillItem>("ChildSkillItem");
    engine::ComponentTypes::RegisterOnce<ChildSkillPreviewItem>("ChildSkillPreviewItem");
    engine::ComponentTypes::RegisterOnce<ChildAllAbilityView>("ChildAllAbilityView");
    QXTriggerDelegate::Register<ChildCultivatePanel>("OnFunction",
                                                     &ChildCultivatePanel::OnFunction);
    QXTriggerDelegate::Register<ChildSkillItem>("OnFunction", &ChildSkillItem::OnFunction);
    QXTriggerDelegate::Register<ChildAllAbilityView>("OnFunction",
                                                     &ChildAllAbilityView::OnFunction);
}

}  // namespace qx::features::heirs
