#pragma once
// Short floating tips in a column: a new tip pops in at the bottom, holds, then rises and fades;
// tips still showing when a newer one comes are pushed one slot up each and fade more slowly.
// Tip objects are copies of element 1 parented under element 2, pooled for the stack's life.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "engine/GameObject.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/QXPool.h"
#include "uirecords/UIHintItem.h"
#include "widgets/Tween.h"

namespace qx {

// Waits its delay and finishes: the hold between a tip's pop and its rise.
class TipDelayTweener : public widgets::Tweener {
  protected:
    void OnUpdate(float, bool) override {}
};

class TipsCtrl : public QXRefBehaviour {
  public:
    using UIHintItem = com::tolvo::messages::UIHintItem;
    enum class ShowType : int32_t { Text = 0, Hint = 1 };

    static constexpr int kTipTemplate = 1;
    static constexpr int kTipParent = 2;
    // Elements of a hint tip's own table.
    static constexpr int kHintLabel = 1;
    static constexpr int kHintIcon = 2;
    static constexpr int kHintPortrait = 3;
    static constexpr int kHintImage = 4;

    // Read when the object wakes: set it before.
    int32_t MaxCount() const { return maxCount_; }
    void SetMaxCount(int32_t value) { maxCount_ = value; }

    // A text tip formats the label's text with data as {0}.
    void ShowTip(const FormatArg& data, ShowType showType = ShowType::Text);
    void ShowTip(const UIHintItem& data, ShowType showType = ShowType::Hint);
    void GeneraterTips(float delayTime, const FormatArg& data, ShowType showType);
    void GeneraterTips(float delayTime, const UIHintItem& data, ShowType showType);
    // Removes the tip's delay, alpha and position tweeners at once; its scale tweener stays.
    void DeleteTweens(const engine::Ref<engine::GameObject>& tip);

    const std::vector<engine::Ref<engine::GameObject>>& tips() const { return _list; }
    const std::map<int32_t, float>& slots() const { return yPosDict; }
    SceneObjectPool* pool() const { return _pool.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;

  private:
    // Makes room for a new tip and pushes those on show one slot up each.
    void Push();
    // A tip from the pool under the tip parent, its old motions gone; none without a pool.
    engine::Ref<engine::GameObject> TakeTip();
    void Recycle(const engine::Ref<engine::GameObject>& tip);
    void EndPop(const engine::Ref<engine::GameObject>& tip);
    void FillHint(const engine::Ref<engine::GameObject>& tip, const UIHintItem& hint);
    void FillText(const engine::Ref<engine::GameObject>& tip, const FormatArg& data);
    void Animate(const engine::Ref<engine::GameObject>& tip, float delayTime);
    engine::Ref<engine::Transform> TipParent();

    std::unique_ptr<SceneObjectPool> _pool;
    std::map<int32_t, float> yPosDict;
    std::vector<engine::Ref<engine::GameObject>> _list;
    int32_t maxCount_ = 5;
    // The tip template's label text, the format of every text tip.
    std::string textFormat_;
};

// Makes the tip stack's components known to templates by name. Safe to call again.
void RegisterTipComponents();

}  // namespace qx
