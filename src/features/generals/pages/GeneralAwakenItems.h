#pragma once
// Pieces of the awakening page other views reuse: a special-attribute line, lit once the
// awakening level reaches it, and the shell of the breach pop-up that its owner fills.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/SpecialAttribute.h"

namespace qx {
class QXRefData;
}

namespace qx::features::generals {

using SpecialRecord = com::tolvo::messages::SpecialAttribute;

class SpecialAttributeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSprite = 1, kDesc = 2, kStageSprites = 100046, kLitOffset = 50;

    std::shared_ptr<SpecialRecord> Response;
    int32_t imgId = 0;
    bool IsActive = false;

    void Init(const std::shared_ptr<SpecialRecord>& d);
    void SetState(int32_t level);
};

class GeneralHolyPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kShow = 1000, kHide = 1001;

    std::function<void()> OnClickButton;

    // The pop-up's element table, through which the owner fills it.
    void Init(engine::Ref<QXRefData>& table);
    void OnFunction(int32_t key);
    void OnClose();

  protected:
    void _OnEable() override;
};

void RegisterAwakenItems();

}  // namespace qx::features::generals
