/*
 * Keeps one portrait of the HUD row in step with its general. _OnInit switches the slot to its
 * filled look and then writes name and icon from the bound data, while OnGetOff switches it to the
 * empty look. The update methods push hit points, dander and death into the widgets, and each does
 * nothing when the reference table is missing.
 */
#include "battle/presentation/hud/FightViewPhotoItem.h"

#include "battle/presentation/BarShares.h"
#include "battle/presentation/hud/QXFRoleUI.h"
#include "battle/presentation/hud/QXFightView.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::hud {

using Ext = QXRefDataExtension;

void FightViewPhotoItem::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    // Comes before the data is read, so a slot that OnGetOff had emptied is filled and tappable
    // again.
    OnInto();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    Ext::SetText(*table, kName, widgets::EscapeMarkup(r->get_Role_name().value_or("")));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*table, kIcon, r->get_Icon(), 0, false);
}

namespace {
// An empty slot of the row is no general to mark: it takes no taps.
void SetTappable(engine::GameObject& go, bool tappable) {
    if (auto collider = go.GetComponent<widgets::BoxCollider>()) collider->set_enabled(tappable);
}
}  // namespace

void FightViewPhotoItem::OnInto() {
    SetTappable(gameObject(), true);
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kFilled, true);
        Ext::SetVisiable(*table, kEmpty, false);
    }
}

void FightViewPhotoItem::OnGetOff() {
    SetTappable(gameObject(), false);
    if (auto table = RefData()) {
        Ext::SetVisiable(*table, kFilled, false);
        Ext::SetVisiable(*table, kEmpty, true);
    }
}

void FightViewPhotoItem::UpdateHp(int64_t realHp, int64_t maxHp, int64_t, int8_t, int8_t, int64_t,
                                  int64_t) {
    // Without a positive maximum there is no share to show, so the bar keeps its last value.
    if (maxHp <= 0) return;
    if (auto table = RefData()) Ext::SetSliderValue(*table, kHp, Share(realHp, maxHp), true, 0.25f);
}

void FightViewPhotoItem::UpdateDander(int32_t dander, int32_t maxDander, int32_t) {
    if (maxDander <= 0) return;
    if (auto table = RefData())
        Ext::SetSliderValue(*table, kDander, Share(dander, maxDander), true, 0.25f);
}

void FightViewPhotoItem::UpdateDeadState(bool isDead, bool isSpring) {
    auto table = RefData();
    // A revival with isSpring leaves the look as it is.
    if (!table || (!isDead && isSpring)) return;
    // The same flag sets and clears the grey: a revival without isSpring passes false here and
    // brings the colours back.
    Ext::SetLabelGray(*table, kName, isDead);
    Ext::SetSpriteGray(*table, kIcon, isDead);
    Ext::SetSpriteGray(*table, kGrey, isDead);
}

void FightViewPhotoItem::_OnFunction(int key) {
    // Other keys are ignored, and so is a tap while no ParentUI is set.
    if (key == kTapKey && ParentUI) ParentUI->TapPhoto(FriendUI, Avatar);
}

}  // namespace qx::battle::presentation::hud
