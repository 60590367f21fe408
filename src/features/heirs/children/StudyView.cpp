/*
 * Runs the ability study screen and its save dialog on top of a StudyEdit. SetStudyData comes
 * first, then Init builds the edit and binds slots and masters; choosing a master sends a request
 * whose answer reaches _OnInit and fills the ability rows. Taps on rows and slots go through
 * StudyEdit's Place and Remove, after which CheckCost redraws the costs and the status of the
 * rows. Leaving with changes opens the dialog, which compares the child's slots with the edited
 * ones and calls back into Save.
 */
#include "features/heirs/children/StudyView.h"

#include <algorithm>
#include <utility>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "framework/QXTickHelper.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXUIBackground.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int32_t kCostCellTemplate = 100010003;
constexpr int32_t kItemResource = 1;
constexpr float kCostScale = 0.55f, kSaveCostScale = 0.55f;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

std::string TypeText(int32_t type) {
    const auto* s = ConstDict::Instance().GetStringDictValue(ChildSkillItem::kTypeNames, type);
    return s ? *s : std::string();
}

// Gives an empty name for id 0 and for a general that is not found, so callers need no check of
// their own.
std::string NameOf(int32_t generalId) {
    const auto g = generalId ? GeneralMgr::Instance().GetGeneralResponse(generalId) : nullptr;
    return g ? g->get_Name().value_or("") : std::string();
}

// Cost cells are small: only their icon and counts show. `summed` cells show the needed count
// alone; a row's cells show what the resource's kind asks for.
void BindCells(IQXRefDataBehaviour& owner, int32_t mount, std::vector<Ref<ItemData6>>& cells,
               const std::vector<CostRecord>& costs, float scale, bool summed) {
    Ext::UpdateListPoolUnitRef<ItemData6, CostRecord>(
        owner, mount, kCostCellTemplate, QXLResType::TemplateUIComponent, cells, costs,
        [scale, summed](Ref<ItemData6> cell, const CostRecord& c) {
            if (!c) return;
            cell->SetScale(scale);
            cell->AddInvisiable(summed ? ItemData6::NoBackslashNodeIds
                                       : ItemData6::GetItem6CostShowNodes(*c));
            cell->SetData(*c);
            // A cost cell tells where the resource is found.
            cell->SetClickEvent(ItemData6::OnClick([c](ItemData6* tapped) {
                if (tapped && ItemData6::CanClickCostItem(*tapped))
                    FindView::OpenFindView(c, tapped->ItemNumReq());
            }));
        });
}

// Adding to and removing from the top bar both take the kind from here, so an entry is removed
// under the kind it was added with.
QXUIBackground::AttributeType KindOf(const smsg::QX8_ResourceResponse& cost) {
    return cost.get_ItemDetail() ? QXUIBackground::AttributeType::BagItem
                                 : QXUIBackground::AttributeType::PlayerAttribute;
}
}  // namespace

std::vector<std::pair<SlotSkill, SlotSkill>> ChangedSlots(const std::vector<SlotSkill>& before,
                                                          const std::vector<SlotSkill>& after) {
    // Slots are paired by position among the activated ones. This holds because the edit never
    // alters a slot's type or activation. Ids 5, 0 before and 5, 9 after give a single pair, the
    // one from 0 to 9.
    std::vector<SlotSkill> olds, news;
    for (const auto& s : before)
        if (s && s->get_IsActivation()) olds.push_back(s);
    for (const auto& s : after)
        if (s && s->get_IsActivation()) news.push_back(s);
    std::vector<std::pair<SlotSkill, SlotSkill>> out;
    for (size_t i = 0; i < olds.size() && i < news.size(); ++i)
        if (olds[i]->get_Skill_id() != news[i]->get_Skill_id()) out.emplace_back(olds[i], news[i]);
    return out;
}

// ---- ability row

void ChildStudySkillItem::Init(const StudySkillRecord& d, int32_t childId) {
    (void)childId;
    Resp = d;
    auto t = RefData();
    if (!t || !d) return;
    // The row is bound again for another ability, so the old requirements must go before the new
    // ones are noted. OnCostChange reads the required amounts from here.
    reqNumDict.clear();
    if (const auto& list = d->get_ResourceList())
        for (const auto& r : *list)
            if (r) reqNumDict[ResourceKey(*r)] = r->get_Num();
    Ext::SetText(*t, kName, d->get_Skill_name().value_or(""));
    Ext::SetTexture(*t, kIcon, d->get_Skill_icon());
    // IsUnLock is true when the ability is locked (state 2 or 3), the reverse of how the name
    // reads; it turns the type name grey.
    IsUnLock = IsLockedAbility(*d);
    Ext::SetText(*t, kTypeName, TypeText(d->get_Skill_type()));
    // Both cases set a colour, so a row that was grey for one ability gets its default back for
    // the next.
    Ext::SetColor(
        *t, kTypeName,
        IsUnLock ? engine::Color{0.5f, 0.5f, 0.5f, 1} : Ext::GetDefultColor(*t, kTypeName));
    IsNotStudy = IsUnstudiable(*d);
    Ext::SetVisiable(*t, kUnstudiableMark, IsNotStudy);
    Ext::SetText(*t, kDesc, d->get_Desc().value_or(""));
}

// Shows what is left for this ability once the abilities already chosen are paid for. With 100
// owned, 30 committed and 80 required, the cell gets 70 against 80; with 20 owned and 30 committed
// it gets 0, not a negative count.
void ChildStudySkillItem::OnCostChange(const OrderedMap<std::string, int32_t>& committed) {
    if (!Resp || !Resp->get_ResourceList()) return;
    std::vector<CostRecord> shown;
    for (const auto& r : *Resp->get_ResourceList()) {
        if (!r) continue;
        auto c = r->DeepCopy();
        const std::string key = ResourceKey(*r);
        const int32_t required = reqNumDict.contains(key) ? reqNumDict.at(key) : r->get_Num();
        const int64_t owned = ItemData6::GetQX8_ResourceNum(*r);
        int64_t available = 0;
        if (committed.contains(key)) {
            available = std::max<int64_t>(owned - committed.at(key), 0);
        } else {
            // Resources other than items are never in the committed totals, and their available
            // amount is set to the required one, so they always appear as covered.
            available = ItemData6::GetResourceType(*r) == kItemResource ? owned : required;
        }
        c->set_Extra_num(required);
        // The owned count has 64 bits and the record's field 32, so the value is capped before the
        // cast.
        c->set_Num(static_cast<int32_t>(std::min<int64_t>(available, INT32_MAX)));
        shown.push_back(c);
    }
    BindCells(*this, kCosts, itemDatas, shown, kCostScale, false);
}

void ChildStudySkillItem::CheckStudyAbility(const StudyEdit& edit, const ChildRecord& child) {
    // IsStudy is what SelectionSkill hands to Place as heldByChild, so this has to run before a
    // tap is judged. A choice made in this visit wins over the holder: a held ability placed again
    // then has IsStudy false, and the next tap reports it as chosen.
    IsStudy = IsSelect = false;
    auto t = RefData();
    if (!t || !Resp) return;
    Ext::SetText(*t, kStatus, "");
    const int32_t holder = Resp->get_Children_id();
    if (edit.IsChosen(Resp->get_Skill_id())) {
        IsSelect = true;
        Ext::SetVisiable(*t, kFreeMark, false);
        Ext::SetText(*t, kStatus, "[00FF00]" + Text(kChosenText) + "[-]");
    } else if (holder == 0) {
        Ext::SetVisiable(*t, kFreeMark, true);
    } else {
        Ext::SetVisiable(*t, kFreeMark, false);
        if (child && holder == child->get_General_id()) {
            IsStudy = true;
            Ext::SetText(*t, kStatus, "[00FF00]" + Text(kHeldText) + "[-]");
        } else {
            // The holder's name is escaped because the status text carries colour markup, and
            // brackets in a name would otherwise be read as part of it.
            Ext::SetText(*t, kStatus,
                         "[2FA7BD]" + widgets::EscapeMarkup(NameOf(holder)) + "[-][FF0000]" +
                             Text(kHeldText) + "[-]");
        }
    }
}

void ChildStudySkillItem::OnFunction(int32_t code) {
    (void)code;
    if (Resp && OnClickAction) InvokeGuarded(OnClickAction, Ref<ChildStudySkillItem>(this));
}

// ---- master card

void ChildMasterCardItem::Init(const ChildRecord& master) {
    Resp = master;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kSelected, false);
    // The binding reads Resp when it runs, and the click handler reads it at the time of the
    // click, so a card bound again to another master reports the current one.
    auto bind = [this] {
        if (!card_ || !Resp) return;
        card_->SetMode(QXGeneralCard::EntertainGeneralMode);
        card_->SetGeneral(Resp, false);
        Ref<ChildMasterCardItem> self(this);
        card_->SetClickEvent([self](QXGeneralCard&) {
            if (self && self->Resp && self->OnClickMaster)
                InvokeGuarded(self->OnClickMaster, self->Resp);
        });
    };
    if (card_) {
        bind();
        return;
    }
    // While the card is loading, a further Init only replaces Resp. The pending callback then
    // binds the newest master, and no second card is requested.
    if (isLoading_) return;
    isLoading_ = true;
    const float scale = t->Exist(kScale) ? t->GetElement<float>(kScale) : 1.f;
    // The half-length card has no scale node of its own: its mount takes the scale, so the pooled
    // card goes back to the pool at its own size.
    if (auto mount = t->GetEngineElementTransform(kMount))
        mount->set_localScale(engine::Vector3(scale, scale, 1));
    Ext::InstantiatePoolUnit<QXGeneralCard>(
        *t, kMount, kCardTemplate, QXLResType::TemplateUIComponent,
        Callback<void(Ref<QXGeneralCard>)>(Token(), [this, bind](Ref<QXGeneralCard> c) {
            // The flag is cleared before the null check, so that a later Init can try again after
            // a failed load.
            isLoading_ = false;
            if (!c) return;
            card_ = c;
            bind();
        }));
}

void ChildMasterCardItem::Select(bool selected) {
    if (auto t = RefData()) Ext::SetVisiable(*t, kSelected, selected);
}

// ---- study screen

void ChildAbillityStudyView::SetStudyData(std::shared_ptr<ResourceList> topResources,
                                          std::shared_ptr<SkillDict> serverSkills,
                                          std::string studyLimit) {
    // Init reads the server skills and the limit, so they must be set before it. The top resources
    // are shown once both they and the background are there.
    topResources_ = std::move(topResources);
    serverSkills_ = std::move(serverSkills);
    studyLimit_ = std::move(studyLimit);
}

void ChildAbillityStudyView::hint(int32_t text) {
    DialogMgr::Instance().AddHint(Text(text), 0, 0, true, 2, 0);
}

void ChildAbillityStudyView::Init(const ChildRecord& child) {
    child_ = child;
    // The barred types are gathered anew for each child; TopGenerals only adds to what is in the
    // set.
    limitSolider.clear();
    auto t = RefData();
    if (!t || !child) return;
    if (auto icon = t->GetEngineElement<widgets::Sprite>(kChildIcon, false))
        QXGeneralIconLoader::Load(icon, child->get_General_id());
    std::vector<SlotSkill> skills;
    // The child's first skill is not editable here, so slot position 0 stands for the second skill
    // in the list. The save dialog skips the first one in the same way.
    if (const auto& all = child->get_ListResponse(); all && all->size() > 1)
        skills.assign(all->begin() + 1, all->end());
    // A new edit replaces any earlier one along with its placements. It must exist before
    // bindSlots, which dereferences it without a check.
    edit_ = std::make_unique<StudyEdit>(skills, serverSkills_);
    bindSlots();
    bindMasters();
    // bindMasters has filled limitSolider through TopGenerals by now, so this loop cannot move
    // above it. A barred type gets its mark shown and its collider switched off.
    for (int32_t type : limitSolider) {
        Ext::SetVisiable(*t, kBarredMarkBase + type, true);
        Ext::SetBoxColliderEnable(*t, kBarredColliderBase + type, false);
    }
    if (auto all = t->GetEngineElement<QXUIEventTrigger>(kAllFilter, false))
        all->HandleTriggers(true, false);
    topResources(true);
}

void ChildAbillityStudyView::bindSlots() {
    Ref<ChildAbillityStudyView> self(this);
    Ext::UpdateListRef<ChildSkillItem, SlotSkill>(
        *this, kSlots, kSlotTemplate, childSkillItems, edit_->Slots(),
        [self, k = 0](Ref<ChildSkillItem> item, const SlotSkill& slot) mutable {
            if (!self) return;
            // The counter lives in the lambda and starts at 1, so the first slot is named
            // study-slot-1.
            item->gameObject().set_name("study-slot-" + std::to_string(++k));
            item->OnClickSkillItem =
                Callback<void(Ref<ChildSkillItem>)>(self->Token(), [self](Ref<ChildSkillItem> s) {
                    if (self) self->removeFromSlot(s);
                });
            item->Init(slot);
        },
        nullptr, nullptr, true);
}

std::vector<ChildRecord> ChildAbillityStudyView::TopGenerals(int32_t type) {
    // Besides returning the list, this writes the soldier types barred by the limit into
    // limitSolider.
    return OrderMasters(GeneralMgr::Instance().GetGenerals(0), type, serverSkills_.get(),
                        studyLimit_, limitSolider);
}

void ChildAbillityStudyView::bindMasters() {
    const auto masters = TopGenerals(currentSoldiersType);
    Ref<ChildAbillityStudyView> self(this);
    Ext::UpdateListRef<ChildMasterCardItem, ChildRecord>(
        *this, kMasters, kMasterTemplate, childMasterCardItems, masters,
        [self](Ref<ChildMasterCardItem> card, const ChildRecord& m) {
            if (!self) return;
            if (m)
                card->gameObject().set_name("study-master-" + std::to_string(m->get_General_id()));
            card->OnClickMaster = Callback<void(const ChildRecord&)>(
                self->Token(), [self](const ChildRecord& master) {
                    if (self) self->ClickCardRequset(master);
                });
            card->Init(m);
        },
        nullptr, nullptr, true);
    // The cards are laid out by then: the list starts from its first card again.
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self] {
                                 if (!self) return;
                                 if (auto t = self->RefData(); t && t->Exist(kMasterPanel))
                                     Ext::RepositionUIScrollView(*t, kMasterPanel);
                             }),
        kMasterScrollFrames, FramePoint::EndOfFrame, this);
    // The selection is dropped first, since ClickCardRequset ignores the master already selected.
    // Without this, a filter change that leaves the same master in front would send no request for
    // its abilities.
    _selectItem = {};
    if (!masters.empty()) ClickCardRequset(masters.front());
}

void ChildAbillityStudyView::ClickCardRequset(const ChildRecord& master) {
    if (!master || !child_) return;
    // Tapping the selected master again sends nothing. The records are compared by pointer, not by
    // id.
    if (_selectItem && _selectItem->Resp == master) return;
    SendChildren(kMasterAbilities, child_->get_General_id(), master->get_General_id());
    for (const auto& card : childMasterCardItems)
        if (card && card->Resp == master && card->gameObject().activeSelf()) {
            // The old card is unmarked before the new one is marked. Only an active card counts,
            // so a hidden one that still holds the same master is passed over.
            if (_selectItem) _selectItem->Select(false);
            card->Select(true);
            _selectItem = card;
            break;
        }
}

void ChildAbillityStudyView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    // Other response types pass through here too and must not touch the ability list. An answer
    // that comes before Init has built the edit is ignored as well.
    if (!r || r->get_RespType() != kMasterAbilities || !edit_) return;
    // This stands before the list check, so that slots can be emptied even if the master's answer
    // has no abilities. Until the first answer, Remove reports Unknown and a tap on a filled slot
    // has no effect.
    edit_->StartWorkingCopy();
    const auto& list = r->get_StudySkillList();
    if (!list) return;
    Ref<ChildAbillityStudyView> self(this);
    const int32_t childId = child_ ? child_->get_General_id() : 0;
    Ext::UpdateListRef<ChildStudySkillItem, StudySkillRecord>(
        *this, kAbilities, kAbilityTemplate, childStudySkillItems, *list,
        [self, childId](Ref<ChildStudySkillItem> row, const StudySkillRecord& s) {
            if (!self) return;
            if (s) row->gameObject().set_name("study-ability-" + std::to_string(s->get_Skill_id()));
            row->OnClickAction = Callback<void(Ref<ChildStudySkillItem>)>(
                self->Token(), [self](Ref<ChildStudySkillItem> it) {
                    if (self) self->SelectionSkill(it);
                });
            row->Init(s, childId);
        },
        [self] {
            // Row Init leaves out the costs and the status; CheckCost adds both.
            if (self) self->CheckCost();
        },
        nullptr, true);
}

void ChildAbillityStudyView::SelectionSkill(const Ref<ChildStudySkillItem>& row) {
    if (!row || !row->Resp || !edit_) return;
    size_t slot = 0;
    using P = StudyEdit::Placed;
    // Read before Place, which adds the ability to the chosen ones.
    const bool wasChosen = edit_->IsChosen(row->Resp->get_Skill_id());
    // Only Done and DoneHeld go on below the switch; every other result returns with the costs
    // left as they are.
    switch (edit_->Place(row->Resp, row->IsStudy, &slot)) {
        case P::Locked:
            hint(kLockedText);
            return;
        case P::Unstudiable:
            hint(kUnstudiableText);
            return;
        case P::AlreadyHeld:
            hint(kHeldText);
            return;
        case P::AlreadyChosen:
            hint(kChosenText);
            return;
        case P::AlreadyThere:
            return;
        case P::SlotsFull: {
            const int8_t type = row->Resp->get_Skill_type();
            hint(type == 0 ? kFullOwnText : kFullText);
            // Flashes every activated slot of the ability's type, showing which ones could be
            // emptied to make room.
            for (size_t i : edit_->FullSlotsOfType(type))
                if (i < childSkillItems.size())
                    if (auto st = childSkillItems[i]->RefData())
                        Ext::StartAnimation(*st, kSlotFlashTween, false, true);
            return;
        }
        case P::NoSlot:
            hint(kNoSlotText);
            return;
        case P::DoneHeld:
            // The hint says that the child holds the ability already, but the placement stands, so
            // the slot and the costs are still refreshed.
            hint(kHeldText);
            break;
        case P::Done:
            break;
    }
    // The edit's slot position is also the index of the slot item, because bindSlots builds the
    // items from Slots() in order.
    if (slot < childSkillItems.size()) {
        childSkillItems[slot]->RestInit();
        if (!wasChosen) flyIcon(row, childSkillItems[slot]);
    }
    CheckCost();
}

void ChildAbillityStudyView::flyIcon(const Ref<ChildStudySkillItem>& row,
                                     const Ref<ChildSkillItem>& slot) {
    auto t = RefData();
    auto rt = row->RefData();
    auto st = slot->RefData();
    if (!t || !rt || !st) return;
    auto from = rt->GetEngineElementTransform(ChildStudySkillItem::kIcon);
    auto to = st->GetEngineElementTransform(ChildSkillItem::kIcon);
    auto flyer = Ext::Instantiate<widgets::Texture>(*t, kFlyers, kFlyer);
    // If either end or the flying icon is missing, the copy is destroyed and the slot's icon has
    // not been hidden yet, so the placement is still visible.
    if (!from || !to || !flyer) {
        if (flyer) engine::Destroy(Ref<engine::Object>(&flyer->gameObject()));
        return;
    }
    // The slot's own icon stays transparent during the flight, and the finish handler makes it
    // opaque again. Leaving out either half would show the icon twice or not at all.
    Ext::SetAlpha(*st, ChildSkillItem::kIcon, 0);
    Ext::SetTexture(*t, flyer, row->Resp->get_Skill_icon());
    flyer->gameObject().SetActive(true);
    flyer->gameObject().set_name("study-flyer");
    auto tw = flyer->gameObject().GetOrAddComponent<widgets::TweenPosition>();
    // Both ends are read as world positions, since the row and the slot sit under different
    // parents.
    tw->worldSpace = true;
    tw->from = from->position();
    tw->to = to->position();
    flyer->transform().set_position(tw->from);
    tw->duration = kFlyTime;
    tw->style = widgets::TweenStyle::Once;
    tw->ResetToBeginning();
    tw->PlayForward();
    tw->SetOnFinished(widgets::EventDelegate([target = slot, icon = flyer] {
        // The slot and the flying icon are each checked, as either may be gone by the time the
        // flight ends.
        if (target)
            if (auto st = target->RefData()) Ext::SetAlpha(*st, ChildSkillItem::kIcon, 1);
        if (icon) engine::Destroy(Ref<engine::Object>(&icon->gameObject()));
    }));
}

void ChildAbillityStudyView::removeFromSlot(const Ref<ChildSkillItem>& item) {
    if (!item || !edit_) return;
    const auto it = std::find(childSkillItems.begin(), childSkillItems.end(), item);
    if (it == childSkillItems.end()) return;
    // The item's place in the list is the slot position that the edit expects.
    const size_t at = static_cast<size_t>(it - childSkillItems.begin());
    // An empty slot is caught here for its hint; any other failure of Remove is silent.
    if (edit_->Slots()[at]->get_Skill_id() == 0) {
        hint(kEmptySlotText);
        return;
    }
    if (edit_->Remove(at) != StudyEdit::Removed::Done) return;
    item->RestInit();
    CheckCost();
}

void ChildAbillityStudyView::CheckCost() {
    auto t = RefData();
    if (!t || !edit_) return;
    // One choice changes what is left for all the other abilities, so every active row is
    // refreshed with the new totals and not just the tapped one.
    const auto committed = edit_->CostDict();
    std::vector<CostRecord> shown;
    for (const auto& c : edit_->CostList()) {
        auto copy = c->DeepCopy();
        // The edit sums in Extra_num while the cell is given Num, so a total of 80 is copied
        // across. This is done on a copy, which keeps the edit's own records unchanged.
        copy->set_Num(c->get_Extra_num());
        shown.push_back(copy);
    }
    BindCells(*this, kCostCells, itemDatas, shown, kCostScale, true);
    for (const auto& row : childStudySkillItems) {
        if (!row || !row->gameObject().activeSelf()) continue;
        row->OnCostChange(committed);
        row->CheckStudyAbility(*edit_, child_);
    }
    Ext::SetVisiable(*t, kCostBlock, !edit_->CostList().empty());
}

bool ChildAbillityStudyView::CheckSkillChange(bool isBack) {
    (void)isBack;
    // True means that the dialog was requested and the caller must not close the screen; false
    // means there is nothing to save and it may close at once.
    if (!edit_ || !edit_->Changed()) return false;
    Ref<ChildAbillityStudyView> self(this);
    SceneMgr::Instance().LoadAsync(
        ChildSaveAbilityView::SceneId, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
            auto* dialog = v ? dynamic_cast<ChildSaveAbilityView*>(v.Get()) : nullptr;
            // The dialog loads asynchronously, so the screen or its edit may be gone when it
            // arrives.
            if (!dialog || !self || !self->edit_) return;
            dialog->TopResources = self->topResources_;
            dialog->OnSave = Callback<void()>(self->Token(), [self] {
                if (self) self->Save();
            });
            // With no abandon callback the dialog shows its save-only block, and its close button
            // leads back to the study with the edit intact. It must be set before Init, which
            // picks the block from it.
            dialog->OnAbandon = nullptr;
            dialog->Init(self->childSkillItems, self->child_, self->edit_->CostList(),
                         self->edit_->Chosen());
        }),
        false, false);
    return true;
}

void ChildAbillityStudyView::Save() {
    if (!edit_ || !child_) return;
    // The screen closes right after sending and does not wait for the answer.
    RequestFactory::SendQX8_ChildrenRequest(kSaveAbilities, child_->get_General_id(), 0, 0,
                                            std::string(), edit_->SaveList());
    OnClose();
}

void ChildAbillityStudyView::OnFunction(int32_t code) {
    if (code == kHelpCode) {
        hint(kHelpText);
    } else if (code == kLeaveCode) {
        if (!CheckSkillChange(false)) OnClose();
    } else if (code == kAllAbilitiesCode) {
        Ref<ChildAbillityStudyView> self(this);
        SceneMgr::Instance().LoadAsync(
            ChildAllAbilityView::SceneId, SceneMgr::OnLoadedFn([self](Ref<IQXSceneViewer> v) {
                auto* view = v ? dynamic_cast<ChildAllAbilityView*>(v.Get()) : nullptr;
                if (view && self) view->Init(self->childSkillItems);
            }),
            false, false);
    } else if (code != currentSoldiersType) {
        // Every code not handled above is taken as a soldier type to filter by, with -1 for all.
        // The edit is left alone, so placements survive a change of filter.
        currentSoldiersType = code;
        bindMasters();
    }
}

void ChildAbillityStudyView::topResources(bool add) {
    auto* frame = dynamic_cast<QXUIBackground*>(BackgroundComp().Get());
    // Init and OnLoadedBackgroundComp both ask for the resources to be added, in either order. The
    // call that finds both the frame and the list does the work, and topAdded_ keeps the other
    // from adding them twice.
    if (!frame || !topResources_ || add == topAdded_) return;
    topAdded_ = add;
    for (const auto& r : *topResources_) {
        if (!r) continue;
        if (add)
            frame->AddRightAttribute(KindOf(*r), r);
        else
            frame->RemoveRightAttribute(KindOf(*r), r);
    }
}

void ChildAbillityStudyView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewer::OnLoadedBackgroundComp(background);
    if (auto* frame = dynamic_cast<QXUIBackground*>(background.Get()))
        frame->DisableBackgroundCloseEvent();
    topResources(true);
}

void ChildAbillityStudyView::_OnDestroy() {
    // The resources this screen added are taken off the frame before the base class runs its own
    // teardown.
    topResources(false);
    QXSceneViewer::_OnDestroy();
}

// ---- save dialog

void ChildSaveAbilityItem::Init(const std::pair<SlotSkill, SlotSkill>& pair,
                                const std::vector<StudySkillRecord>& chosen,
                                OrderedMap<std::string, int64_t>& left) {
    auto t = RefData();
    if (!t) return;
    const auto& [before, after] = pair;
    // A slot that held no ability has no picture to show: no empty frame in its place.
    Ext::SetVisiable(*t, kOldIcon, before->get_Skill_icon() != 0);
    if (before->get_Skill_icon() != 0) Ext::SetTexture(*t, kOldIcon, before->get_Skill_icon());
    Ext::SetText(*t, kOldType, TypeText(before->get_Skill_type()));
    Ext::SetVisiable(*t, kNewIcon, after->get_Skill_icon() != 0);
    if (after->get_Skill_icon() != 0) Ext::SetTexture(*t, kNewIcon, after->get_Skill_icon());
    Ext::SetText(*t, kNewType, TypeText(after->get_Skill_type()));
    Ext::SetText(*t, kHolder, "");
    // An ability is found only if it was chosen in this visit. A slot that was merely emptied has
    // id 0 after the edit, matches nothing and shows no cost.
    StudySkillRecord ability;
    for (const auto& c : chosen)
        if (c && c->get_Skill_id() == after->get_Skill_id()) ability = c;
    if (!ability) {
        Ext::SetVisiable(*t, kCostBlock, false);
        return;
    }
    Ext::SetVisiable(*t, kCostBlock, true);
    // If someone holds the ability at present, the row names the holder and the ability.
    if (ability->get_Children_id() != 0)
        Ext::SetText(*t, kHolder,
                     qx::Format(Text(kHolderFormat),
                                widgets::EscapeMarkup(NameOf(ability->get_Children_id())),
                                ability->get_Skill_name().value_or("")));
    std::vector<CostRecord> costs;
    if (const auto& list = ability->get_ResourceList())
        for (const auto& r : *list) {
            if (!r) continue;
            auto c = r->DeepCopy();
            const int32_t need = r->get_Num();
            c->set_Extra_num(need);
            const std::string key = ResourceKey(*r);
            // The rows share `left` and draw it down in order. With 100 owned and two rows needing
            // 60 each, the first shows 60 of 60 and leaves 40, the second shows 40 of 60 and
            // leaves 0. A key that is not in `left` keeps the needed amount and so appears as
            // covered.
            if (left.contains(key)) {
                const int64_t a = left.at(key);
                left[key] = std::max<int64_t>(a - need, 0);
                c->set_Num(static_cast<int32_t>(a < need ? a : need));
            }
            costs.push_back(c);
        }
    BindCells(*this, kCostCells, itemDatas, costs, kSaveCostScale, false);
}

void ChildSaveAbilityView::Init(const std::vector<Ref<ChildSkillItem>>& slots,
                                const ChildRecord& child, const std::vector<CostRecord>& allCosts,
                                const std::vector<StudySkillRecord>& chosen) {
    // An old message would block saving, since kSaveCode refuses while the tip is not empty.
    _costTip.clear();
    if (!allCosts.empty()) {
        std::vector<ItemData6::ResourcePtr> need;
        for (const auto& c : allCosts) {
            auto copy = c->DeepCopy();
            // The check is given the summed amount in Num, so two abilities that are each
            // affordable but not together are judged by their total.
            copy->set_Num(c->get_Extra_num());
            need.push_back(copy);
        }
        ItemData6::CheckSelfResources(
            need, [this](const std::string& message, const ItemData6::ResourcePtr&) {
                // Several resources can be short; only the first message is kept for the hint.
                if (_costTip.empty()) _costTip = message;
            });
    }
    std::vector<SlotSkill> before, after;
    // Starts at the second skill, as the study screen does, so that both lists line up for
    // ChangedSlots.
    if (child && child->get_ListResponse() && child->get_ListResponse()->size() > 1)
        before.assign(child->get_ListResponse()->begin() + 1, child->get_ListResponse()->end());
    for (const auto& s : slots)
        if (s && s->Resp) after.push_back(s->Resp);
    const auto pairs = ChangedSlots(before, after);
    rows_ = pairs.size();
    OrderedMap<std::string, int64_t> left;
    // Each item resource is entered once with the full owned count, even if several chosen
    // abilities need it; the rows then subtract from that one figure.
    for (const auto& c : chosen)
        if (c && c->get_ResourceList())
            for (const auto& r : *c->get_ResourceList())
                if (r && ItemData6::GetResourceType(*r) == kItemResource &&
                    !left.contains(ResourceKey(*r)))
                    left[ResourceKey(*r)] = ItemData6::GetQX8_ResourceNum(*r);
    Ext::UpdateListRef<ChildSaveAbilityItem, std::pair<SlotSkill, SlotSkill>>(
        *this, kRows, kRowTemplate, childSaveAbilityItems, pairs,
        [&chosen, &left](Ref<ChildSaveAbilityItem> row, const std::pair<SlotSkill, SlotSkill>& p) {
            row->Init(p, chosen, left);
        },
        nullptr, nullptr, true);
    if (auto t = RefData()) {
        // Exactly one of the two button blocks is visible, depending on whether an abandon
        // callback was set before this call.
        Ext::SetVisiable(*t, kSaveOnly, !OnAbandon);
        Ext::SetVisiable(*t, kWithAbandon, static_cast<bool>(OnAbandon));
    }
}

void ChildSaveAbilityView::OnFunction(int32_t code) {
    if (code == kSaveCode) {
        if (!_costTip.empty()) {
            DialogMgr::Instance().AddHint(_costTip, 0, 0, true, 2, 0);
            return;
        }
        // The callback is copied before the dialog closes, so it can still be called whatever
        // closing does to the member. The dialog is closed first because Save goes on to close the
        // study screen itself.
        auto save = OnSave;
        OnClose();
        if (save) InvokeGuarded(save);
    } else if (code == kCloseCode) {
        auto abandon = OnAbandon;
        OnClose();
        // Without an abandon callback, closing only dismisses the dialog.
        if (abandon) InvokeGuarded(abandon);
    }
}

void RegisterStudyView() {
    engine::ComponentTypes::RegisterOnce<ChildAbillityStudyView>("ChildAbillityStudyView");
    engine::ComponentTypes::RegisterOnce<ChildStudySkillItem>("ChildStudySkillItem");
    engine::ComponentTypes::RegisterOnce<ChildMasterCardItem>("ChildMasterCardItem");
    engine::ComponentTypes::RegisterOnce<ChildSaveAbilityView>("ChildSaveAbilityView");
    engine::ComponentTypes::RegisterOnce<ChildSaveAbilityItem>("ChildSaveAbilityItem");
    // Only the classes with an OnFunction are registered as trigger targets. The master card gets
    // its taps through the click event set in its Init, and the save rows take none of their own.
    QXTriggerDelegate::Register<ChildAbillityStudyView>("OnFunction",
                                                        &ChildAbillityStudyView::OnFunction);
    QXTriggerDelegate::Register<ChildStudySkillItem>("OnFunction",
                                                     &ChildStudySkillItem::OnFunction);
    QXTriggerDelegate::Register<ChildSaveAbilityView>("OnFunction",
                                                      &ChildSaveAbilityView::OnFunction);
}

}  // namespace qx::features::heirs
