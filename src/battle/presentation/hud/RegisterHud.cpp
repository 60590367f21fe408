/*
 * Makes the fight HUD known to the engine by name: its components, the "OnFunction" handlers of
 * three of them, and a default factory for blood displays. Register can run more than once,
 * because each of its two parts first checks whether its work is already done.
 */
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/hud/FightViewPhotoItem.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "battle/presentation/hud/QXFPlayerUI.h"
#include "battle/presentation/hud/QXFRoleUI.h"
#include "battle/presentation/hud/QXFSkillAnimationUI.h"
#include "battle/presentation/hud/QXFSkillUI.h"
#include "battle/presentation/hud/QXFightView.h"
#include "battle/presentation/hud/QXGeneratePlayer.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::battle::presentation::hud {

void Register() {
    using engine::ComponentTypes;
    // The one name "QXFightView" stands for the whole batch. Once it is registered, none of the
    // lines in this block run again, so a component added here needs no check of its own.
    if (!ComponentTypes::Contains("QXFightView")) {
        ComponentTypes::Register<QXFightView>("QXFightView");
        ComponentTypes::Register<QXFRoleUI>("QXFRoleUI");
        ComponentTypes::Register<QXFPlayerUI>("QXFPlayerUI");
        ComponentTypes::Register<FightViewPhotoItem>("FightViewPhotoItem");
        ComponentTypes::Register<QXFBloodUI>("QXFBloodUI");
        ComponentTypes::Register<QXFSkillUI>("QXFSkillUI");
        ComponentTypes::Register<QXFSkillAnimationUI>("QXFSkillAnimationUI");
        ComponentTypes::Register<QXGeneratePlayer>("QXGeneratePlayer");
        QXTriggerDelegate::Register<QXFightView>("OnFunction", &QXFightView::_OnFunction);
        QXTriggerDelegate::Register<QXFSkillUI>("OnFunction", &QXFSkillUI::_OnFunction);
        QXTriggerDelegate::Register<FightViewPhotoItem>("OnFunction",
                                                        &FightViewPhotoItem::_OnFunction);
    }
    // The factory has its own check outside the batch, so one that a host registered earlier stays
    // in place.
    auto& services = QXServices::Instance();
    if (!services.GetService<IQXFBloodUIFactory>())
        services.Regist<IQXFBloodUIFactory>(std::make_shared<FightViewBloodFactory>());
}

}  // namespace qx::battle::presentation::hud
