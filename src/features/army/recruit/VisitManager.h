#pragma once
// The general-visit data of one map: asked of the server when a recruitment page wants it, kept,
// split for the visit page (recruited generals) and the ward page (generals not yet recruited),
// ordered by potential, merged with the server's single-entry updates, and announced on the game
// event bus.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "dispatch/TableTargets.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_GeneralVisitAllResponse.h"
#include "protocol/QX8_GeneralVisitResponse.h"

namespace qx::features::army {

using VisitRecord = std::shared_ptr<com::tolvo::messages::QX8_GeneralVisitAllResponse>;

class VisitManager : public QXSingleton<VisitManager> {
  public:
    static constexpr int8_t kVisitSplit = 0, kWardSplit = 1;

    void OnSingletonReset() override;

    void Start();
    void Destroy();
    void Init(const VisitRecord& record);
    void UpdateData(const VisitRecord& record);
    // One page's record of the cached map; null when the map is not cached.
    VisitRecord Differentiate(int32_t dungeonId, int8_t diffType);

    OutPtr VisitData(const InputPtr& input);
    OutPtr WardData(const InputPtr& input);

    const std::map<int32_t, VisitRecord>& Cached() const { return visitAllResponses; }
    // The pages' remembered toggles, reset with the manager.
    static bool& VisitToggleState();
    static bool& WardToggleState();

  private:
    OutPtr requestMap(const InputPtr& input);

    std::map<int32_t, VisitRecord> visitAllResponses;
    std::vector<std::pair<int32_t, GameEventHandler>> registered_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// The manager as the business-centre loader starts it and the response parser feeds it.
class VisitServices final : public qx::IVisitManager, public dispatch::IVisitManager {
  public:
    void Start() override;
    void Destroy() override;
    void Init(const VisitRecord& record) override;
    void UpdateData(const VisitRecord& record) override;
};

void RegisterVisitManager();

}  // namespace qx::features::army
