/*
 * Draws a small summary of one formation and opens the full formation panel when clicked. The view
 * registers with EmbattleMgr on awake under its embattleType and leaves on destroy; UpdateEmbattle
 * accepts a record of that type and rebuilds the cards from scratch. The cards go either into one
 * shared grid or under a separate parent for each site, depending on the template.
 */
#include "features/army/embattle/EmbattleSimpleView.h"

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;
}

void EmbattleSimpleView::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("embattleType", embattleType);
}

void EmbattleSimpleView::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Type 0 stays unregistered, and registered_ records this so that _OnDestroy leaves only what
    // was joined.
    if (embattleType == 0) return;
    registered_ = true;
    EmbattleMgr::Instance().Regist(this, embattleType, true);
}

void EmbattleSimpleView::_OnDestroy() {
    if (registered_) EmbattleMgr::Instance().Unregist(this, embattleType);
    registered_ = false;
    QXRefBehaviour::_OnDestroy();
}

void EmbattleSimpleView::OnFunction(int32_t keyEvent) {
    // Key events other than 1 are ignored.
    if (keyEvent != 1) return;
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) return;
    FormationPanelSetup setup;
    setup.embattleType = embattleType;
    opener->Open(std::move(setup));
}

void EmbattleSimpleView::UpdateEmbattle(const EmbattleRecord& record, int32_t type) {
    if (type == embattleType) updateEmbattle(record);
}

void EmbattleSimpleView::updateEmbattle(const EmbattleRecord& record) {
    for (auto& card : items)
        if (card) engine::DestroyImmediate(engine::Ref<engine::Object>(&card->gameObject()));
    // Old cards are dropped before the record is checked, so a null record or one without sites
    // leaves the view empty.
    items.clear();
    auto table = RefData();
    if (!table || !record || !record->get_General_site()) return;
    const bool grid = static_cast<bool>(table->GetEngineElementSceneObject(kGrid));
    for (const auto& [site, general] : *record->get_General_site()) {
        // With a grid all cards share it; otherwise site 3, for example, uses the parent keyed
        // kSiteParentBase + 3.
        const int32_t parent = grid ? kGrid : site + kSiteParentBase;
        auto card = Ext::Instantiate<QXGeneralCard>(*table, parent, kCardTemplate);
        if (!card) continue;
        card->gameObject().SetActive(true);
        card->SetGeneralId(general, false);
        items.push_back(card);
    }
    // The grid is laid out once, after the last card has been added.
    if (grid) QXRefLayout::Reposition(*table, kGrid);
}

void RegisterSimpleView() {
    engine::ComponentTypes::RegisterOnce<EmbattleSimpleView>("EmbattleSimpleView");
    engine::ComponentTypes::RegisterOnce<FormationSummaryDrill>("FormationSummaryDrill");
    QXTriggerDelegate::Register<EmbattleSimpleView>("OnFunction", &EmbattleSimpleView::OnFunction);
}

}  // namespace qx::features::army
