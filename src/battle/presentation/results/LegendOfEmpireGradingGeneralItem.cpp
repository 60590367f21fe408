/*
 * Puts one general's portrait card, HP bar and defeated mark on a result row. Init stores the
 * general and asks the pool for the card once; the load callback keeps the card and calls Show,
 * and later calls of Init go straight to Show. The general sits in a member and is not captured by
 * the callback, so Show reads whichever was set last.
 */
#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"

#include "battle/presentation/results/ResultHelpers.h"
#include "battle/presentation/results/ResultSeams.h"
#include "framework/QXLoader.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;

void LegendOfEmpireGradingGeneralItem::Init(std::shared_ptr<msg::QX8_GeneralResponse> general) {
    general_ = std::move(general);
    if (!general_) return;
    if (newHalfImageItem) {
        Show(false);
        return;
    }
    // A card still loading shows the latest general when it comes.
    if (loading_) return;
    // Raised before the request, so a callback that runs at once finds the flag up and can lower
    // it.
    loading_ = true;
    const int32_t templateId =
        general_->get_GeneralType() == 1 ? kChildCardTemplate : kCardTemplate;
    engine::Ref<LegendOfEmpireGradingGeneralItem> self(this);
    Ext::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kCardMount, templateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(engine::Ref<QXGeneralCard>, int32_t)>(
            [self](engine::Ref<QXGeneralCard> card, int32_t) {
                if (!self || !card) return;
                self->loading_ = false;
                self->newHalfImageItem = card;
                self->Show(true);
            }));
}

void LegendOfEmpireGradingGeneralItem::Show(bool moving) {
    auto table = RefData();
    if (!table || !general_ || !newHalfImageItem) return;
    const float ratio = GeneralHpShare(*general_);
    newHalfImageItem->SetGeneral(general_, false);
    // The card state is an optional interface; a card without it skips this step.
    if (auto* state = dynamic_cast<IQXGeneralCardState*>(newHalfImageItem.Raw()))
        state->SetCardState(ratio > 0);
    // Show only turns the mark on. A ratio of 0.01 leaves it as it was, so a row reused for
    // another general needs ResetItem first.
    if (ratio <= 0) {
        Ext::SetVisiable(*table, kFallen, true);
        Ext::StartAnimation(*table, kFallen, true, true, nullptr, 1);
    }
    Ext::SetSliderValue(*table, kHpBar, ratio, moving, kHpTime);
}

void LegendOfEmpireGradingGeneralItem::ResetItem() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kFallen, false);
}

}  // namespace qx::battle::presentation::results
