/*
 * Drives two reusable pieces of the awakening page. A special-attribute row takes its record in
 * Init, which draws it unlit, and SetState then lights it for a level; SetState has no way back to
 * unlit, so a reused row goes through Init first. The breach pop-up hands its element table to the
 * owner, runs the owner's action on a click and then closes itself.
 */
#include "features/generals/pages/GeneralAwakenItems.h"

#include <any>
#include <vector>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "features/generals/pages/GeneralSkillReviewPage.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
const engine::Color kGrey(0.5f, 0.5f, 0.5f, 1.f);
}  // namespace

void SpecialAttributeItem::Init(const std::shared_ptr<SpecialRecord>& d) {
    Response = d;
    IsActive = false;
    auto table = RefData();
    if (!table || !d) return;
    const int32_t need = d->get_NeedLvl();
    // Five levels share a tier, rounded up: a need of 5 gives 1, 6 gives (6 + 4) / 5 = 2, and 0 or
    // less gives 0.
    const int32_t tier = need > 0 ? (need + 4) / 5 : 0;
    imgId = ConstDict::Instance().GetI32DictValue(kStageSprites, tier, 0);
    if (table->Exist(kSprite)) Ext::SetSpriteName(*table, kSprite, imgId);
    if (table->Exist(kDesc)) {
        Ext::SetText(*table, kDesc, d->get_Desc().value_or(""));
        Ext::SetColor(*table, kDesc, kGrey);
    }
}

void SpecialAttributeItem::SetState(int32_t level) {
    if (!Response) return;
    // Set before the table check, so owners can count lit rows by IsActive even when there is
    // nothing to draw.
    IsActive = level >= Response->get_NeedLvl();
    auto table = RefData();
    if (!IsActive || !table) return;
    if (table->Exist(kSprite)) Ext::SetSpriteName(*table, kSprite, imgId + kLitOffset);
    float rgb[3];
    if (table->Exist(kDesc) && review::ParseColor("2df381", rgb))
        Ext::SetColor(*table, kDesc, engine::Color(rgb[0], rgb[1], rgb[2], 1.f));
}

void GeneralHolyPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto table = RefData(); table && table->Exist(kShow))
        Ext::StartAnimation(*table, kShow, true, true);
}

void GeneralHolyPanel::Init(engine::Ref<QXRefData>& table) {
    auto own = RefData();
    // The owner gets null when the element table is absent or is not a QXRefData.
    table = own ? engine::Ref<QXRefData>(dynamic_cast<QXRefData*>(own.Get())) : nullptr;
}

void GeneralHolyPanel::OnFunction(int32_t) {
    if (!OnClickButton) return;
    GameCache::IsOnclickImproveOrAwark = true;
    GameEventManager::Instance().Dispatch(
        GameEventConst::ATTRIBUTE_DELAY_EVENT,
        std::make_shared<InputEventParam>(std::vector<std::any>{}));
    // The owner's action may close the owner's page; the pop-up closes in any case.
    engine::Ref<GeneralHolyPanel> self(this);
    // Runs a copy, because the action may destroy this panel, and the OnClickButton member with
    // it, while it is still running.
    auto action = OnClickButton;
    action();
    if (self) self->OnClose();
}

void GeneralHolyPanel::OnClose() {
    auto table = RefData();
    engine::Ref<GeneralHolyPanel> self(this);
    auto destroy = [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    };
    // Without a hide animation the object goes at once. Otherwise it lives until the animation
    // ends, and destroy tests self because something else may have removed it by then.
    if (!table || !table->Exist(kHide)) {
        destroy();
        return;
    }
    Ext::StartAnimation(*table, kHide, true, true, QXRefDataExtension::OnFinish(destroy));
}

void RegisterAwakenItems() {
    engine::ComponentTypes::RegisterOnce<SpecialAttributeItem>("SpecialAttributeItem");
    engine::ComponentTypes::RegisterOnce<GeneralHolyPanel>("GeneralHolyPanel");
    QXTriggerDelegate::Register<GeneralHolyPanel>("OnFunction", &GeneralHolyPanel::OnFunction);
    QXTriggerDelegate::Register<GeneralHolyPanel>("OnClose", &GeneralHolyPanel::OnClose);
}

}  // namespace qx::features::generals
