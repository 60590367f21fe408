/*
 * Shows a general's official ranks, asks for them, sends upgrades and opens the related tips and
 * dialogs. An info answer carries the whole ladder and rebuilds the page through SetData, while an
 * upgrade answer carries one changed rank and new totals, which UpdateData fits into the rows
 * already drawn. If no row has that rank, a notice is loaded that requests the ladder again when
 * it ends. The skill list comes as '#'-separated strings, parsed here into values or rejected
 * whole. OfficialRankData is the page's own copy of the last info answer and feeds the totals
 * dialog.
 */
#include "features/generals/pages/GeneralOfficialPage.h"

#include <charconv>
#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXEmptyItem.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
constexpr int32_t kTexturePriority = 50;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Empty fields are kept, so positions stay fixed: "a##b" gives "a", "" and "b". Even an empty
// entry yields one empty field, so the result never has size 0.
std::vector<std::string> Fields(const std::string& entry) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = entry.find('#', start);
        out.push_back(entry.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// Accepts the text only if all of it is one int32. "12" and "-3" pass, while an empty text, "12x",
// " 12" or a number out of range gives nullopt.
std::optional<int32_t> Number(const std::string& text) {
    int32_t v = 0;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// Hands the text on unchanged and does nothing when the table lacks the element, which spares
// callers the Exist check.
void SetEscaped(IQXRefData& table, int32_t id, const std::string& text) {
    if (table.Exist(id)) Ext::SetText(table, id, text);
}
}  // namespace

namespace officialrank {
std::optional<Header> ParseHeader(const std::string& entry) {
    if (entry.empty()) return std::nullopt;
    const auto f = Fields(entry);
    // Two fields are the minimum and further ones are ignored: "rank#3" gives sprite "rank" and
    // number 3, while "rank" or "rank#x" gives nothing.
    if (f.size() < 2) return std::nullopt;
    const auto n = Number(f[1]);
    if (!n) return std::nullopt;
    return Header{f[0], *n};
}

// The order is icon, active flag, name, description: "120#1#Name#Text" gives icon 120, active. Any
// flag other than 0 counts as active, but a flag that is not a number rejects the entire entry.
std::optional<SkillEntry> ParseSkill(const std::string& entry) {
    const auto f = Fields(entry);
    if (f.size() < 4) return std::nullopt;
    const auto icon = Number(f[0]);
    const auto active = Number(f[1]);
    if (!icon || !active) return std::nullopt;
    return SkillEntry{*icon, *active != 0, f[2], f[3]};
}
}  // namespace officialrank

// ---- the small skill tip

void OfficialMiniSkillTip::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // Reset on each enabling, so a tip that was disabled while closing can be closed again.
    leaving_ = false;
    if (auto table = RefData(); table && table->Exist(kShowAnim))
        Ext::StartAnimation(*table, kShowAnim, true, true);
}

void OfficialMiniSkillTip::SetSkillData(const msg::QX8_GeneralSkillResponse& skill) {
    // Name and description are optional in the record; a missing one becomes empty text, which
    // also clears what an earlier skill left in the label.
    SetSkillData(skill.get_Skill_name().value_or(""), skill.get_Desc().value_or(""),
                 skill.get_Skill_icon());
}

void OfficialMiniSkillTip::SetSkillData(const std::string& name, const std::string& desc,
                                        int32_t iconId) {
    auto table = RefData();
    if (!table) return;
    SetEscaped(*table, kName, name);
    SetEscaped(*table, kDesc, desc);
    if (table->Exist(kIcon))
        Ext::SetTexture(*table, kIcon, iconId, QXLResType::TextureUIImage, nullptr,
                        kTexturePriority);
}

void OfficialMiniSkillTip::Init(const std::vector<std::any>& datas) {
    if (auto table = RefData(); table && table->Exist(kHidden))
        Ext::SetVisiable(*table, kHidden, false);
    // The datas are name, description and icon id, in that order. With fewer than three the texts
    // stay as they are, but the kHidden element has already been hidden.
    if (datas.size() < 3) return;
    // The pointer form of any_cast returns null for another type instead of throwing. The match is
    // exact, so a string literal stored as const char* would not pass as std::string.
    const auto* name = std::any_cast<std::string>(&datas[0]);
    const auto* desc = std::any_cast<std::string>(&datas[1]);
    const auto* icon = std::any_cast<int32_t>(&datas[2]);
    if (!name || !desc || !icon) {
        XLogger::LogWarning("official skill tip: arguments of the wrong kind");
        return;
    }
    SetSkillData(*name, *desc, *icon);
}

void OfficialMiniSkillTip::OnBack() {
    // A second back press during the closing animation would otherwise start it again and queue a
    // second destroy.
    if (leaving_) return;
    leaving_ = true;
    engine::Ref<OfficialMiniSkillTip> self(this);
    auto gone = [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    };
    auto table = RefData();
    // Without a table or a closing animation no callback would ever come, so the tip is destroyed
    // at once.
    if (!table || !table->Exist(kHideAnim)) return gone();
    Ext::StartAnimation(*table, kHideAnim, true, true, Ext::OnFinish(Token(), gone));
}

// ---- the totals dialog

void OfficialRankAttrTip::_OnInit() {
    AbstractDialogView::_OnInit();
    const auto& item = Data();
    // The page may have opened the dialog before it had any data. A null item, null data or data
    // of another type all end here, and the dialog keeps its initial texts.
    if (auto data = item ? std::dynamic_pointer_cast<OfficialAll>(item->data) : nullptr)
        SetData(*data);
}

void OfficialRankAttrTip::SetData(const OfficialAll& data) {
    auto table = RefData();
    if (!table) return;
    SetEscaped(*table, kTotalDesc, data.get_Total_desc().value_or(""));
    if (table->Exist(kAdd))
        Ext::SetText(*table, kAdd, qx::Format(Text(kAddText), data.get_Total_add_tupo()));
    const auto& total = data.get_Total_property();
    if (!total) return;
    // Matches each total with its label through kLabels; a key without a label or an element is
    // skipped. A label becomes visible only when it gets a value, so the rest keep their state.
    // Name "X" with value 12 reads "X+12", and a missing name leaves "+12".
    for (const auto& [key, value] : *total)
        for (const auto& [labelKey, element] : kLabels) {
            if (labelKey != key || !table->Exist(element)) continue;
            const auto* name = ConstDict::Instance().GetStringDictValue(kAttributeNames, key);
            Ext::SetVisiable(*table, element, true);
            Ext::SetText(*table, element,
                         (name ? *name : std::string()) + "+" + std::to_string(value));
        }
}

// ---- the rank-reached notice

void OfficialUpgradeTip::SetData(const std::shared_ptr<OfficialRecord>& data,
                                 const GeneralRecordPtr& general) {
    // Kept before the table check, because OnAnimFinish needs it to request the ladder even if
    // nothing could be drawn.
    General = general;
    auto table = RefData();
    if (!table) return;
    if (auto row = table->ProbeEngineElement<OfficialRankSkillItem>(kSkillRow)) row->SetData(data);
}

void OfficialUpgradeTip::SetPos(engine::Vector3 pos) {
    auto table = RefData();
    auto group = table && table->Exist(kAnim) ? table->ProbeEngineElement<nTweenGroup>(kAnim)
                                              : engine::Ref<nTweenGroup>();
    if (!group) return;
    // Changes where the notice flies to by rewriting the end value of the first position step in
    // group 1. Later matching steps keep their own targets, so this has to run before that step
    // plays in order to have its effect.
    for (auto& step : group->tweens)
        if (step.groupId == 1 && step.nStyle == nTweenStyle::Position) {
            step.tweener.to = {pos.x, pos.y, pos.z, 0};
            return;
        }
}

void OfficialUpgradeTip::ShowBg() {
    if (auto table = RefData(); table && table->Exist(kBg)) Ext::SetVisiable(*table, kBg, true);
}

void OfficialUpgradeTip::OnAnimFinish() {
    // May be reached more than once, for example by two back presses; the flag keeps it to one
    // request and one destroy.
    if (finished_) return;
    finished_ = true;
    if (General) RequestFactory::SendGeneralOfficialRequest(0, General->get_General_id());
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
}

// Closing goes through the animation when there is one, and OnAnimFinish then does the request and
// the destroy. Without it, that happens at once.
void OfficialUpgradeTip::OnBack() {
    engine::Ref<OfficialUpgradeTip> self(this);
    auto done = [self] {
        if (self) self->OnAnimFinish();
    };
    auto table = RefData();
    if (!table || !table->Exist(kAnim)) return done();
    Ext::StartAnimation(*table, kAnim, false, true, Ext::OnFinish(Token(), done));
}

// ---- the page

void GeneralOfficialRandPage::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    // The template itself is hidden, as it serves only as the source for the copies FillSkillData
    // makes; each copy is switched on there.
    if (auto table = RefData())
        if (auto templ = table->GetEngineElementSceneObject(kSkillRowTemplate))
            templ->SetActive(false);
}

void GeneralOfficialRandPage::_OnDestroy() {
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

engine::Ref<OfficialRankAttrItem> GeneralOfficialRandPage::AttrItem(int32_t index) {
    auto table = RefData();
    // Valid indexes run from 0 to kAttrRows - 1, and index 2 means element kFirstAttrRow + 2.
    // Anything else gives null, so SetData can walk a ladder longer than the page has rows.
    if (!table || index < 0 || index >= kAttrRows || !table->Exist(kFirstAttrRow + index))
        return nullptr;
    return table->ProbeEngineElement<OfficialRankAttrItem>(kFirstAttrRow + index);
}

engine::Ref<OfficialRankSkillItem> GeneralOfficialRandPage::SkillItem() {
    auto table = RefData();
    if (!table || !table->Exist(kSkillRow)) return nullptr;
    return table->ProbeEngineElement<OfficialRankSkillItem>(kSkillRow);
}

void GeneralOfficialRandPage::SetGeneral(const GeneralRecordPtr& general) {
    if (!general) return;
    // Compares the record objects, not their ids, so a new record for the same general counts as a
    // change. A change asks for the ladder through SetGeneralId and resets the animation.
    if (general != General) {
        General = general;
        SetGeneralId(general->get_General_id());
        if (auto table = RefData(); table && table->Exist(kAnim))
            Ext::ResetAnimation(*table, kAnim);
        return;
    }
    RequestFactory::SendGeneralOfficialRequest(kInfo, _generalId);
    // The same general shown again refreshes without the opening animation. SetData turns the flag
    // back on, so this holds for one ladder only.
    startAnimation = false;
}

void GeneralOfficialRandPage::SetGeneralId(int32_t id) {
    _generalId = id;
    RequestFactory::SendGeneralOfficialRequest(kInfo, id);
}

void GeneralOfficialRandPage::_OnInit() {
    const auto& data = QXThriftData();
    if (!data) return;
    if (data->get_Type() == kUpgrade) {
        // An upgrade answer brings new totals without the ladder, so they are written into the
        // stored copy that the totals dialog reads.
        if (OfficialRankData) {
            OfficialRankData->set_Total_property(data->get_Total_property());
            OfficialRankData->set_Total_add_tupo(data->get_Total_add_tupo());
            OfficialRankData->set_Total_desc(data->get_Total_desc());
        }
        UpdateData(data->get_GeneralOfficial());
        // Here the list holds skills from its first entry on, unlike in an info answer, whose
        // first entry is the header. An empty list leaves the current rows in place.
        if (const auto& list = data->get_StrList(); list && !list->empty()) FillSkillData(*list);
        return;
    }
    if (data->get_Type() != kInfo) return;
    SetData(data);
    const auto& list = data->get_StrList();
    if (!list || list->empty()) return;
    // Skips the header entry; begin() + 1 is valid because the list was checked to be non-empty. A
    // header that does not parse leaves the header elements unchanged, but the skills are still
    // filled.
    std::vector<std::string> entries(list->begin() + 1, list->end());
    if (auto header = officialrank::ParseHeader(list->front()))
        if (auto table = RefData()) {
            if (table->Exist(kHeaderSprite))
                Ext::SetSpriteName(*table, kHeaderSprite, header->sprite);
            if (table->Exist(kHeaderLabel))
                Ext::SetText(*table, kHeaderLabel,
                             header->number < 1 ? Text(kNoNumberText)
                                                : qx::Format(Text(kNumberText), header->number));
        }
    FillSkillData(entries);
}

void GeneralOfficialRandPage::SetData(const std::shared_ptr<OfficialAll>& data) {
    // Copies the answer so that the totals set on a later upgrade do not alter the received
    // object. The copy is shallow: the rank records behind its pointers are shared.
    OfficialRankData = data ? std::make_shared<OfficialAll>(*data) : nullptr;
    const auto& ladder = data ? data->get_GeneralOfficialList() : nullptr;
    if (!ladder || ladder->empty()) return;
    const auto& ranks = *ladder;
    // The last rank has its own skill row, so the loop below stops one short: of five ranks, 0 to
    // 3 go to the attribute rows and rank 4 to the skill row.
    const auto& last = ranks.back();
    // The rows take the highlight down as they draw; the last rank decides it after them.
    for (size_t i = 0; i + 1 < ranks.size(); ++i)
        if (auto row = AttrItem(static_cast<int32_t>(i))) row->SetData(ranks[i]);
    // Walks from the top down, so the cost shown belongs to the highest rank in state 1. With no
    // such rank the earlier cost stays.
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it)
        if (*it && (*it)->get_State() == 1) {
            SetCost(*it, false);
            break;
        }
    auto table = RefData();
    if (table && last) SetEscaped(*table, kOfficialName, last->get_Name().value_or(""));
    if (auto row = SkillItem()) {
        engine::Ref<GeneralOfficialRandPage> self(this);
        row->CallBack = [self](engine::Ref<OfficialRankSkillItem> item) {
            if (self) self->ShowMiniSkillTip(item);
        };
        row->SetData(last);
    }
    // The upgrade button is highlighted only when the last rank is the one in state 1. Setting it
    // on each ladder also takes the highlight down again for another general.
    SetHighLightUpgrade(last && last->get_State() == 1);
    if (startAnimation && table && table->Exist(kAnim)) Ext::StartAnimation(*table, kAnim);
    startAnimation = true;
}

void GeneralOfficialRandPage::UpdateData(const std::shared_ptr<OfficialRecord>& officialData) {
    if (!officialData) return;
    const int32_t level = officialData->get_Official_level();
    bool hight = false;
    bool found = false;
    // Finds the row by official level rather than by position, and stops at the first match. Rows
    // that were never filled have no mData and are passed over.
    for (int32_t i = 0; i < kAttrRows && !found; ++i) {
        auto row = AttrItem(i);
        if (row && row->mData && row->mData->get_Official_level() == level) {
            row->SetData(officialData);
            found = true;
        }
    }
    if (!found) {
        auto row = SkillItem();
        if (row && row->mData && row->mData->get_Official_level() == level) {
            row->SetData(officialData);
            // A match in the skill row means the last rank is the one being upgraded, so SetCost
            // is told to raise the highlight.
            hight = found = true;
        }
    }
    if (!found) {
        // Past the ladder's last row: the rank-reached notice, which asks for the ladder again.
        auto table = RefData();
        auto mount = table ? table->GetEngineElementTransform(kTipMount) : nullptr;
        if (!mount) return;
        // The record and the general are taken now and held by value, so the notice shows the rank
        // and general of this moment even if the page has moved on when the load finishes.
        auto skillRow = SkillItem();
        auto record = skillRow ? skillRow->mData : nullptr;
        auto general = General;
        Utils::LoadComponent<OfficialUpgradeTip>(
            OfficialUpgradeTip::TemplateId, mount,
            [record, general](engine::Ref<OfficialUpgradeTip> tip) {
                if (tip) tip->SetData(record, general);
            });
        return;
    }
    // Reached only when a row took the new record; the notice path has returned by then, so the
    // cost and the hint do not appear along with it.
    SetCost(officialData, hight);
    DialogMgr::Instance().AddHint(Text(kUpgradedHint), 1, 0, true, 2, 0);
}

void GeneralOfficialRandPage::SetCost(const std::shared_ptr<OfficialRecord>& data, bool hight) {
    if (!data) return;
    // A false flag leaves the highlight as it is instead of removing it; lowering it is up to
    // SetData.
    if (hight) SetHighLightUpgrade(true);
    auto table = RefData();
    contrl.Show(table ? table->GetEngineElementTransform(kCostMount) : nullptr,
                data->get_ListResponse());
}

void GeneralOfficialRandPage::SetHighLightUpgrade(bool last) {
    // Stored before the table check, so the flag is right even when the button cannot be drawn.
    highlighted = last;
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kUpgradeButton))
        Ext::SetSpriteName(*table, kUpgradeButton, last ? kHighSprite : kPlainSprite);
    if (table->Exist(kUpgradeCaption))
        Ext::SetText(*table, kUpgradeCaption, Text(last ? kHighText : kPlainText));
}

// Rows are reused and never destroyed. After a list of 6, a list of 4 creates nothing and switches
// rows 4 and 5 off; a later list of 6 switches them on again.
void GeneralOfficialRandPage::FillSkillData(const std::vector<std::string>& entries) {
    auto table = RefData();
    if (!table) return;
    auto templ = table->GetEngineElementSceneObject(kSkillRowTemplate);
    auto parent = table->GetEngineElementSceneObject(kSkillList);
    if (!templ || !parent) return;
    while (skills.size() < entries.size()) {
        auto go = engine::Instantiate(templ, &parent->transform());
        // Leaving the loop matters: a failed copy does not let skills grow, so trying again could
        // go on forever. The rows that exist are still filled.
        if (!go) break;
        skills.push_back(go);
    }
    engine::Ref<GeneralOfficialRandPage> self(this);
    for (size_t i = 0; i < skills.size(); ++i) {
        auto& go = skills[i];
        if (!go) continue;
        go->SetActive(i < entries.size());
        if (i >= entries.size()) continue;
        const auto entry = officialrank::ParseSkill(entries[i]);
        if (!entry) continue;  // a malformed entry leaves its row as it was
        auto row = go->GetComponent<QXRefData>();
        if (row && row->Exist(1)) {
            Ext::SetTexture(*row, 1, entry->icon, QXLResType::TextureUIImage, nullptr,
                            kTexturePriority);
            Ext::SetTextureGray(*row, 1, !entry->active);
        }
        if (row && row->Exist(2)) SetEscaped(*row, 2, entry->name);
        if (auto empty = go->GetComponent<EmptyItem>()) {
            // The action runs on a later click, when the loop's entry is gone, so it carries its
            // own copy. Filling the row again replaces the action together with its texts.
            auto e = *entry;
            empty->SetAction(Callback<void()>(Token(), [self, e] {
                if (self)
                    self->loadMiniTip([e](OfficialMiniSkillTip& tip) {
                        tip.SetSkillData(e.name, e.desc, e.icon);
                    });
            }));
        }
    }
    // Comes after the rows were switched on or off, so that the grid lays out the final set.
    if (auto grid = parent->GetComponent<widgets::Grid>()) grid->Reposition();
}

// Each call loads another tip under the tip mount. The fill function runs when that load ends, so
// whatever it captures must be held by value or by shared pointer, not by reference.
void GeneralOfficialRandPage::loadMiniTip(std::function<void(OfficialMiniSkillTip&)> fill) {
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kTipMount) : nullptr;
    if (!mount) return;
    Utils::LoadComponent<OfficialMiniSkillTip>(OfficialMiniSkillTip::TemplateId, mount,
                                               [fill](engine::Ref<OfficialMiniSkillTip> tip) {
                                                   if (tip && fill) fill(*tip);
                                               });
}

void GeneralOfficialRandPage::ShowTotalAttr() {
    auto item = std::make_shared<QXDialogItem>();
    item->componentId = OfficialRankAttrTip::TemplateId;
    item->priority = 60;
    // The dialog gets the page's own object, not a copy. If an upgrade answer updates the totals
    // while the dialog is still queued, it shows the new ones when it opens.
    item->data = OfficialRankData;
    DialogMgr::Instance().Append(item);
}

void GeneralOfficialRandPage::ShowMiniSkillTip(const engine::Ref<OfficialRankSkillItem>& skill) {
    if (!skill || !skill->mData || !skill->mData->get_Skill()) return;
    // Holding the shared pointer keeps this skill alive until the tip has loaded, even if the row
    // gets another rank meanwhile.
    auto record = skill->mData->get_Skill();
    loadMiniTip([record](OfficialMiniSkillTip& tip) { tip.SetSkillData(*record); });
}

void GeneralOfficialRandPage::OnClickUpgrade() {
    // An id of 0 means no general has been set yet, so there is nothing to upgrade.
    if (_generalId == 0) return;
    RequestFactory::SendGeneralOfficialRequest(kUpgrade, _generalId);
}

void RegisterOfficialPage() {
    using Page = GeneralOfficialRandPage;
    engine::ComponentTypes::RegisterOnce<Page>("GeneralOfficialRandPage");
    engine::ComponentTypes::RegisterOnce<OfficialMiniSkillTip>("OfficialMiniSkillTip");
    engine::ComponentTypes::RegisterOnce<OfficialRankAttrTip>("OfficialRankAttrTip");
    engine::ComponentTypes::RegisterOnce<OfficialUpgradeTip>("OfficialUpgradeTip");
    QXTriggerDelegate::Register<Page>("ShowTotalAttr", &Page::ShowTotalAttr);
    QXTriggerDelegate::Register<Page>("OnClickUpgrade", &Page::OnClickUpgrade);
    QXTriggerDelegate::Register<OfficialMiniSkillTip>(
        "OnBack", static_cast<void (OfficialMiniSkillTip::*)()>(&OfficialMiniSkillTip::OnBack));
    // The cast fixes both the class and the empty parameter list, so an inherited or overloaded
    // member still resolves to one pointer of the type Register expects.
    QXTriggerDelegate::Register<OfficialRankAttrTip>(
        "OnClose", static_cast<void (OfficialRankAttrTip::*)()>(&OfficialRankAttrTip::OnClose));
    QXTriggerDelegate::Register<OfficialUpgradeTip>("OnBack", &OfficialUpgradeTip::OnBack);
    QXTriggerDelegate::Register<OfficialUpgradeTip>("ShowBg", &OfficialUpgradeTip::ShowBg);
}

}  // namespace qx::features::generals
