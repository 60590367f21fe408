/*
 * Fans one call out to the registration functions of the activity screens, grouped into four
 * areas. RegisterAll runs the hub, the hall, the escort and the minigames in turn, and each area's
 * Register calls the functions that its included headers declare. Nothing is returned or stored
 * here, so an area can also be registered by itself. A new screen needs its header above and its
 * call in the Register of its area.
 */
#include "features/activity/ActivityAreas.h"
#include "features/activity/escort/EscortDetailViews.h"
#include "features/activity/escort/EscortMapView.h"
#include "features/activity/escort/EscortPackView.h"
#include "features/activity/hall/FishView.h"
#include "features/activity/hall/GeneralTaskView.h"
#include "features/activity/hall/HuoDongUI.h"
#include "features/activity/hall/NewDailyViewer.h"
#include "features/activity/hall/SevenDayTargets.h"
#include "features/activity/hall/TreasureView.h"
#include "features/activity/hub/FortuneGodPanel.h"
#include "features/activity/hub/NextDayRewardView.h"
#include "features/activity/hub/OperationalActivityPanels.h"
#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/hub/SingleQuestPanels.h"
#include "features/activity/hub/ZodiacPanel.h"
#include "features/activity/minigames/AnswerView.h"
#include "features/activity/minigames/ConsumeCardView.h"
#include "features/activity/minigames/DiceMarchView.h"
#include "features/activity/minigames/DiceScreens.h"
#include "features/activity/minigames/NewspaperView.h"
#include "features/activity/minigames/TurnCardView.h"
#include "features/activity/minigames/TurntableView.h"

namespace qx::features::activity {

namespace hub {
void Register() {
    RegisterOperationalActivityView();
    RegisterOperationalActivityPanels();
    RegisterNextDayRewardView();
    RegisterZodiacPanel();
    RegisterFortuneGodPanel();
    RegisterSingleQuestPanels();
}
}  // namespace hub

namespace hall {
void Register() {
    RegisterHuoDongUI();
    RegisterNewDailyViewer();
    RegisterTreasureView();
    RegisterFishView();
    RegisterSevenDayTargets();
    RegisterGeneralTaskView();
}
}  // namespace hall

namespace escort {
void Register() {
    RegisterEscortMapView();
    RegisterEscortPack();
    RegisterEscortDetailViews();
}
}  // namespace escort

namespace minigames {
void Register() {
    RegisterDiceScreens();
    RegisterDiceMarch();
    RegisterTurnCardView();
    RegisterNewspaperView();
    RegisterAnswerView();
    RegisterConsumeCardView();
    RegisterTurntableView();
}
}  // namespace minigames

// The area names are needed because all four functions are called Register. There is no guard
// against a second call here; skipping what is already registered is left to the functions called.
void RegisterAll() {
    hub::Register();
    hall::Register();
    escort::Register();
    minigames::Register();
}

}  // namespace qx::features::activity
