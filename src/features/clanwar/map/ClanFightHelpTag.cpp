/*
 * Runs two small timed elements. The help tag takes its seconds from a point record, counts them
 * down on the shared one-second tick and deactivates itself at zero. The animation screen reacts
 * to its first press by disabling the button and scheduling its own close.
 */
#include "features/clanwar/map/ClanFightHelpTag.h"

#include <algorithm>

#include "app/SecondUpdater.h"
#include "engine/ComponentTypes.h"
#include "framework/QXTickHelper.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::clanwar {

namespace {
using engine::Ref;

SecondUpdater::Action Tick(ClanFightHelpTag* tag) {
    return SecondUpdater::Action::Bind<&ClanFightHelpTag::OnUpdate>(tag, tag->Token());
}
}  // namespace

// A missing record or negative time counts as 0 and hides the tag. It never activates itself:
// ClanFightMapItem does that before handing over the record.
void ClanFightHelpTag::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    cdTime = r ? std::max(r->get_ShowHelpCDTime(), 0) : 0;
    if (cdTime < 1) gameObject().SetActive(false);
}

void ClanFightHelpTag::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    SecondUpdater::Regist(Tick(this));
}

void ClanFightHelpTag::_OnDestroy() {
    SecondUpdater::Unregist(Tick(this));
    QXRefThriftBehaviour::_OnDestroy();
}

void ClanFightHelpTag::OnUpdate() {
    // Ticks keep coming while the tag is hidden; this stops the count at 0.
    if (cdTime < 1) return;
    if (--cdTime == 0) gameObject().SetActive(false);
}

void ClanFightAnimView::_OnFunction(int key) {
    QXSceneViewerNoneResponse::_OnFunction(key);
    // The pending close doubles as the guard, so further presses do not schedule another.
    if (closing_) return;
    // The press shows at once: the way on is taken, the screen goes in its second.
    if (auto table = RefData()) {
        QXRefDataExtension::SetButtonState(*table, kGoOn, QXUITriggerState::ShowButDisable);
        if (auto hint = table->GetEngineElementSceneObject(kHint)) hint->SetActive(false);
    }
    Ref<ClanFightAnimView> self(this);
    closing_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                         if (self) self->OnBack();
                                     }),
                                     kCloseDelay, this);
}

void RegisterHelpTag() {
    engine::ComponentTypes::RegisterOnce<ClanFightHelpTag>("ClanFightHelpTag");
    engine::ComponentTypes::RegisterOnce<ClanFightAnimView>("ClanFightAnimView");
    QXTriggerDelegate::Register<ClanFightAnimView>("OnFunction", &ClanFightAnimView::OnFunction);
}

}  // namespace qx::features::clanwar
