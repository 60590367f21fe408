/*
 * Counts an event's remaining time down in a single text line. _OnInit copies the time from the
 * record, OnUpdate lowers that local copy by one per tick, and UpdateCDTime draws the result or
 * hides the line at zero.
 */
#include "features/clanwar/battle/ClanFightEventSimpleView.h"

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::clanwar {

namespace {
// Built anew for both Regist and Unregist; the same method, view and token make the two match.
SecondUpdater::Action Tick(ClanFightEventSimpleView* view) {
    return SecondUpdater::Action::Bind<&ClanFightEventSimpleView::OnUpdate>(view, view->Token());
}
}  // namespace

void ClanFightEventSimpleView::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    SecondUpdater::Regist(Tick(this));
}

// No tick arrives while disabled, so cdTime stands still meanwhile.
void ClanFightEventSimpleView::_OnDisable() {
    SecondUpdater::Unregist(Tick(this));
    QXRefThriftBehaviour::_OnDisable();
}

void ClanFightEventSimpleView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    cdTime = r->get_EventTime();
    UpdateCDTime();
}

void ClanFightEventSimpleView::OnUpdate() {
    // The tick from 1 to 0 still reaches UpdateCDTime, which hides the line; later ticks stop
    // here.
    if (cdTime <= 0) return;
    --cdTime;
    UpdateCDTime();
}

void ClanFightEventSimpleView::UpdateCDTime() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    auto line = table->GetEngineElementSceneObject(kLine);
    if (line) line->SetActive(cdTime > 0);
    if (cdTime <= 0) return;
    QXRefDataExtension::SetText(
        *table, kLine,
        Format(ConstDict::Instance().Get(kFormat), Utils::GetTimeHHMMSS(cdTime, false, 1, false),
               r->get_EventDesc().value_or("")));
}

void RegisterEventSimpleView() {
    engine::ComponentTypes::RegisterOnce<ClanFightEventSimpleView>("ClanFightEventSimpleView");
}

}  // namespace qx::features::clanwar
