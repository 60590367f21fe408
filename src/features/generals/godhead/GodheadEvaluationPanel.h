#pragma once
// The godhead screen's evaluation page: a godhead put into its slot from the pop-up is identified
// or identified again; the player's evaluation level per arms type shows beside it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventListen.h"
#include "protocol/ArtifactBuildInfo.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::generals {

class GodheadBagItem;

namespace godheadeval {
// The bar's share: experience over its maximum, 0 for a maximum of 0, at most 1.
float Share(int32_t exp, int32_t expMax);
}  // namespace godheadeval

class GodheadEvaluationPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtifactMakeResponse> {
  public:
    using BuildInfo = std::shared_ptr<com::tolvo::messages::ArtifactBuildInfo>;
    using Entry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
    using Resources =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    static constexpr int32_t TemplateId = 6812012;
    static constexpr int32_t kLevelTitle = 1, kLevelText = 2, kExpBar = 3, kSlot = 4, kCost = 5,
                             kEvaluate = 6, kRecast = 7, kOdds = 8, kFade = 9, kResult = 200,
                             kPutIn = 201, kWorking = 202;
    static constexpr int32_t kTitlePrefix = 6241, kLevelList = 6812002;
    static constexpr int16_t kAnswer = 391;

    engine::Ref<ItemData6> _planItem;
    engine::Ref<ConsumableTemplateContrl> _consumable;
    std::string _helpTxt;
    std::shared_ptr<OrderedMap<std::string, BuildInfo>> _artifactInfo;
    Resources consumeList;
    engine::Ref<GodheadBagItem> _bagItem, _undeterminedItem;
    engine::Ref<ItemData6> resultItem;

    void ComponentLoadFinish();
    // The host's message when the page is shown.
    void OnComponentLoadFinish(const std::string&) { ComponentLoadFinish(); }
    void OnFunction(int32_t code);
    void Clear();
    void FillEvaluationInfo(const BuildInfo& info);
    void PutIn(const Entry& entry, const Resources& costs, const std::string& odds);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void onBagPress(const InputPtr& in);
    void work(int32_t button, int8_t op);
    void takeBuildInfo(const com::tolvo::messages::QX8_ArtifactMakeResponse& a);
    void show(int32_t id, bool on);
    GameEventListen putInHandler_, bagHandler_;
    bool costLoading_ = false;
};

void RegisterGodheadEvaluation();

}  // namespace qx::features::generals
