/*
 * Shows one general of the fight on the result panel. SetData stores the general and asks the pool
 * for a card, OnCard fills the card in when it arrives, and AddExp, called later by the panel,
 * decides whether the level-up label appears. panelGeneralType must be set before SetData, which
 * picks the template from it, and SetIndex belongs after SetData, which looks up the hint anchor.
 */
#include "battle/presentation/results/QXFightResultGeneralItem.h"

#include "battle/presentation/results/ResultHelpers.h"
#include "battle/presentation/results/ResultSeams.h"
#include "data/ConstDict.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;

void QXFightResultGeneralItem::SetData(std::shared_ptr<msg::QX8_GeneralResponse> resp,
                                       bool isAttacker) {
    (void)isAttacker;
    data = std::move(resp);
    auto table = RefData();
    if (!table) return;
    hintPos = table->GetEngineElement<UIHintPosition>(kHintAnchor, false);
    // Emptied so that a card bound again does not keep the level-up text of its former general.
    Ext::SetText(*table, kLevelUp, "");
    const int32_t templateId = panelGeneralType == 1 ? kChildCardTemplate : kCardTemplate;
    engine::Ref<QXFightResultGeneralItem> self(this);
    Ext::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kCardMount, templateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(engine::Ref<QXGeneralCard>, int32_t)>(
            [self](engine::Ref<QXGeneralCard> card, int32_t) {
                if (self) self->OnCard(card);
            }));
}

void QXFightResultGeneralItem::OnCard(engine::Ref<QXGeneralCard> card) {
    // Works on the member and not on a captured general, so the card shows what was set last
    // before it arrived.
    if (!card || !data) return;
    halfImageItem = card;
    auto table = RefData();
    card->SetGeneral(data, false);
    const float ratio = GeneralHpShare(*data);
    if (auto* state = dynamic_cast<IQXGeneralCardState*>(card.Raw()))
        state->SetCardState(ratio > 0);
    if (table && ratio <= 0) {
        Ext::SetVisiable(*table, kFallen, true);
        Ext::StartAnimation(*table, kFallen, false, true);
    }
    if (table) Ext::SetSliderValue(*table, kHpBar, ratio, true, 0.25f);
    card->SetGeneral(data, false);
    // The card reads its most troops from the record but not what is left of them.
    card->SetHp(GeneralHp(*data));
}

// Only the label changes; the general's own exp stays as it is. With 900 held and 1000 needed, an
// award of 100 shows the text and 99 does not.
void QXFightResultGeneralItem::AddExp(int32_t addExp) {
    if (!data || addExp < 0) return;
    // Both sides are 64-bit and the award sum is below 2^31: the sum cannot overflow.
    if (data->get_Exp() + addExp >= data->get_UpgradeNeedExp())
        GeneralUpgrade(ConstDict::Instance().Get(kLevelUpText));
}

void QXFightResultGeneralItem::GeneralUpgrade(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kLevelUp, text);
}

// The number is kept even when there is no anchor to pass it to.
void QXFightResultGeneralItem::SetIndex(int32_t value) {
    index = value;
    if (hintPos) hintPos->set_Index(value);
}

}  // namespace qx::battle::presentation::results
