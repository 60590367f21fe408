/*
 * Shows a child's star level beside the next one, with the attributes and abilities that go with
 * it, and sends the star-up request. When new info arrives, StarUpLv must run before Init: it
 * compares the info with the Resp that Init then replaces, and after Init the levels would be
 * equal and no result would show. If the star-up unlocks an ability, StarUpLv sets Block on its
 * widget, so the following Init keeps the old shade until Refresh is called. The other screens
 * receive records captured at the click and ask the server for nothing.
 */
#include "features/heirs/children/StarUpPanel.h"

#include <any>
#include <utility>

#include "engine/ComponentTypes.h"
#include "features/heirs/children/ChildrenManger.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::heirs {

namespace {
using engine::Ref;
using Ext = QXRefDataExtension;

// Collects up to five sprites with consecutive ids, first to first + 4. Absent ones are left out,
// so the result can be shorter and an index in it need not match the id offset.
std::vector<Ref<widgets::Sprite>> Stars(IQXRefData& t, int32_t first) {
    std::vector<Ref<widgets::Sprite>> out;
    for (int32_t i = 0; i < 5; ++i)
        if (auto s = t.GetEngineElement<widgets::Sprite>(first + i, false)) out.push_back(s);
    return out;
}
}  // namespace

// ---- ability widget

void ChildUpStarAbilityItem::Init(const StudySkillRecord& d) {
    Resp = d;
    auto t = RefData();
    if (!t || !d) return;
    Ext::SetTexture(*t, kIcon, d->get_Skill_icon());
    if (auto w = gameObject().GetComponent<widgets::Widget>())
        w->set_elementId("star-ability-" + std::to_string(d->get_Skill_id()));
    // Block skips the shading for a single Init: the record is already the new one, but the
    // picture keeps its old shade until Refresh. Clearing the flag afterwards lets the next Init
    // shade as usual.
    if (!Block) Refresh();
    Block = false;
}

void ChildUpStarAbilityItem::Refresh() {
    // State 0 is the locked state and turns the icon grey; a widget without a record is not grey.
    grey_ = Resp && Resp->get_State() == 0;
    if (auto t = RefData()) Ext::SetTextureGray(*t, kIcon, grey_);
}

void ChildUpStarAbilityItem::OnFunction(int32_t) {
    if (!Resp) return;
    SceneMgr::Instance().LoadAsync(
        ChildAbilityDetailView::SceneId,
        SceneMgr::OnLoadedFn([resp = Resp](const Ref<IQXSceneViewer>& v) {
            if (auto* view = v ? dynamic_cast<ChildAbilityDetailView*>(v.Get()) : nullptr)
                view->Init(resp);
        }),
        false, false);
}

engine::Vector3 ChildUpStarAbilityItem::WorldPosition() const {
    return const_cast<ChildUpStarAbilityItem*>(this)->transform().position();
}

// ---- panel

void ChildUpStarPanel::StarUpLv(const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& info) {
    // Only a rise counts. From level 3 to 4 the result view opens with 4 and then 3, the new level
    // before the old; equal or lower levels, or a first call with no Resp, do nothing.
    if (!Resp || !info || info->get_StarLvl() <= Resp->get_StarLvl()) return;
    DialogMgr::Instance().OpenSubView(
        {std::any(kResultView), std::any(info->get_StarLvl()), std::any(Resp->get_StarLvl())});
    const auto& now = info->get_Special_addStr();
    const auto& before = Resp->get_Special_addStr();
    if (!now || !before) return;
    // The first ability locked before the star-up, in list order, is the one that can be unlocked
    // with an effect; later locked ones are not looked at.
    StudySkillRecord firstLocked;
    for (const auto& s : *before)
        if (s && s->get_State() == 0) {
            firstLocked = s;
            break;
        }
    if (!firstLocked) return;
    bool unlocked = false;
    // The new info is searched by skill id, because its records are different objects from the old
    // ones. State must now be 1.
    for (const auto& s : *now)
        if (s && s->get_Skill_id() == firstLocked->get_Skill_id() && s->get_State() == 1)
            unlocked = true;
    if (!unlocked) return;
    // Here the record pointer itself is compared. This works because the widgets still hold the
    // records of the old Resp, which is one more reason to call this before Init.
    for (const auto& w : childUpStarAbilityItems)
        if (w && w->Resp == firstLocked) {
            // Set before Init rebuilds the list, so the widget does not lose its grey at once
            // while the flight view is being shown.
            w->Block = true;
            DialogMgr::Instance().OpenSubView(
                {std::any(kFlightView), std::any(Ref<engine::Behaviour>(w.Get()))});
            return;
        }
}

void ChildUpStarPanel::Init(const ChildRecord& child,
                            const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& info) {
    Resp = info;
    current_ = child;
    auto t = RefData();
    if (!t || !info) return;
    // A next level equal to the current one marks the top: 4 and 5 is not full, 5 and 5 is.
    isFull_ = info->get_StarLvl() == info->get_NextStarLvl();
    const AttributeList now = info->get_AttrList() ? *info->get_AttrList() : AttributeList{};
    const AttributeList next =
        info->get_NextAttrList() ? *info->get_NextAttrList() : AttributeList{};
    // Counts the rows so that each current attribute is paired with the next-level one at the same
    // position. The row callback holds this counter and the next list by reference, so it must not
    // run after Init has returned.
    int32_t k = 0;
    Ext::UpdateListRef<AttributeLabelItem, std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>>(
        *this, kAttributes, kAttributeRow, attributeLabelItems, now,
        [&k, &next](Ref<AttributeLabelItem> row,
                    const std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>& a) {
            // Advances before the null check, so an empty entry does not shift the pairs after it.
            const size_t at = static_cast<size_t>(k++);
            if (!a) return;
            row->SetName(Utils::GetAttributeName(a->get_Attribute_id()) + ":");
            row->SetValue100(AttributeValueText(*a));
            // With no next-level entry the text is emptied, which also wipes what a reused row
            // showed before.
            row->SetValue101(at < next.size() && next[at] ? AttributeValueText(*next[at]) : "");
        },
        nullptr, nullptr, true);
    const auto stars = Stars(*t, kStars), nextStars = Stars(*t, kNextStars);
    Utils::FillChildStar(info->get_StarLvl(), &stars, kStarMap);
    Utils::FillChildStar(info->get_NextStarLvl(), &nextStars, kStarMap);
    // A missing list is treated as an empty one, so the update still runs, with no abilities.
    const auto special =
        info->get_Special_addStr() ? *info->get_Special_addStr() : std::vector<StudySkillRecord>{};
    Ext::UpdateListRef<ChildUpStarAbilityItem, StudySkillRecord>(
        *this, kAbilities, kAbilityTemplate, childUpStarAbilityItems, special,
        [](Ref<ChildUpStarAbilityItem> w, const StudySkillRecord& s) { w->Init(s); }, nullptr,
        nullptr, true);
    topCheck();
    Ref<ChildUpStarPanel> self(this);
    costBar.Style([self](ConsumableTemplateContrl& bar) {
        bar.StylePivot(widgets::Pivot::Right);
        bar.AttchCheckCallBack(Callback<void(bool)>(self->Token(), [self](bool enough) {
            if (!self) return;
            if (auto tt = self->RefData())
                Ext::SetButtonState(
                    *tt, kButton,
                    enough ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
            // Repeated after the button state is set, so that a child at the top level ends with
            // the button hidden whatever the cost check says.
            self->topCheck();
        }));
    });
    costBar.Show(t->GetEngineElementTransform(kCostMount), info->get_ItemConditionList());
}

// At the top level the button and cost give way to the top block; below it the reverse holds.
void ChildUpStarPanel::topCheck() {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kButton, !isFull_);
    Ext::SetVisiable(*t, kCostMount, !isFull_);
    Ext::SetVisiable(*t, kTopBlock, isFull_);
}

void ChildUpStarPanel::OnFunction(int32_t code) {
    if (!Resp || !current_) return;
    if (code == kStarUpCode) {
        SendChildren(kStarUp, current_->get_General_id());
    } else if (code == kAllCode) {
        SceneMgr::Instance().LoadAsync(
            ChildUpStarAllAbilityView::SceneId,
            SceneMgr::OnLoadedFn([resp = Resp](const Ref<IQXSceneViewer>& v) {
                if (auto* view = v ? dynamic_cast<ChildUpStarAllAbilityView*>(v.Get()) : nullptr)
                    view->Init(resp);
            }),
            false, false);
    }
}

// ---- all abilities and one ability's detail

void ChildUpStarAllAbilityItem::Init(const StudySkillRecord& resp) {
    Resp = resp;
    auto t = RefData();
    if (!t || !resp) return;
    // The same lock test drives both the grey icon and the text colour, red for locked and white
    // for unlocked.
    const bool locked = resp->get_State() == 0;
    const auto stars = Stars(*t, kStars);
    Utils::FillChildStar(resp->get_StarLvl(), &stars, ChildUpStarPanel::kStarMap);
    Ext::SetTexture(*t, kIcon, resp->get_Skill_icon());
    Ext::SetTextureGray(*t, kIcon, locked);
    Ext::SetText(*t, kText,
                 resp->get_Skill_name().value_or("") + ":" + resp->get_Desc().value_or(""));
    Ext::SetColor(*t, kText, locked ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1));
}

// Null info, or info without abilities, gives an empty list.
void ChildUpStarAllAbilityView::Init(const std::shared_ptr<hmsg::ChildrenAdvanceInfo>& resp) {
    const auto special = resp && resp->get_Special_addStr() ? *resp->get_Special_addStr()
                                                            : std::vector<StudySkillRecord>{};
    Ext::UpdateListRef<ChildUpStarAllAbilityItem, StudySkillRecord>(
        *this, kRows, kRowTemplate, rows, special,
        [](const Ref<ChildUpStarAllAbilityItem>& row, const StudySkillRecord& s) { row->Init(s); },
        nullptr, nullptr, true);
}

void ChildAbilityDetailView::Init(const StudySkillRecord& resp) {
    Resp = resp;
    auto t = RefData();
    if (!t || !resp) return;
    const bool locked = resp->get_State() == 0;
    Ext::SetText(*t, kName, resp->get_Skill_name().value_or(""));
    Ext::SetText(*t, kDesc, resp->get_Desc().value_or(""));
    Ext::SetVisiable(*t, kLocked, locked);
    Ext::SetTexture(*t, kIcon, resp->get_Skill_icon());
    Ext::SetTextureGray(*t, kIcon, locked);
    // A locked ability shows the star level that unlocks it; an unlocked one, empty stars.
    const auto stars = Stars(*t, kStars);
    if (locked) {
        Utils::FillChildStar(resp->get_StarLvl(), &stars, ChildUpStarPanel::kStarMap);
    } else {
        // Every star found is reset, as no level is to be shown for an ability already unlocked.
        for (const auto& star : stars)
            if (star) star->set_spriteName("0");
    }
}

// The two screens register OnClose as their trigger, the panel and its ability widget OnFunction;
// the rows of the full list take no clicks.
void RegisterStarUpPanel() {
    engine::ComponentTypes::RegisterOnce<ChildUpStarPanel>("ChildUpStarPanel");
    engine::ComponentTypes::RegisterOnce<ChildUpStarAbilityItem>("ChildUpStarAbilityItem");
    engine::ComponentTypes::RegisterOnce<ChildUpStarAllAbilityItem>("ChildUpStarAllAbilityItem");
    engine::ComponentTypes::RegisterOnce<ChildUpStarAllAbilityView>("ChildUpStarAllAbilityView");
    engine::ComponentTypes::RegisterOnce<ChildAbilityDetailView>("ChildAbilityDetailView");
    QXTriggerDelegate::Register<ChildUpStarPanel>("OnFunction", &ChildUpStarPanel::OnFunction);
    QXTriggerDelegate::Register<ChildUpStarAbilityItem>("OnFunction",
                                                        &ChildUpStarAbilityItem::OnFunction);
    QXTriggerDelegate::Register<ChildUpStarAllAbilityView>("OnClose",
                                                           &ChildUpStarAllAbilityView::OnClose);
    QXTriggerDelegate::Register<ChildAbilityDetailView>("OnClose",
                                                        &ChildAbilityDetailView::OnClose);
}

}  // namespace qx::features::heirs
