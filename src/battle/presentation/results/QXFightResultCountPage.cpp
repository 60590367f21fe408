/*
 * Builds the statistics page from the fight record once and then switches its rows between three
 * figures. _OnInit splits the count entries by side, pairs each with its general, notes the
 * highest value per figure and fills the two grids. OnFunction picks the figure, and setState
 * rewrites the rows and lays the grids out again. The sort callback reads mState, so the state has
 * to change before the layout.
 */
#include "battle/presentation/results/QXFightResultCountPage.h"

#include <algorithm>

#include "battle/presentation/results/ResultHelpers.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;
using engine::Ref;

// Scans the list for the instance id and returns the first match. An absent list or an unknown id
// gives null, and the row is then bound without a general.
std::shared_ptr<msg::QX8_GeneralResponse> QXFightResultCountPage::findGeneral(
    int32_t instanceId, const GeneralList& list) {
    if (!list) return nullptr;
    for (const auto& g : *list)
        if (g && g->get_General_instance_id() == instanceId) return g;
    return nullptr;
}

// Reads the figures from the rows at the time of the call, so one predicate serves all three
// states. Equal figures give false both ways, as a strict ordering needs.
bool QXFightResultCountPage::sortByVal(const engine::Transform& a,
                                       const engine::Transform& b) const {
    auto ra = a.gameObject().GetComponent<QXFightResultCountGeneralItem>();
    auto rb = b.gameObject().GetComponent<QXFightResultCountGeneralItem>();
    const int32_t va = ra ? ra->GetValue(mState) : 0;
    const int32_t vb = rb ? rb->GetValue(mState) : 0;
    return va > vb;
}

void QXFightResultCountPage::PressOpenTrigger() {
    auto table = RefData();
    if (!table) return;
    if (auto trigger = table->GetEngineElement<QXUIEventTrigger>(kOpenTrigger, false))
        trigger->HandleTriggers(true, false);
}

void QXFightResultCountPage::_OnInit() {
    QXRefThriftBehaviour<msg::RpgFightResponse>::_OnInit();
    auto table = RefData();
    auto record = QXThriftData();
    if (!table || !record) return;
    auto& t = *table;
    // The rows are built once; a later record only replays the opening.
    if (mInst) {
        PressOpenTrigger();
        Ext::StartAnimation(t, kSeqOpen, false, true);
        return;
    }
    mInst = true;
    Ref<QXFightResultCountPage> self(this);
    // The grids keep this callback after the method returns, so it holds a ref and tests it. With
    // the page gone, each pair counts as equal.
    auto sort = [self](const engine::Transform& a, const engine::Transform& b) {
        return self && self->sortByVal(a, b);
    };
    Ext::SetCustomSort(t, kAttackGrid, sort);
    Ext::SetCustomSort(t, kTargetGrid, sort);
    // The loop below walks the keys of this map, so a state left out here would never get a
    // maximum.
    maxVal = {{State::Hurt, 0}, {State::Kill, 0}, {State::Help, 0}};
    if (record->__isset.generalFightCountList && record->get_GeneralFightCountList()) {
        for (const auto& entry : *record->get_GeneralFightCountList()) {
            if (!entry) continue;
            if (entry->get_Attacker())
                attacks.push_back(
                    {entry, findGeneral(entry->get_Id(), record->get_Attacker_generalList())});
            else
                targets.push_back(
                    {entry, findGeneral(entry->get_Id(), record->get_Target_generalList())});
            // Both sides feed the same maximum: 80 kills by an attacker and 50 by a target give 80
            // for both grids.
            for (auto& [state, max] : maxVal)
                max = std::max(max, QXFightResultCountGeneralItem::Figure(*entry, state));
        }
    }
    using Row = Ref<QXFightResultCountGeneralItem>;
    // The general goes in before the data because the row's _OnInit reads it.
    auto fill = [](Row row, const CountData& d) {
        if (!row) return;
        row->SetGeneral(d.general);
        row->SetQXThriftData(d.data);
    };
    Ext::UpdateListRef<QXFightResultCountGeneralItem, CountData>(t, kAttackGrid, kAttackItem,
                                                                 attackItems, attacks, fill);
    Ext::UpdateListRef<QXFightResultCountGeneralItem, CountData>(t, kTargetGrid, kTargetItem,
                                                                 targetItems, targets, fill);
    Ext::Reposition(t, kAttackGrid, true, true);
    Ext::Reposition(t, kTargetGrid, true, true);
    Ext::StartAnimation(t, kSeqOpen, false, true);
    PressOpenTrigger();
}

void QXFightResultCountPage::setState(State state) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, kTitle, ConstTextMap(kStateTitles, static_cast<int32_t>(state)));
    // Looked up with count first, so that asking for a state before the build does not add an
    // entry to the map.
    const int32_t max = maxVal.count(state) ? maxVal[state] : 0;
    for (auto* rows : {&attackItems, &targetItems})
        for (auto& row : *rows)
            if (row) row->SetState(state, max);
    // The order depends on the figure just chosen, so a switch needs a new layout of both grids.
    Ext::Reposition(*table, kAttackGrid, true, true);
    Ext::Reposition(*table, kTargetGrid, true, true);
}

void QXFightResultCountPage::OnFunction(int32_t keyCode) {
    // The codes 1 to 3 are the values of State, which makes the cast direct. mState is set before
    // setState runs because the sort reads the member, not the argument.
    if (keyCode >= 1 && keyCode <= 3) {
        mState = static_cast<State>(keyCode);
        setState(mState);
        return;
    }
    if (keyCode != kClose) return;
    auto table = RefData();
    if (!table) return;
    Ref<QXFightResultCountPage> self(this);
    // The page is switched off in the finish callback; doing it right away would cut the closing
    // tween short.
    Ext::StartAnimation(*table, kSeqClose, false, true, Ext::OnFinish(Token(), [self] {
        if (!self) return;
        self->PressOpenTrigger();
        self->gameObject().SetActive(false);
    }));
}

}  // namespace qx::battle::presentation::results
