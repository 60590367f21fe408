#pragma once
// The godhead screen's recycle page: up to five godheads from the bag go into its slots, by
// presses or an automatic fill, and are recycled together.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventListen.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"

namespace qx {
class ItemData6;
}  // namespace qx

namespace qx::features::generals {

class GodheadBagItem;

class GodheadRecyclePanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtifactMakeResponse> {
  public:
    using Entry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
    static constexpr int32_t TemplateId = 6812014;
    static constexpr int32_t kAutoFill = 1, kRecycle = 2, kSlot = 100, kEnter = 200, kGo = 300;
    static constexpr int32_t kSlots = 5;
    static constexpr int8_t kOpRecycle = 17;
    static constexpr int16_t kAnswer = 391;
    static constexpr float kCheckDelay = 0.25f, kRecycleDelay = 0.5f;

    std::vector<int32_t> _cycleList;
    std::vector<engine::Ref<GodheadBagItem>> _godheadBagItems;

    void ComponentLoadFinish();
    // The host's message when the page is shown.
    void OnComponentLoadFinish(const std::string&) { ComponentLoadFinish(); }
    void CheackBagHaveItems();
    bool AddRecycleItem(const Entry& data);
    int32_t GetItemIndex(int32_t itemInstanceId) const;
    void Clear();
    void OnFunction(int32_t code);
    engine::Ref<ItemData6> SlotCell(int32_t i) const { return slots_[static_cast<size_t>(i)]; }

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void onBagPress(const InputPtr& in);
    void takeOut(int32_t instanceId);
    void recycleState();
    void send();
    std::array<engine::Ref<ItemData6>, kSlots> slots_{};
    std::array<bool, kSlots> loading_{};
    GameEventListen bagHandler_;
};

void RegisterGodheadRecycle();

}  // namespace qx::features::generals
