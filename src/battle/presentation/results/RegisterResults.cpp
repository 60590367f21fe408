/*
 * Ties the fight result screens and their items to string names. Component types are registered
 * first, then the member functions that templates call by name, split over two tables: trigger
 * delegates and event delegates. A string here has to stay as it is when its C++ class or method
 * is renamed, because the templates refer to the string.
 */
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/results/AdvanceItem.h"
#include "battle/presentation/results/FightResultView.h"
#include "battle/presentation/results/LegendOfEmpireGradingGeneralItem.h"
#include "battle/presentation/results/QXFightResultCountGeneralItem.h"
#include "battle/presentation/results/QXFightResultCountPage.h"
#include "battle/presentation/results/QXFightResultGeneralItem.h"
#include "battle/presentation/results/QXFightResultLogItem.h"
#include "battle/presentation/results/QXFightResultLogPage.h"
#include "battle/presentation/results/QXFightResultPanel.h"
#include "engine/ComponentTypes.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"

namespace qx::battle::presentation::results {

void Register() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<QXFightResultPanel>("QXFightResultPanel");
    ComponentTypes::RegisterOnce<QXFightResultGeneralItem>("QXFightResultGeneralItem");
    ComponentTypes::RegisterOnce<AdvanceItem>("AdvanceItem");
    ComponentTypes::RegisterOnce<QXFightResultLogPage>("QXFightResultLogPage");
    ComponentTypes::RegisterOnce<QXFightResultLogItem>("QXFightResultLogItem");
    ComponentTypes::RegisterOnce<QXFightResultCountPage>("QXFightResultCountPage");
    ComponentTypes::RegisterOnce<QXFightResultCountGeneralItem>("QXFightResultCountGeneralItem");
    ComponentTypes::RegisterOnce<FightResultView>("FightResultView");
    ComponentTypes::RegisterOnce<LegendOfEmpireGradingGeneralItem>(
        "LegendOfEmpireGradingGeneralItem");
    // What the templates' triggers and sequences call.
    QXTriggerDelegate::Register<QXFightResultPanel>("OnFunction", &QXFightResultPanel::OnFunction);
    // Several classes register the same method name; the class given as template argument keeps
    // their entries apart.
    QXTriggerDelegate::Register<QXFightResultLogPage>("OnFunction",
                                                      &QXFightResultLogPage::OnFunction);
    QXTriggerDelegate::Register<QXFightResultCountPage>("OnFunction",
                                                        &QXFightResultCountPage::OnFunction);
    QXTriggerDelegate::Register<FightResultView>("OnFunction", &FightResultView::OnFunction);
    // AdvanceItem's OnFunction goes into the event table, unlike the OnFunction of the screens and
    // pages above, so its signature has to suit EventDelegate.
    widgets::EventDelegate::Register<AdvanceItem>("OnFunction", &AdvanceItem::OnFunction);
    // The panel stands in both tables: OnFunction is a trigger delegate, while the two card
    // animations are event delegates. Moving one to the other table would leave its caller without
    // an entry.
    widgets::EventDelegate::Register<QXFightResultPanel>("PlayWinCardAnimation",
                                                         &QXFightResultPanel::PlayWinCardAnimation);
    widgets::EventDelegate::Register<QXFightResultPanel>(
        "PlayFailCardAnimation", &QXFightResultPanel::PlayFailCardAnimation);
}

}  // namespace qx::battle::presentation::results
