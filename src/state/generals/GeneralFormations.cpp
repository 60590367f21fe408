/*
 * Answers the generals' question whether a formation holds a general by passing it on to
 * EmbattleMgr; the adapter keeps no state, and RegisterGeneralFormations has to run before
 * QXServices can hand it out.
 */
#include "state/generals/GeneralFormations.h"

#include <memory>

#include "state/embattle/EmbattleMgr.h"
#include "state/generals/GeneralSeams.h"

namespace qx::state {
namespace {

class EmbattleFormations final : public IGeneralFormations {
  public:
    bool IsInEmbatle(int32_t type, int32_t generalId) override {
        return EmbattleMgr::Instance().IsInEmbatle(type, generalId);
    }
};

}  // namespace

void RegisterGeneralFormations() {
    QXServices::Instance().Regist<IGeneralFormations>(std::make_shared<EmbattleFormations>());
}

}  // namespace qx::state
