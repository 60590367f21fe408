#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"

#include "battle/presentation/results/ResultHelpers.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;

void LegendOfEmpireGradingGeneralItem::Init(std::shared_ptr<msg::QX8_GeneralResponse> general) {
    general_ = std::move(general);
    auto table = RefData();
    if (!table || !general_) return;
    Ext::SetText(*table, kName, std::to_string(general_->get_General_id()));
    Ext::SetSliderValue(*table, kHpBar, GeneralHpShare(*general_));
    Ext::SetVisiable(*table, kFallen, GeneralHp(*general_) < 1);
}

void LegendOfEmpireGradingGeneralItem::ResetItem() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kFallen, false);
}

}  // namespace qx::battle::presentation::results
