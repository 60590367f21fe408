#pragma once
// The cache of the player's techniques (Artifice -> ArtificeChild -> ArtificePart): the whole
// list asked once when the managers start, part states merged in place as the server pushes
// them, every merge announced. The pages bind to the cached records, so a merge never replaces
// them.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "dispatch/TableTargets.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"

namespace com::tolvo::messages {
class RenownInfo;
}

namespace qx::features::gear {

// The records of an optional list the server may leave out: none when it did.
template <class List>
const auto& Items(const List& list) {
    static const typename List::element_type empty;
    return list ? *list : empty;
}

class TechniqueManager : public QXSingleton<TechniqueManager> {
  public:
    void OnSingletonReset() override;

    void Start();
    void Destroy();

    void LocalCache(const TechniqueList& list) { localData_ = list; }
    const TechniqueList& LocalData() const { return localData_; }
    void UpdateData(const TechniqueList& list,
                    const std::shared_ptr<com::tolvo::messages::RenownInfo>& renown,
                    int8_t respType);
    // Every part of every cached child, technique by technique; never null.
    TechniquePartList AllParts() const;

    OutPtr GetTechiniqueAllData(const InputPtr& input);
    OutPtr GetTechiniqueAllPartData(const InputPtr& input);

  private:
    TechniqueList localData_;
    std::vector<std::pair<int32_t, GameEventHandler>> registered_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class TechniqueServices final : public qx::ITechniqueManager, public dispatch::ITechniqueManager {
  public:
    void Start() override;
    void Destroy() override;
    void UpdateData(const ArtificeList& artificeList,
                    const std::shared_ptr<com::tolvo::messages::RenownInfo>& renownInfo,
                    int8_t respType) override;
    void SetLocalData(const ArtificeList& artificeList) override;
};

}  // namespace qx::features::gear
