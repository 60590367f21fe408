#pragma once
// A troop's model display: its tank model turning under element 100, and how many of its
// soldiers stand by its remaining strength. Nothing adds soldier models to it, so only the tank
// shows; the strength still decides the number that should stand. Buffers go to the leader: the
// model, when it is a battle role.
#include <cstdint>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/QXRoleSeams.h"

namespace qx::features::clanwar {

class ClanFightSoliders : public QXRefBehaviour {
  public:
    static constexpr int32_t kAnchor = 100;
    static constexpr int32_t kPriority = 50;

    // Replaces the model shown; below 1 shows none.
    void LoadRole(int32_t tankModelId);
    // Strength 0-1 -> 1-5 soldiers standing (anything not a number: 5).
    void SetHPProgress(float val, bool isInit);
    void SetRoleSize(int32_t size, bool isInit);
    int32_t RoleSize() const { return roleSize; }
    int32_t ModelId() const { return modelId_; }
    // The motion the soldiers play (idle, attack, run, hurt, dead); kept for the models they
    // may carry.
    void PlayMotion(QXFMotionState state) { motion_ = state; }
    QXFMotionState Motion() const { return motion_; }
    // Keeps the buffers of that kind and hands them to the model's role, when it is one.
    void HandleBuffer(const std::vector<int32_t>& bufferIds, QXFBufferType bufferType);
    const std::vector<int32_t>& Buffers() const { return buffers_; }

  private:
    int32_t roleSize = 0;
    int32_t modelId_ = 0;
    QXFMotionState motion_ = QXFMotionState::Idle;
    std::vector<int32_t> buffers_;
    QXFBufferType bufferType_ = QXFBufferType::Normal;
    engine::Ref<IQXFAIRole> leader() const;
};

void RegisterSoliders();

}  // namespace qx::features::clanwar
