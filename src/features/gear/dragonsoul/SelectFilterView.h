#pragma once
// The potential filter of the dragon soul feeding panel: one toggle button per choice of the
// soul's trait list, each change reported to the owner, and the owner told when it closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXRefData.h"

namespace com::tolvo::messages {
class QX8_LoongSoulTraitResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

using TraitPtr = std::shared_ptr<com::tolvo::messages::QX8_LoongSoulTraitResponse>;

// A choice: 2 the selection mark (hidden on waking), 3 the sprite named by the choice's desc.
class FilterItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kMark = 2, kSprite = 3;
    TraitPtr SoulTraitResponse;
    std::function<void(FilterItem&, bool)> Callbak;

    void Init(const TraitPtr& trait);
    void OnFunction();
    bool IsVisiable();

  protected:
    void _OnAwake() override;
};

class SelectFilterView : public QXRefBehaviour {
  public:
    static constexpr int32_t Template = 680310101;
    static constexpr int32_t kButtons = 10, kButton = 11;
    static constexpr int32_t kAdd = 1, kRemove = 2;

    std::vector<engine::Ref<FilterItem>> filterItems;
    std::function<void()> OnClose;
    std::function<void(int32_t, int32_t)> OperationAction;

    // Binds the choices, then clicks every button whose mark disagrees with `selected`.
    void Init(const std::vector<TraitPtr>& choices, const std::vector<int32_t>& selected);
    void OnFunction();
    // Plays the closing (1001), then hides the view; opened again meanwhile, it stays.
    void Hide();

  protected:
    void _OnEable() override;

  private:
    bool closing_ = false;
};

void RegisterSelectFilterView();

}  // namespace qx::features::gear
