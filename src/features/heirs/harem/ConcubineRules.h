#pragma once
// The harem's pure rules: the concubine list's order, the heart row and merging a partial
// concubine record into the one the list holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/BelleData.h"
#include "protocol/BelleEvent.h"

namespace qx::features::heirs {

namespace cmsg = com::tolvo::messages;
using BelleRecord = std::shared_ptr<cmsg::BelleData>;

// Won concubines (state 1) first; among those not won, by the amount owned of the first winning
// resource (none listed: 0), highest first; then by id. `owned` reads the amount.
bool ConcubineBefore(const BelleRecord& a, const BelleRecord& b,
                     const std::function<int64_t(const cmsg::QX8_ResourceResponse&)>& owned);
void SortConcubines(std::vector<BelleRecord>& list,
                    const std::function<int64_t(const cmsg::QX8_ResourceResponse&)>& owned);

// One heart of the row: its fill and whether its tween plays.
struct Heart {
    float value = 0;
    bool animates = false;
};
// relationLevel / 100 full hearts, the fraction as a partly filled heart that animates; with no
// fraction the first empty heart animates. A maximum of 0 or less gives no hearts; a maximum past
// kMaxHearts gives kMaxHearts, so a hostile record cannot build a row without end.
constexpr int32_t kMaxHearts = 10;
std::vector<Heart> HeartRow(int32_t relationLevel, int32_t relationMaxLevel);

// Copies the fields set in `update` into `held` (never Id or childrenStr); events merge by Id:
// a known one keeps its object and takes the fields set, a new one is appended.
void MergeConcubine(cmsg::BelleData& held, const cmsg::BelleData& update);

// Which side of the tapped child icon (position i in its row) the info panel opens: +1 right for
// the first icon and each fifth, -1 left for the others.
int ChildInfoSide(int32_t i);
// Where the info panel's centre stands along one axis: `offset` to the given side of the icon at
// `icon`, on the other side where a panel `half` wide each way would leave a stage reaching
// `stageHalf` each way from its centre, then kept on the stage.
float ChildInfoAt(float icon, int side, float offset, float half, float stageHalf);

// The mark a consort's card shows for a child of that sex: a sprite of its own, since the bare
// number names another picture (the item icons are named by their ids).
std::string ChildMark(int32_t sex);

}  // namespace qx::features::heirs
