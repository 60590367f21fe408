/*
 * Fills the two kinds of rank row from one rank record. SetData keeps the record, writes the texts
 * and images the layout has, then greys the row according to the record's state. Bonus gives both
 * rows their attribute name and value; in the skill row a skill's name then replaces that value. A
 * tap on the skill row goes to its callback with the row itself, whose mData holds the rank.
 */
#include "features/generals/widgets/OfficialRankItems.h"

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/QXLoader.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;

void SetTextIf(IQXRefData& table, int32_t id, const std::string& text) {
    if (table.Exist(id)) Ext::SetText(table, id, text);
}
}  // namespace

std::pair<std::string, std::string> officialrank::Bonus(const OfficialRecord& rank) {
    int32_t key = 0, value = 0;
    // Each pass overwrites the pair, so the entry visited last remains: 1 with 5, then 4 with 20
    // gives the name of key 4 and "+20".
    if (const auto& map = rank.get_AttributeMap(); map && !map->empty())
        for (const auto& [k, v] : *map) key = k, value = v;
    const auto* name =
        ConstDict::Instance().GetStringDictValue(OfficialRankAttrItem::kAttributeNames, key);
    // A key the dictionary does not know gives an empty name, and the value is still shown.
    return {name ? *name : std::string(), "+" + std::to_string(value)};
}

void OfficialRankAttrItem::SetData(std::shared_ptr<OfficialRecord> data) {
    mData = std::move(data);
    auto table = RefData();
    if (!table || !mData) return;
    // Without a map the texts stay as they were, so "+0" appears here only for a map that is
    // present but empty.
    if (mData->get_AttributeMap()) {
        const auto [name, value] = officialrank::Bonus(*mData);
        SetTextIf(*table, kName, name);
        SetTextIf(*table, kValue, value);
    }
    const bool attained = mData->get_State() != 0;
    SetGray(!attained);
    // A rank not attained also takes the highlight off the page's upgrade button. An attained one
    // leaves the button alone, so the order in which rows are filled does not matter. The cast
    // gives null for a parent that is not such a page.
    if (!attained)
        if (auto* page = dynamic_cast<IOfficialRankPage*>(ParentView.Raw()))
            page->SetHighLightUpgrade(false);
}

void OfficialRankAttrItem::SetGray(bool gray) {
    if (auto table = RefData(); table && table->Exist(kSprite))
        Ext::SetSpriteGray(*table, kSprite, gray);
}

void OfficialRankSkillItem::SetData(std::shared_ptr<OfficialRecord> data) {
    mData = std::move(data);
    auto table = RefData();
    if (!table || !mData) return;
    SetTextIf(*table, kName, mData->get_Name().value_or(""));
    if (table->Exist(kImage)) Ext::SetSpriteName(*table, kImage, mData->get_Image());
    // The bonus is written before the skill is looked at, because the skill's name goes into the
    // same value element and has to win.
    if (mData->get_AttributeMap()) {
        const auto [name, value] = officialrank::Bonus(*mData);
        SetTextIf(*table, kBonusName, name);
        SetTextIf(*table, kValue, value);
    }
    const auto& skill = mData->get_Skill();
    // Skill icon and bonus name exclude each other: with a skill the icon shows and the bonus name
    // is hidden, without one it is the reverse.
    if (table->Exist(kSkillIcon)) Ext::SetVisiable(*table, kSkillIcon, skill != nullptr);
    if (table->Exist(kBonusName)) Ext::SetVisiable(*table, kBonusName, skill == nullptr);
    if (skill) {
        if (table->Exist(kSkillIcon))
            Ext::SetTexture(*table, kSkillIcon, skill->get_Skill_icon(),
                            QXLResType::TextureUIImage);
        SetTextIf(*table, kValue, skill->get_Skill_name().value_or(""));
    }
    SetGray(mData->get_State() == 0);
}

void OfficialRankSkillItem::SetGray(bool gray) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kBonusName)) Ext::SetLabelGray(*table, kBonusName, gray);
    if (table->Exist(kMark)) Ext::SetSpriteGray(*table, kMark, gray);
}

void OfficialRankSkillItem::OnFunction() {
    // A tap on a rank without a skill is dropped, so the callback can count on one being there.
    if (CallBack && mData && mData->get_Skill()) CallBack(engine::Ref<OfficialRankSkillItem>(this));
}

void OfficialRankAttrItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    // The string is the name under which the layout's reference reaches this field, so it has to
    // stay when the member is renamed.
    v.Field("ParentView", ParentView);
}

void OfficialRankSkillItem::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("ParentView", ParentView);
}

void RegisterOfficialRankItems() {
    engine::ComponentTypes::RegisterOnce<OfficialRankAttrItem>("OfficialRankAttrItem");
    engine::ComponentTypes::RegisterOnce<OfficialRankSkillItem>("OfficialRankSkillItem");
    QXTriggerDelegate::Register<OfficialRankSkillItem>(
        "OnFunction",
        static_cast<void (OfficialRankSkillItem::*)()>(&OfficialRankSkillItem::OnFunction));
}

}  // namespace qx::features::generals
