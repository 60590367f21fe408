#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace qx::battle::presentation::field {

// Scenery that flees from the fight: every `tick` seconds it measures its distance to each role
// of the fight; at the first one within `distance` it plays its flee clip and is destroyed
// `destroyDelayTime` seconds later.
class QXFAIAnimal : public engine::Behaviour {
  public:
    float destroyDelayTime = 10;
    float distance = 4;
    std::string animationName;
    float tick = 0.5f;
    float time = 0;
    bool _actived = false;
    float dis = 0;

    void VisitFields(engine::FieldVisitor& visitor) override;

  protected:
    void Update() override;

  private:
    void Flee();
};

}  // namespace qx::battle::presentation::field
