/*
 * Runs the registration functions of the heirs feature through four area functions, which
 * RegisterAll calls in a fixed order. Nothing is returned or kept here; the calls matter for what
 * they register.
 */
#include "features/heirs/HeirsAreas.h"
#include "features/heirs/board/BoardDialogs.h"
#include "features/heirs/board/BoardItems.h"
#include "features/heirs/board/ChildChessGameView.h"
#include "features/heirs/board/LotteryDraw.h"
#include "features/heirs/board/SuitBattles.h"
#include "features/heirs/children/ChildDetailView.h"
#include "features/heirs/children/ChildEquips.h"
#include "features/heirs/children/ChildFightResult.h"
#include "features/heirs/children/ChildListView.h"
#include "features/heirs/children/ChildPanels.h"
#include "features/heirs/children/ChildView.h"
#include "features/heirs/children/ChildrenManger.h"
#include "features/heirs/children/CultivatePanel.h"
#include "features/heirs/children/StarUpPanel.h"
#include "features/heirs/children/StudyView.h"
#include "features/heirs/harem/ConcubineEvents.h"
#include "features/heirs/harem/ConcubineInteraction.h"
#include "features/heirs/harem/ConcubineViews.h"
#include "features/heirs/harem/HaremEntryView.h"
#include "features/heirs/hunt/ChildHookChallenge.h"
#include "features/heirs/hunt/ChildHookDispatchView.h"
#include "features/heirs/hunt/ChildHookView.h"

namespace qx::features::heirs {

namespace children {
// The children's manager is registered ahead of the list, the screens and the panels that follow.
void Register() {
    RegisterChildrenManger();
    RegisterChildList();
    RegisterChildView();
    RegisterChildPanels();
    RegisterCultivatePanel();
    RegisterStudyView();
    RegisterStarUpPanel();
    RegisterChildDetail();
    RegisterChildEquips();
    RegisterChildFightResult();
}
}  // namespace children

namespace harem {
// The entry comes first, then the consorts, with their events and interaction after them.
void Register() {
    RegisterHaremEntry();
    RegisterConcubines();
    RegisterConcubineEvents();
    RegisterConcubineInteraction();
}
}  // namespace harem

namespace hunt {
// Puts the hunt screen before the challenges and the dispatch.
void Register() {
    RegisterHuntScreen();
    RegisterHuntChallenges();
    RegisterHuntDispatch();
}
}  // namespace hunt

namespace board {
// The board's items are registered before the screen, and the dialogs follow both.
void Register() {
    RegisterBoardItems();
    RegisterBoardScreen();
    RegisterBoardDialogs();
    RegisterLotteryDraw();
    RegisterSuitBattles();
}
}  // namespace board

// A new area needs its call here, otherwise callers of this single entry point do not get it.
void RegisterAll() {
    children::Register();
    harem::Register();
    hunt::Register();
    board::Register();
}

}  // namespace qx::features::heirs
