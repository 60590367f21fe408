#pragma once
// The godhead screen's forge page: a plan put into the furnace from the pop-up is forged; the
// forge level shows beside it and the godhead made flies in as a result cell.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventListen.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::generals {

class GodheadBagItem;

class GodheadForgePanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtifactMakeResponse> {
  public:
    using Entry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
    using Resources =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    static constexpr int32_t TemplateId = 6812013;
    static constexpr int32_t kSlot = 1, kCost = 2, kForge = 3, kSpacing = 4, kOdds = 100,
                             kLevel = 101, kExpBar = 102, kResultTween = 199, kResult = 200,
                             kPutIn = 201, kWorking = 202;
    static constexpr int32_t kCostCell = 100010004;
    static constexpr float kCostScale = 0.8f;
    static constexpr int16_t kAnswer = 391;

    engine::Ref<ItemData6> _planItem;
    engine::Ref<ConsumableTemplateContrl> _consumable;
    std::string _helpText;
    engine::Ref<GodheadBagItem> _bagItem, _undeterminedItem;
    engine::Ref<ItemData6> resultItem;

    void ComponentLoadFinish();
    // The host's message when the page is shown.
    void OnComponentLoadFinish(const std::string&) { ComponentLoadFinish(); }
    void OnFunction(int32_t code);
    void Clear();
    void FillData();
    void PutIn(const Entry& entry, const Resources& costs, const std::string& odds);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void onBagPress(const InputPtr& in);
    void place(const Entry& made);
    void show(int32_t id, bool on);
    GameEventListen putInHandler_, bagHandler_;
    Resources costs_;
    bool costLoading_ = false;
};

void RegisterGodheadForge();

}  // namespace qx::features::generals
