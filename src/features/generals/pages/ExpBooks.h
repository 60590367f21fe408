#pragma once
// What the level-up page and the level-up dialog share about experience books: the level table,
// a book's resource row and experience, stopping a book's long press, the two bag requests and
// the counted spend effect.
#include <cstdint>
#include <memory>

#include "framework/IQXRefData.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_ResourceResponse.h"

namespace qx::features::generals::books {

inline constexpr int32_t kLevelExp = 100042, kBookExp = 22010, kBookResources = 22011;
inline constexpr int8_t kUseBooks = 7, kOneKeyLevelUp = 8;

// Experience to leave `level`; 0 for a level the table lacks.
int64_t LevelNeed(int32_t level);
// Experience one book of `itemId` gives; 0 without a row.
int32_t BookExp(int32_t itemId);
// A fresh copy of the book's resource row; null when it is missing or does not parse.
std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> BookResource(int32_t itemId);
// Stops the long-press handler at `element` of `table`; stopping fires its release, so one
// already stopped is left alone.
void StopLongPress(IQXRefData* table, int32_t element);
// The bag request spending `count` books of `itemId` on the general.
void SendUseBooks(int32_t generalId, int32_t itemId, int32_t count);
// The bag request levelling the general as far as its books and the player's level allow.
void SendOneKey(int32_t generalId);

// The spend effect: each play lasts kSeconds on its host's routines; at most `max` at once.
class SpendEffects {
  public:
    static constexpr float kSeconds = 0.4f;
    explicit SpendEffects(int32_t max) : max_(max) {}
    // Whether one more started.
    bool Play(QXBaseBehaviour& host);
    int32_t Playing() const { return *playing_; }

  private:
    int32_t max_;
    std::shared_ptr<int32_t> playing_ = std::make_shared<int32_t>(0);
};

}  // namespace qx::features::generals::books
