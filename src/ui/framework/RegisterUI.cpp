/*
 * Gathers the registrations of the UI into two calls, each handing the work to the module that
 * owns the components or services. One makes component types and handler names known, starting
 * with the widgets library; the other registers the services, the state mirrors and the source of
 * the request language. Neither keeps a flag of its own, so what a repeated call does rests with
 * the functions called.
 */
#include "ui/framework/RegisterUI.h"

#include "requests/RequestLanguage.h"
#include "state/generals/GeneralFormations.h"
#include "state/player/PlayerServices.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/AppUIService.h"
#include "ui/framework/BagStateService.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/NoticeOverlay.h"
#include "ui/framework/PlayerStateService.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RandomNameService.h"
#include "ui/framework/RegisterElementTable.h"
#include "ui/framework/RegisterFeatureDialogs.h"
#include "ui/framework/RegisterTipDialogs.h"
#include "ui/framework/RegisterTriggers.h"
#include "ui/framework/RewardViewer.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/ConsumableRegistration.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/QXNavigation.h"
#include "ui/toolkit/QXSmallWidgets.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/QXUtilsRegistration.h"
#include "ui/toolkit/RegisterAttributeRoles.h"
#include "ui/toolkit/RegisterEffects.h"
#include "ui/toolkit/RegisterEmoji.h"
#include "ui/toolkit/RegisterItemViews.h"
#include "ui/toolkit/RegisterItems.h"
#include "ui/toolkit/RegisterNavigationViews.h"
#include "ui/toolkit/RegisterRuntime.h"
#include "ui/toolkit/RegisterWidgetExtras.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/language/LanguageHelper.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Widget.h"

namespace qx {

// A new component module needs its call in this list, or the templates that name its types cannot
// find them.
void RegisterUIComponents() {
    widgets::RegisterComponents();
    RegisterElementTable();
    RegisterTriggers();
    RegisterSceneViewerComponents();
    RegisterDialogComponents();
    RegisterCommonDialogs();
    RegisterTweens();
    RegisterNoticeComponents();
    RegisterToolkitUtilities();
    RegisterSmallWidgets();
    RegisterNavigationComponents();
    RegisterAttributeRoleComponents();
    RegisterFeatureDialogs();
    // The item views, item cells and item components are registered by three separate functions in
    // this list; none of them stands in for another.
    RegisterItemViews();
    RegisterItemCellComponents();
    RegisterTipDialogComponents();
    RegisterAwardGridComponents();
    RegisterRewardViewerComponents();
    RegisterConsumableComponents();
    RegisterWindowFrame();
    RegisterFrameCounters();
    RegisterNavigationViewComponents();
    RegisterWidgetExtras();
    RegisterEffectComponents();
    RegisterItemComponents();
    RegisterEmojiComponents();
    RegisterRuntimeComponents();
}

// Kept apart from the components because the header asks for those alone before templates are
// read.
void RegisterUIServices() {
    RegisterWidgetLooksService();
    // The start-up's language, safe area and icons; the game manager's emoji and icon cache.
    RegisterAppUIServices();
    // The mirrors as the start-up and the views read them.
    state::RegisterPlayerServices();
    state::RegisterGeneralFormations();
    ui::RegisterPlayerStateService();
    ui::RegisterBagStateService();
    ui::RegisterGeneralStateService();
    ui::RegisterRandomNameService();
    RegisterBattleToolkitService();
    Utils::RegisterItemTips();
    // Hands over a function and not a value: the language is read from LanguageHelper when the
    // function runs, so a later change of language is seen.
    RegisterRequestLanguage([] { return LanguageHelper::Instance().CurrentLanguage(); });
}

}  // namespace qx
