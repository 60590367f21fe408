#include "battle/engine/BattleAreas.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "dispatch/StepTargets.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"

namespace qx::battle::loader {

namespace {

// The dispatch rows' view of the loader. It holds nothing, so it serves whichever loader
// instance is current, also after a relogin made a new one.
class FightLoaderService final : public dispatch::IQXFightLoader {
  public:
    bool IsFighting() override { return QXFightLoader::Instance().IsFighting; }
    void SetIsFighting(bool value) override { QXFightLoader::Instance().IsFighting = value; }
    void SetResponse(dispatch::steps::FightRecord record) override {
        QXFightLoader::Instance().SetResponse(std::move(record));
    }
    void SetTempResponse(dispatch::steps::FightRecord record) override {
        QXFightLoader::Instance().TempResponse = std::move(record);
    }
};

}  // namespace

void Register() {
    engine::ComponentTypes::RegisterOnce<QXFBattlePosition>("QXFBattlePosition");
    engine::ComponentTypes::RegisterOnce<QXFWorldRoot>("QXFWorldRoot");
    engine::ComponentTypes::RegisterOnce<QXKeepAcrossScenes>("QXKeepAcrossScenes");
    auto& services = QXServices::Instance();
    if (!services.GetService<dispatch::IQXFightLoader>()) {
        services.Regist<dispatch::IQXFightLoader>(std::make_shared<FightLoaderService>());
    }
}

}  // namespace qx::battle::loader
