/*
 * Registers the campaign feature's screens and components by calling one registration function per
 * screen or group of screens. RegisterAll is the entry point and runs the conquest area before the
 * challenges area; each area can also be registered alone through its own Register.
 */
#include "features/campaign/CampaignAreas.h"
#include "features/campaign/challenges/Anecdote.h"
#include "features/campaign/challenges/DefendTroopsItem.h"
#include "features/campaign/challenges/EliteTrial.h"
#include "features/campaign/challenges/Expedition.h"
#include "features/campaign/challenges/FamousGeneral.h"
#include "features/campaign/challenges/GrottoChallenge.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "features/campaign/challenges/HardGrottoChallenge.h"
#include "features/campaign/challenges/IdleAward.h"
#include "features/campaign/challenges/OneVsOne.h"
#include "features/campaign/challenges/PeachPicking.h"
#include "features/campaign/challenges/RoadCampaign.h"
#include "features/campaign/challenges/RoadInvite.h"
#include "features/campaign/challenges/Sweeping.h"
#include "features/campaign/challenges/SweepingNormalPage.h"
#include "features/campaign/challenges/Trials.h"
#include "features/campaign/conquest/DungeonPanel.h"
#include "features/campaign/conquest/QXConquerView.h"
#include "features/campaign/conquest/SatrapView.h"

namespace qx::features::campaign {

namespace conquest {
// A new conquest screen needs its registration call added here, or RegisterAll will not reach it.
void Register() {
    RegisterConquerViews();
    RegisterSatrapView();
    RegisterDungeonPanel();
}
}  // namespace conquest

namespace challenges {
// Each call belongs to one of the challenges headers included above. RegisterAnecdote, for one,
// ties component names and trigger names to their classes, so leaving out a line would leave those
// names unbound by this area.
void Register() {
    RegisterSweeping();
    RegisterFamousGeneral();
    RegisterGrottoChallengeAward();
    RegisterGrottoChallenge();
    RegisterHardGrottoChallenge();
    RegisterRoadCampaign();
    RegisterTrials();
    RegisterOneVsOne();
    RegisterIdleAward();
    RegisterRoadInvite();
    RegisterDefendTroopsItem();
    RegisterEliteTrial();
    RegisterSweepingNormalPage();
    RegisterExpedition();
    RegisterPeachPicking();
    RegisterAnecdote();
}
}  // namespace challenges

// Takes no arguments and reports nothing back.
void RegisterAll() {
    conquest::Register();
    challenges::Register();
}

}  // namespace qx::features::campaign
