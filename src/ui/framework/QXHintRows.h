#pragma once
// A screen's hint rows: anchors in its template, each holding a tip stack, where hints queue and
// show one after another. Hints wait in their row until the row's tip stack is there.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "framework/IDisposableOnDestroy.h"
#include "rx/Disposable.h"
#include "ui/framework/TipsCtrl.h"

namespace com::tolvo::messages {
class UIHintResponse;
}

namespace qx {

class QXHintRows {
  public:
    using UIHintItem = TipsCtrl::UIHintItem;
    static constexpr int32_t TipStackTemplate = 100;
    // Seconds of game time between two hints of a row.
    static constexpr float HintInterval = 0.15f;

    // A server hint as a row's item.
    static UIHintItem Parse(const com::tolvo::messages::UIHintResponse& resp);
    // A hint of the screen's own code; none for an empty message.
    static std::shared_ptr<UIHintItem> Parse(const std::string& message, uint8_t index,
                                             int32_t spriteIcon, bool waitfor, int8_t showType,
                                             int32_t templateId);

    // `owner` bounds the loads' callbacks, `binder` the rows' routines; onFinish runs when the
    // last running row ends.
    QXHintRows(std::weak_ptr<const void> owner, IDisposableOnDestroy* binder,
               std::function<void()> onFinish);

    // Known rows are kept as they are; a new one loads its tip stack under the anchor.
    void AddNode(int32_t idx, engine::Ref<engine::Transform> anchor);
    void Add(UIHintItem item);
    // Sorts queued hints to their rows and starts the rows that can show and are not showing.
    void Active();
    // Drops the queued hints not yet sorted to rows.
    void ClearQueued() { hints_.clear(); }
    // Ends the rows' routines; true when one was running.
    bool Stop();

    bool HasRow(int32_t idx) const { return nodes_.count(idx) != 0; }
    engine::Ref<TipsCtrl> Row(int32_t idx) const;
    size_t Queued() const { return hints_.size(); }
    // Hints sorted to the row and not shown yet.
    size_t Waiting(int32_t idx) const;
    bool Running(int32_t idx) const { return routines_.count(idx) != 0; }

  private:
    using List = std::shared_ptr<std::deque<UIHintItem>>;
    void Start(int32_t row, const List& list);

    std::weak_ptr<const void> owner_;
    IDisposableOnDestroy* binder_;
    std::function<void()> onFinish_;
    std::vector<UIHintItem> hints_;
    std::map<int32_t, engine::Ref<TipsCtrl>> nodes_;
    std::map<int32_t, rx::DisposablePtr> routines_;
    std::map<int32_t, List> rows_;
    // Routines of earlier lives; a stopped routine's end does not touch the rows it left.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace qx
