/*
 * Fills small views of a general by writing record fields into numbered elements of a reference
 * table. The star-up tip hands one record to each of its two summaries and keeps the response,
 * from which a later DelayShowStars call builds two rows of stars. The star copies belong to the
 * view that made them: it holds them in a list and destroys the old set before making a new one.
 * The information strip instead reads the record bound to it when it initialises. The registration
 * at the end publishes the types, and the handlers that triggers call, under string names.
 */
#include "features/generals/widgets/GeneralSmallWidgets.h"

#include <algorithm>
#include <cstdio>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/cards/GeneralWidgets.h"
#include "features/generals/pages/GeneralStarPage.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "state/generals/GeneralAttribute.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Markup.h"
#include "widgets/Widget.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
using Extend = QXRefDataExtendExtension;
namespace msg = com::tolvo::messages;
constexpr int32_t kPortraitPriority = 50;

// Writes only if the table has the id, so the same filling code can serve layouts that leave
// elements out.
void SetTextIf(IQXRefData& table, int32_t id, const std::string& text) {
    if (table.Exist(id)) Ext::SetText(table, id, text);
}

// Copies of the table's star template under its star table, drawn at the given depths.
void MakeStars(IQXRefData& table, int32_t tableId, int32_t starId, int32_t count,
               int32_t firstDepth, std::vector<engine::Ref<engine::GameObject>>& made) {
    // A count of zero or less ends here, before the parent lookup and the layout pass.
    if (count <= 0 || !table.Exist(tableId) || !table.Exist(starId)) return;
    auto parent = table.GetEngineElementTransform(tableId);
    for (int32_t i = 0; i < count; ++i) {
        auto star = Ext::Instantiate(table, parent, starId);
        // A failed copy ends the row early and skips the layout pass; the stars already made stay
        // in the list, so the owner can still destroy them.
        if (!star) return;
        star->SetActive(true);
        // Neighbouring stars get consecutive depths, which fixes their drawing order: firstDepth
        // 112 with three stars gives 112, 113 and 114.
        if (auto w = star->GetComponent<widgets::Widget>()) w->set_depth(firstDepth + i);
        made.push_back(star);
    }
    QXRefLayout::Reposition(table, tableId, false, true);
}

void DestroyAll(std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (auto& o : objects)
        if (o) {
            // Hiding comes first, so the star leaves the screen whenever the destruction itself
            // takes effect.
            o->SetActive(false);
            engine::Destroy(engine::Ref<engine::Object>(o));
        }
    // Emptying the list makes a repeated call harmless, since it finds nothing left to destroy.
    objects.clear();
}
}  // namespace

namespace smallwidgets {
// 12.5 becomes "12.50". snprintf cuts the text at 63 characters, so a huge value is shortened
// instead of overrunning the buffer.
std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Level 3 gives {2, 3}, level 1 gives {0, 1}, and 0 or a negative level gives {0, 0}.
std::pair<int32_t, int32_t> StarRows(int32_t advanceLevel) {
    const int32_t n = std::max(advanceLevel, 0);
    return {std::max(n - 1, 0), n};
}
}  // namespace smallwidgets

// ---- one general's summary

void QX8UpgradeStarGeneralInfo::SetGeneralInfo(const GeneralRecordPtr& general) {
    // The record is stored first because Init reads it from the member, so Init can also be run
    // again alone. A null record is stored too, but Init then returns and the elements keep their
    // earlier content.
    currentGeneral = general;
    Init();
}

void QX8UpgradeStarGeneralInfo::Init() {
    auto table = RefData();
    const auto& g = currentGeneral;
    if (!table || !g) return;
    SetTextIf(*table, kLevel, std::to_string(g->get_Level()));
    // Escaping keeps characters in the name from being read as label markup; a missing name shows
    // as empty text.
    SetTextIf(*table, kName, widgets::EscapeMarkup(g->get_Name().value_or("")));
    if (table->Exist(kPortrait))
        Ext::SetTexture(*table, kPortrait, g->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                        kPortraitPriority);
    SetTextIf(*table, kFight, std::to_string(g->get_General_fighting_capacity_long()));
    auto& dict = ConstDict::Instance();
    // The first number picks the element, the second the format text in the constant dictionary.
    // For attack, physicsAttack is put into text 7029 and written to element 5. A missing element
    // skips the attribute lookup as well.
    auto stat = [&](int32_t element, int32_t text, GeneralAttribute attribute) {
        if (!table->Exist(element)) return;
        const int64_t value = GeneralMgr::GetAttributeI64(*g, static_cast<int32_t>(attribute));
        Ext::SetText(*table, element, qx::TryFormat(dict.Get(text), value));
    };
    stat(kAttack, kAttackText, GeneralAttribute::physicsAttack);
    stat(kDefense, kDefenseText, GeneralAttribute::physicsDefense);
    stat(kTroops, kTroopsText, GeneralAttribute::maxHp);
    stat(kFood, kFoodText, GeneralAttribute::food);
}

// ---- the star-up success tip

void QX8GeneralUpgradeStarSuccessTip::OnSetInfo(
    const GeneralRecordPtr& before, const GeneralRecordPtr& after,
    std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse> info) {
    // The old stars were counted from the response about to be replaced, so they go first, even if
    // there is no table to fill. New ones appear only with DelayShowStars.
    RemoveStars();
    OldGeneral = before;
    UpgradeGeneral = after;
    infoResponse = std::move(info);
    auto table = RefData();
    if (!table) return;
    for (auto [id, general] : {std::pair{kInfoBefore, before}, std::pair{kInfoAfter, after}})
        if (table->Exist(id))
            if (auto view = table->GetEngineElement<QX8UpgradeStarGeneralInfo>(id, true))
                view->SetGeneralInfo(general);
    using smallwidgets::TwoDecimals;
    // Without a response the six stat texts keep what they had; the fighting capacities below come
    // from the two records instead.
    if (infoResponse) {
        const auto& i = *infoResponse;
        SetTextIf(*table, kAttack, TwoDecimals(i.get_PhysicsAttack()));
        SetTextIf(*table, kAttackUp, TwoDecimals(i.get_Next_physicsAttack()));
        SetTextIf(*table, kDefense, TwoDecimals(i.get_PhysicsDefense()));
        SetTextIf(*table, kDefenseUp, TwoDecimals(i.get_Next_physicsDefense()));
        SetTextIf(*table, kTroops, TwoDecimals(i.get_AddHp()));
        SetTextIf(*table, kTroopsUp, TwoDecimals(i.get_Next_addHp()));
    }
    if (before)
        SetTextIf(*table, kFight, std::to_string(before->get_General_fighting_capacity_long()));
    if (after)
        SetTextIf(*table, kFightUp, std::to_string(after->get_General_fighting_capacity_long()));
    // The animation starts last, when the texts it shows are already filled.
    if (table->Exist(kScaleTween)) Ext::StartAnimation(*table, kScaleTween, false, true);
}

// Needs the response stored by OnSetInfo and does nothing without it. At advance level 3 the first
// row gets two stars at depths 109 and 110, the second three at 112 to 114.
void QX8GeneralUpgradeStarSuccessTip::DelayShowStars() {
    auto table = RefData();
    if (!table || !infoResponse) return;
    // A second call (the animation's event again) does not pile a second set on the first.
    RemoveStars();
    const int32_t n = infoResponse->get_Advance_level();
    const auto [first, second] = smallwidgets::StarRows(n);
    // The first row ends at depth 2n + 104 and the second starts at 2n + 106, so the two rows
    // never share a depth.
    MakeStars(*table, kStarTable, kStarObj, first, n + kDepthBase, tmpStarList);
    MakeStars(*table, kStarTable2, kStarObj, second, 2 * n + kDepthBase, tmpStarList);
}

void QX8GeneralUpgradeStarSuccessTip::RemoveStars() { DestroyAll(tmpStarList); }

void QX8GeneralUpgradeStarSuccessTip::_OnDisable() {
    // Enabling the tip again does not bring the stars back by itself; that takes another
    // DelayShowStars call.
    QXRefBehaviour::_OnDisable();
    RemoveStars();
}

void QX8GeneralUpgradeStarSuccessTip::OnBack() {
    // The callback is moved to a local and the member cleared, so it can run after the tip's
    // object is given up for destruction, and a second OnBack finds nothing to call.
    auto callback = std::move(CallBack);
    CallBack = nullptr;
    engine::Destroy(engine::Ref<engine::Object>(&gameObject()));
    if (callback) callback();
}

// ---- the fetter icon

void QX8FetterGernneralIcon::RemoveAllStars() { DestroyAll(tmpObjects); }

void QX8FetterGernneralIcon::SetData(int32_t iconId, int32_t level,
                                     const GeneralRecordPtr& general) {
    // Runs before the null checks, so a null general removes the stars but leaves icon, level and
    // name as they were.
    RemoveAllStars();
    auto table = RefData();
    if (!table || !general) return;
    // State 0 counts as recruited. In any other state the level text is emptied, whatever level
    // was passed in.
    const bool recruited = general->get_State() == 0;
    if (table->Exist(kIcon)) Extend::SetGeneralSpriteIcon(*table, kIcon, iconId, 0, !recruited);
    SetTextIf(*table, kLevel, recruited ? std::to_string(level) : std::string());
    // Depths start at 0 here, so star level 4 gives copies at depths 0 to 3.
    MakeStars(*table, kStarTable, kStarObj, general->get_Star_lvl(), 0, tmpObjects);
    SetTextIf(*table, kName, widgets::EscapeMarkup(general->get_Name().value_or("")));
}

// ---- the fragment tip

void QX8GeneralFragementTip::OnBack() { gameObject().SetActive(false); }

// ---- the information strip

void GeneralInfoView::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& g = QXThriftData();
    auto table = RefData();
    if (!g || !table) return;
    SetTextIf(*table, kName, widgets::EscapeMarkup(g->get_Name().value_or("")));
    if (table->Exist(kIcon)) Extend::SetGeneralSpriteIcon(*table, kIcon, g->get_Icon(), 0, false);
    // Follows the name text because it also colours that name.
    UpdateTrait(g->get_Trait());
    SetTextIf(*table, kLevel, std::to_string(g->get_Level()));
    if (table->Exist(kStars))
        if (auto stars = table->GetEngineElement<GeneralStarView>(kStars, true))
            stars->SetStarLevel(g->get_Star_lvl());
}

// The trait is the key into three dictionary maps, which give the name's colour, the quality
// sprite and the number of visible marks. It touches nothing else, so it can be called alone when
// just the trait changes.
void GeneralInfoView::UpdateTrait(int32_t trait) {
    auto table = RefData();
    if (!table) return;
    auto& dict = ConstDict::Instance();
    if (table->Exist(kName))
        Ext::SetColor(*table, kName, ColorDict::GetColor(kQualityColours, trait, 1.f));
    if (table->Exist(kQuality))
        Ext::SetSpriteName(*table, kQuality, dict.GetI32DictValue(kQualitySprites, trait, 0));
    if (table->Exist(kMarks)) {
        Ext::SetChildVisiableNum(*table, kMarks, dict.GetI32DictValue(kMarkCounts, trait, 0));
        // The marks are laid out again after their visible number changed, so that their places
        // fit the new count.
        QXRefLayout::Reposition(*table, kMarks, false, true);
    }
}

void RegisterSmallWidgets() {
    using Tip = QX8GeneralUpgradeStarSuccessTip;
    // The strings are the lookup names and independent of the C++ names: renaming a class must
    // leave its string alone.
    engine::ComponentTypes::RegisterOnce<Tip>("QX8GeneralUpgradeStarSuccessTip");
    engine::ComponentTypes::RegisterOnce<QX8UpgradeStarGeneralInfo>("QX8UpgradeStarGeneralInfo");
    engine::ComponentTypes::RegisterOnce<QX8FetterGernneralIcon>("QX8FetterGernneralIcon");
    engine::ComponentTypes::RegisterOnce<QX8GeneralFragementTip>("QX8GeneralFragementTip");
    engine::ComponentTypes::RegisterOnce<GeneralInfoView>("GeneralInfoView");
    engine::ComponentTypes::RegisterOnce<QX8GeneralDetailsPanelNotObtained>(
        "QX8GeneralDetailsPanelNotObtained");
    // The cast fixes the pointer as a no-argument member of Tip, which also settles the choice if
    // the name is overloaded.
    QXTriggerDelegate::Register<Tip>("OnBack", static_cast<void (Tip::*)()>(&Tip::OnBack));
    QXTriggerDelegate::Register<Tip>("DelayShowStars",
                                     static_cast<void (Tip::*)()>(&Tip::DelayShowStars));
    QXTriggerDelegate::Register<QX8GeneralFragementTip>(
        "OnBack", static_cast<void (QX8GeneralFragementTip::*)()>(&QX8GeneralFragementTip::OnBack));
}

}  // namespace qx::features::generals
