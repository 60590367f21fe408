#pragma once
// The children's manager: the business-centre loader starts it at game entry, and it asks the
// server for the children's data once (232 kind 100). It keeps nothing.
#include <cstdint>

#include "app/BusinessCenterLoaderManager.h"

namespace qx::features::heirs {

// The kinds of the children request (232) the screens send.
enum ChildrenRequestKind : int8_t {
    kBasicData = 0,
    kCultivate = 1,
    kCultivateBreak = 2,
    kStarUp = 3,
    kMasterAbilities = 4,
    kSaveAbilities = 5,
    kRename = 6,
    kTotalAttributes = 7,
    kEntry = 100,
};
inline constexpr int16_t kChildrenRequest = 232, kChildrenResponse = 397;
inline constexpr int16_t kFamilyRequest = 231, kFamilyResponse = 396;
inline constexpr int8_t kChildType = 1;

// The request with only the child's ids; the name and the ability lists go empty.
void SendChildren(int8_t kind, int32_t childId, int32_t generalId = 0);

class ChildrenManger final : public IChildrenManger {
  public:
    void Start() override;
    void Destroy() override {}
};

void RegisterChildrenManger();

}  // namespace qx::features::heirs
