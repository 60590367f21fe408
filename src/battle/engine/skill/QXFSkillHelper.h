#pragma once
// Shows a role's model running across the field from a start cell of its team to a start cell
// of the other team: the preview of templates that carry it, and the run of a player skill.
#include <cstdint>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXLoader.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle {

class QXFSkillHelper : public QXRefBehaviour {
  public:
    static constexpr float kStopDistance = 0.5f;

    int32_t roleId = 0;
    QXLResType type = QXLResType::TemplateRole;  // not read
    int32_t teamId = 1;
    int32_t startPosition = 0;
    int32_t targetPosition = 0;

    // Loads the role (its table row's model, else the template of that id) under the world
    // root at team's start cell for startIndex, with that cell's rotation and the given scale,
    // and runs it toward the other team's start cell for endIndex in the given state, stopping
    // 0.5 short (speed 0: the role's own). With removeOnArrival its object goes when it stops.
    // Nothing happens without a loader, a grid or either cell.
    static void RunAcross(int32_t roleId, int32_t team, int32_t startIndex, int32_t endIndex,
                          float scale, float speed, QXFMotionState state, bool removeOnArrival);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

}  // namespace qx::battle
