#pragma once
// The generals feature's strip row (LoopGeneralItem): up to three general or heir cards of another
// player, as other features' lists fill it without including it. A row template carrying that
// component is part of the owner's list; the list starts each row once and refills it as it
// recycles.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}  // namespace com::tolvo::messages

namespace qx {

class IGeneralStripRow {
  public:
    using Generals = std::vector<std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>>;
    using Ready = std::function<void(int32_t index)>;
    virtual ~IGeneralStripRow() = default;
    // 1: the cards are heirs' (the card template and what a tap opens); anything else generals'.
    // Set before the row starts.
    virtual void SetCardKind(int8_t kind) = 0;
    // Loads the row's cards, each with a copy of `fightText` for its fight power; `onReady` is
    // called with `index` once every card load has settled.
    virtual void StartRow(const engine::Ref<engine::GameObject>& fightText, Ready onReady,
                          int32_t index) = 0;
    // Shows the first three of `generals` on the cards; cards without one are hidden.
    virtual void ShowGenerals(const Generals& generals) = 0;
};

}  // namespace qx
