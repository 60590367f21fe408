/*
 * Shows one general's mastery skills and lets the player ask the server to raise them. SetGeneral
 * stores the general's id and sends a full request; the answer is drawn in _OnInit, which fills
 * the skill rows, restraint icon, attribute lines, cost row and help text. Key 100 sends the raise
 * request, whose answer comes back through the same _OnInit but only redraws rows that already
 * exist. So a full answer has to build the rows before a raise can show on them. The cost row is
 * loaded once, on first need, and then reused.
 */
#include "features/generals/pages/GeneralMasteryPage.h"

#include <algorithm>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralOfficialPage.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1.f);

// `child` under `parent` with the parent's layer, at its origin, unscaled.
void PlaceUnder(engine::Transform& child, engine::Transform& parent) {
    child.SetParent(&parent, false);
    child.set_localPosition({0, 0, 0});
    child.set_localScale({1, 1, 1});
    child.gameObject().set_layer(parent.gameObject().layer());
}
}  // namespace

// ---- one skill row

void GeneralMasteryAttributeAbilityItem::Init(const MasterySkillPtr& d) {
    // Resp is kept even when there is no table to draw on, because the page finds a row by its
    // skill id and the tip reads its texts from here.
    Resp = d;
    auto table = RefData();
    if (!table || !d) return;
    const std::string condition = d->get_UnlockCondition().value_or("");
    // The lock has no flag of its own: a non-empty condition text means locked, and that same text
    // is shown on the lock. An absent condition counts as empty, so the skill shows as unlocked.
    const bool locked = !condition.empty();
    if (table->Exist(kName)) {
        Ext::SetText(*table, kName, d->get_Skill_name().value_or(""));
        // Both cases set a colour because a row is drawn again after a raise; without the default
        // colour, a row once greyed would stay grey when its skill unlocks.
        Ext::SetColor(*table, kName, locked ? kGrey : Ext::GetDefultColor(*table, kName));
    }
    if (table->Exist(kLock)) {
        Ext::SetVisiable(*table, kLock, locked);
        Ext::SetText(*table, kLock, condition);
    }
    if (table->Exist(kIcon)) {
        Ext::SetTexture(*table, kIcon, d->get_Skill_icon(), QXLResType::TextureUIImage, nullptr,
                        kIconPriority);
        Ext::SetTextureGray(*table, kIcon, locked);
    }
}

void GeneralMasteryAttributeAbilityItem::PlayEffect() {
    if (auto table = RefData(); table && table->Exist(kEffect))
        Ext::StartAnimation(*table, kEffect, false, true);
}

// Opens the skill's tip on this row, whichever key was pressed. A row without data or without a
// mount does nothing.
void GeneralMasteryAttributeAbilityItem::OnFunction(int32_t) {
    auto table = RefData();
    if (!Resp || !table || !table->Exist(kTipMount)) return;
    auto mount = table->GetEngineElementTransform(kTipMount);
    if (!mount) return;
    // The texts and icon are copied out before the load, so the tip shows the skill that was
    // clicked even if Init replaces Resp before the callback runs.
    const std::string name = Resp->get_Skill_name().value_or("");
    const std::string desc = Resp->get_Desc().value_or("");
    const int32_t icon = Resp->get_Skill_icon();
    Utils::LoadComponent<OfficialMiniSkillTip>(
        OfficialMiniSkillTip::TemplateId, mount,
        [mount, name, desc, icon](engine::Ref<OfficialMiniSkillTip> tip) {
            if (!tip || !mount) return;
            PlaceUnder(tip->transform(), *mount);
            tip->SetSkillData(name, desc, icon);
        });
}

// ---- the page

void GeneralMasteryAttributePanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Paired with the unregister in _OnDestroy, which runs before the base class is torn down.
    _OnRegistResponseHandler(kAnswer);
}

void GeneralMasteryAttributePanel::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GeneralMasteryAttributePanel::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) {
        XLogger::LogError("武将数据为空----------------------->");
        return;
    }
    // The id is stored before the table is checked, since the raise key uses it too. A null
    // general returns earlier and leaves the former id in place.
    _gernalId = general->get_General_id();
    RequestFactory::SendQX8_GeneralMasteryRequest(kFull, _gernalId);
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kHeading)) {
        const auto* soldier =
            ConstDict::Instance().GetStringDictValue(kSoldierNames, general->get_Soldiers_type());
        Ext::SetText(*table, kHeading,
                     Format(ConstDict::Instance().Get(kHeadingText), soldier ? *soldier : ""));
    }
    if (table->Exist(kRestraintMount) && table->Exist(kRestraintGroup)) {
        auto group = table->GetEngineElementTransform(kRestraintGroup);
        auto mount = table->GetEngineElementTransform(kRestraintMount);
        if (group && mount) PlaceUnder(*group, *mount);
        // Hidden until an answer brings a restraint icon, so the former general's icon does not
        // show while the request is under way.
        Ext::SetVisiable(*table, kRestraintGroup, false);
    }
}

void GeneralMasteryAttributePanel::_OnInit() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Each part of the answer is drawn only if it is set, so a partial answer leaves the other
    // parts of the page as they were.
    if (answer->__isset.generalMasterySkills && answer->get_GeneralMasterySkills()) {
        std::vector<MasterySkillPtr> skills;
        for (const auto& s : *answer->get_GeneralMasterySkills())
            if (s) skills.push_back(s);
        // A full answer rebuilds the list. A raise answer touches only rows with a matching skill
        // id: with rows 11, 12 and 13 and an answer holding 12, just the second is redrawn and
        // plays its effect. A raised skill that has no row is ignored.
        if (answer->get_ReqType() == kFull && table->Exist(kSkills) &&
            table->Exist(kSkillTemplate)) {
            using Set = QXRefList::SetMethod<GeneralMasteryAttributeAbilityItem, MasterySkillPtr>;
            Ext::UpdateListRef<GeneralMasteryAttributeAbilityItem, MasterySkillPtr>(
                *table, kSkills, kSkillTemplate, generalMasteryAttributeAbilityItems, skills,
                Set([](engine::Ref<GeneralMasteryAttributeAbilityItem> row,
                       const MasterySkillPtr& s) {
                    if (row) row->Init(s);
                }),
                nullptr, nullptr, true);
        } else if (answer->get_ReqType() == kRaised) {
            for (const auto& s : skills)
                for (auto& row : generalMasteryAttributeAbilityItems)
                    if (row && row->Resp && row->Resp->get_Skill_id() == s->get_Skill_id()) {
                        // Init comes first so that the effect plays over the new state.
                        row->Init(s);
                        row->PlayEffect();
                    }
        }
    }
    if (answer->__isset.restraint_icon) {
        if (table->Exist(kRestraint))
            Ext::SetTexture(*table, kRestraint, answer->get_Restraint_icon(),
                            QXLResType::TextureUIImage, nullptr, kIconPriority);
        if (table->Exist(kRestraintGroup)) Ext::SetVisiable(*table, kRestraintGroup, true);
    }
    if (answer->__isset.attributes && answer->get_Attributes() && table->Exist(kAttributes) &&
        table->Exist(kAttributeTemplate)) {
        using Set = QXRefList::SetMethod<widgets::Label, std::string>;
        Ext::UpdateListRef<widgets::Label, std::string>(
            *table, kAttributes, kAttributeTemplate, uILabels, *answer->get_Attributes(),
            Set([](engine::Ref<widgets::Label> label, const std::string& line) {
                if (label) label->set_text(line);
            }),
            nullptr, nullptr, true);
    }
    if (answer->__isset.upResource && answer->get_UpResource()) showCost(answer->get_UpResource());
    if (answer->__isset.describe) _helpContent = answer->get_Describe().value_or("");
}

// An empty cost hides the cost area and loads nothing. Otherwise the existing row is rebuilt, or
// loaded if there is none yet.
void GeneralMasteryAttributePanel::showCost(
    const std::shared_ptr<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>& cost) {
    auto table = RefData();
    if (!table) return;
    const bool any = !cost->empty();
    if (table->Exist(kCost)) Ext::SetVisiable(*table, kCost, any);
    if (!any) return;
    if (consumableTemplateContrl) {
        consumableTemplateContrl->Build(cost);
        return;
    }
    // One load at a time: a second answer arriving during the load returns here, so two cost rows
    // never end up under the mount.
    if (_isLoading || !table->Exist(kCostMount)) return;
    auto mount = table->GetEngineElementTransform(kCostMount);
    if (!mount) return;
    _isLoading = true;
    engine::Ref<GeneralMasteryAttributePanel> self(this);
    Utils::LoadComponent<ConsumableTemplateContrl>(
        ConsumableTemplateContrl::BarTemplate, mount,
        [self](engine::Ref<ConsumableTemplateContrl> c) {
            if (!self || !c) return;
            self->_isLoading = false;
            self->consumableTemplateContrl = c;
            c->StylePivot(widgets::Pivot::TopRight);
            // The latest cost, which may have come while the row loaded.
            const auto& now = self->QXThriftData();
            if (now && now->get_UpResource()) c->Build(now->get_UpResource());
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            XLogger::LogError("mastery page: the cost row did not load");
            // Clearing the flag lets the next answer with a cost try the load again.
            if (self) self->_isLoading = false;
        });
}

// Key 100 does nothing while the id is 0, as no general has been set. The page does not change on
// the press itself; the rows wait for the answer.
void GeneralMasteryAttributePanel::OnFunction(int32_t key) {
    if (key == 100 && _gernalId != 0)
        RequestFactory::SendQX8_GeneralMasteryRequest(kRaised, _gernalId);
    // The shared help pop-up, under the language table's help title.
    if (key == 999) sceneviewer::OpenHelp(_helpContent);
}

void RegisterMasteryPage() {
    using Row = GeneralMasteryAttributeAbilityItem;
    using Page = GeneralMasteryAttributePanel;
    engine::ComponentTypes::RegisterOnce<Row>("GeneralMasteryAttributeAbilityItem");
    engine::ComponentTypes::RegisterOnce<Page>("GeneralMasteryAttributePanel");
    QXTriggerDelegate::Register<Row>("OnFunction", &Row::OnFunction);
    QXTriggerDelegate::Register<Page>("OnFunction", &Page::OnFunction);
}

}  // namespace qx::features::generals
