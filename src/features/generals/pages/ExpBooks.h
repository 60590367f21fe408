#pragma once
// What the level-up page and the level-up dialog share about experience books: the level table,
// a book's resource row and experience, stopping a book's long press, the two bag requests and
// the counted spend effect.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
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

// The spend effect: a pooled UI particle under an element of its host, replayed as it arrives and
// back in its pool kSeconds after the play; at most `max` play at once.
// The component types the effects' templates carry.
void RegisterSpendEffects();

class SpendEffects {
  public:
    static constexpr float kSeconds = 0.4f;
    static constexpr int32_t kBookEffect = 400100, kUpgradeEffect = 400101;
    SpendEffects(int32_t max, int32_t templateId, int32_t mount)
        : max_(max), template_(templateId), mount_(mount) {}
    // Whether one more started.
    bool Play(QXBaseRefBehaviour& host);
    int32_t Playing() const { return state_->playing; }
    // The effects on screen, in the order they arrived.
    const std::vector<engine::Ref<engine::GameObject>>& Shown() const { return state_->shown; }

  private:
    struct State {
        int32_t playing = 0;
        std::vector<engine::Ref<engine::GameObject>> shown;
    };
    int32_t max_, template_, mount_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qx::features::generals::books
