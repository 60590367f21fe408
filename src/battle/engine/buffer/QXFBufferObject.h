#pragma once
// One buffer in force on a battle role: a behaviour on a small object of its own under the role
// that loads the buffer's effects and plays its motion on start, shows or hides the effects,
// and removes them, with the finish effects and motion when cancelled or at once when cleared.
#include <cstdint>
#include <memory>
#include <vector>

#include "battlerecords/QXFBuffer.h"
#include "battlerecords/QXFBufferParticle.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::battle {

class QXFAIRole;
class QXFParticle;

class QXFBufferObject : public QXBehaviour {
  public:
    using Effects = std::vector<std::shared_ptr<com::tolvo::messages::QXFBufferParticle>>;

    // A new buffer object of buffer bid under host, started on the next frame; none when the
    // buffer table has no such id or there is no host.
    static engine::Ref<QXFBufferObject> Active(engine::Ref<QXFAIRole> host, int32_t bid,
                                               QXFBufferType type);

    engine::Ref<QXFAIRole> host;
    QXFBufferType bufferType = QXFBufferType::Normal;
    std::shared_ptr<com::tolvo::messages::QXFBuffer> Data;

    bool visiable() const { return visiable_; }
    // Shows or hides every effect; effects still loading take the stored value when they come.
    void SetVisiable(bool v);
    // The finish effects (when shown) and finish motion, then the buffer object goes. Its own
    // effects go back to their pools first.
    void Cancel();
    // Its effects go at once, without finish effects; the object stays.
    void Clear();
    // The effects that have loaded and are still the buffer's, in the order they loaded.
    std::vector<engine::Ref<QXFParticle>> particles() const;

  protected:
    void _OnStart() override;

  private:
    struct Loaded {
        engine::Ref<QXFParticle> particle;
        engine::Ref<engine::Transform> root;
    };
    // Still the buffer's: alive and where the buffer put it (an effect that went back to its
    // pool by its own timer is parked elsewhere).
    static bool StillOurs(const Loaded& e);
    void CreateEffects(const Effects& effects, bool own);

    bool visiable_ = true;
    bool ended_ = false;
    std::vector<Loaded> particles_;
};

}  // namespace qx::battle
