#include "features/activity/ActivityAreas.h"
#include "features/activity/escort/EscortDetailViews.h"
#include "features/activity/escort/EscortMapView.h"
#include "features/activity/escort/EscortPackView.h"
#include "features/activity/hall/FishView.h"
#include "features/activity/hall/HuoDongUI.h"
#include "features/activity/hall/NewDailyViewer.h"
#include "features/activity/hall/TreasureView.h"
#include "features/activity/hub/NextDayRewardView.h"
#include "features/activity/hub/OperationalActivityPanels.h"
#include "features/activity/hub/OperationalActivityView.h"
#include "features/activity/minigames/DiceMarchView.h"
#include "features/activity/minigames/DiceScreens.h"

namespace qx::features::activity {

namespace hub {
void Register() {
    RegisterOperationalActivityView();
    RegisterOperationalActivityPanels();
    RegisterNextDayRewardView();
}
}  // namespace hub

namespace hall {
void Register() {
    RegisterHuoDongUI();
    RegisterNewDailyViewer();
    RegisterTreasureView();
    RegisterFishView();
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
}
}  // namespace minigames

void RegisterAll() {
    hub::Register();
    hall::Register();
    escort::Register();
    minigames::Register();
}

}  // namespace qx::features::activity
