#pragma once
// A scene's way to put a composite role model on show: loads it from its role-generate template
// through the role loader, outside any fight, and keeps nothing of it.
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "staterecords/QXFRoleGenerateTemplete.h"

namespace qx::battle::presentation::hud {

class QXGeneratePlayer : public QXBehaviour {
  public:
    // No response, no parent, not in a fight; the loaded role is not reported to anyone.
    void Generate(std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> templete);
};

}  // namespace qx::battle::presentation::hud
