/*
 * Hooks the login cache into the static reset during static initialization: Clear drops every
 * mutable field except TodayWelfare, and the reset handler empties that one as an extra step after
 * calling Clear.
 */
#include "network/GameCache.h"

#include "base/StaticReset.h"

namespace qx {

namespace {
const bool registered = [] {
    RegisterStaticReset([] {
        GameCache::Clear();
        GameCache::TodayWelfare.clear();
    });
    return true;
}();
}  // namespace

void GameCache::Clear() {
    (void)registered;
    AnnResp.reset();
    findTarget.reset();
    SignOutResponse.reset();
    NoShowRecruitGeneralTip = false;
    CloseDuplicateMainViewOpen = false;
    BarbarianFocus = false;
    IsNotAttackBarbarian = false;
    TheCabinetRequest = false;
    IsOnclickImproveOrAwark = false;
    IsOnclickAdvanced = false;
}

}  // namespace qx
