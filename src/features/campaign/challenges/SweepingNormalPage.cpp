/*
 * Fills a stage's sweep page from one clear record and destroys the page on back; widgets that
 * VisitFields left unbound are skipped.
 */
#include "features/campaign/challenges/SweepingNormalPage.h"

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"

namespace qx::features::campaign {

void SweepingNormalPage::SetData(
    const std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralClearResponse>& r) {
    Data = r;
    // A null record is still stored in Data, but the texts and cells stay as they were.
    if (!r) return;
    if (CostLabel) CostLabel->set_text(std::to_string(r->get_Food()));
    // A missing name counts as empty, so the title is then the suffix text alone.
    if (Title)
        Title->set_text(r->get_Dungeon_general_name().value_or(std::string()) +
                        ConstDict::Instance().Get(kTitleSuffix));
    if (!ResourcesTable || !ResourceItemObj) return;
    if (const auto& drops = r->get_OutputList())
        for (size_t i = 0; i < drops->size(); ++i)
            if (auto cell =
                    engine::Instantiate(ResourceItemObj, &ResourcesTable->transform(), false))
                cell->SetActive(true);
    // Reposition also tells the table's reposition listeners.
    ResourcesTable->Reposition();
}

// Takes down the whole game object, not just this component, so its child widgets go with it.
void SweepingNormalPage::OnBack() { engine::Destroy(engine::Ref<engine::Object>(&gameObject())); }

void SweepingNormalPage::VisitFields(engine::FieldVisitor& v) {
    engine::Behaviour::VisitFields(v);
    v.Field("CostLabel", CostLabel);
    v.Field("Title", Title);
    v.Field("ResourcesTable", ResourcesTable);
    v.Field("ResourceItemObj", ResourceItemObj);
}

void RegisterSweepingNormalPage() {
    engine::ComponentTypes::RegisterOnce<SweepingNormalPage>("SweepingNormalPage");
}

}  // namespace qx::features::campaign
