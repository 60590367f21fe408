#include "features/army/embattle/EmbattleGeneralIcon.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;
}

void EmbattleGeneralIcon::SetGeneral(GeneralPtr general, bool listen) {
    (void)listen;  // the formation screens redraw from their own lists
    general_ = std::move(general);
    auto table = RefData();
    if (!table) return;
    if (!general_) {
        Ext::SetText(*table, kName, "");
        Ext::SetText(*table, kPower, "");
        Ext::SetText(*table, kLevel, "");
        return;
    }
    Ext::SetText(*table, kName, general_->get_Name().value_or(std::string()));
    Ext::SetText(*table, kPower, std::to_string(general_->get_General_fighting_capacity_long()));
    Ext::SetText(*table, kLevel, "Lv " + std::to_string(general_->get_Level()));
}

void EmbattleGeneralIcon::SetSelect(bool selected) {
    selected_ = selected;
    if (auto table = RefData()) Ext::SetVisiable(*table, kSelected, selected);
}

void EmbattleGeneralIcon::SetTag(int32_t spriteId) {
    tag_ = spriteId;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kTag, spriteId != 0);
    if (spriteId != 0) Ext::SetSpriteName(*table, kTag, spriteId);
}

void EmbattleGeneralIcon::SetWidgetName(const std::string& name) {
    if (auto widget = gameObject().GetComponent<widgets::Widget>()) widget->set_elementId(name);
}

void EmbattleGeneralIcon::OnFunction() {
    if (onClick) onClick(*this);
}

void RegisterGeneralIcon() {
    engine::ComponentTypes::RegisterOnce<EmbattleGeneralIcon>("EmbattleGeneralIcon");
    QXTriggerDelegate::Register<EmbattleGeneralIcon>("OnFunction",
                                                     &EmbattleGeneralIcon::OnFunction);
}

}  // namespace qx::features::army
