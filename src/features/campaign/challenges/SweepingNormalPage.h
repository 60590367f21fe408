#pragma once
// A stage's sweep page in its plain form: the food cost, the title and one empty cell per drop.
// Nothing opens it: the sweep tip (68013) shows its own normal face; it stays for templates that
// carry it.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "protocol/QX8_DungeonGeneralClearResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx::features::campaign {

class SweepingNormalPage : public engine::Behaviour {
  public:
    static constexpr int32_t kTitleSuffix = 6090;
    engine::Ref<IQXSceneViewer> ParentView;
    std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralClearResponse> Data;
    engine::Ref<widgets::Label> CostLabel;
    engine::Ref<widgets::Label> Title;
    engine::Ref<widgets::Table> ResourcesTable;
    engine::Ref<engine::GameObject> ResourceItemObj;

    void SetData(const std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralClearResponse>& r);
    void OnClickKillBandit() {}
    void OnClickSuppress() {}
    void OnBack();
    void VisitFields(engine::FieldVisitor& v) override;
};

void RegisterSweepingNormalPage();

}  // namespace qx::features::campaign
