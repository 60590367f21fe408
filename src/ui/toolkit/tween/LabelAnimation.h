#pragma once
// Label behaviours that templates attach: a text change shown as a count, a delta with a tween
// group, or both; and a text scrolled endlessly when it is wider than its clip.

#include <cstdint>
#include <string>

#include "engine/Routine.h"
#include "framework/QXBaseBehaviour.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx {

class nTweenGroup;

class LabelAnimation : public QXRefBehaviour {
  public:
    enum class Style { None = 0, NumStep = 1, TweenGroup = 2, Mix = 3 };
    static constexpr const char* S_1 = "[00ff00]+{0}[-]";
    static constexpr const char* S_2 = "[ff0000]{0}[-]";

    Style mStyle = Style::None;
    int32_t MaxFrame = 50;
    bool updateTable = false;
    int32_t StartNumStepSignal = 101;
    int32_t EndNumStempSendSignal = 102;
    engine::Ref<widgets::Label> mLabel;
    std::string cacheOldVal;
    std::string cacheNewVal;
    std::string _strNewVal;
    // The nearest table among the parents, looked up on use while unset.
    engine::Ref<widgets::Table> mTable;

    // The label's change listener: the label hands over its old and new text and leaves
    // showing the new one to this component.
    void OnChangeValue(const std::string& oldVal, const std::string& newVal);
    // Whether the component listens to its label (element 10 can switch it off).
    bool IsListening() const { return listening_; }
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    // Becomes (or stops being) the label's change listener.
    void Listen(bool on);
    void setValue(const std::string& text);
    void ShowDelta(const std::string& oldVal, const std::string& newVal);
    void StartGroup(const std::string& newVal);
    void StartCount(int64_t from, int64_t to, bool sendSignal);
    engine::Routine Count(int64_t from, int64_t to, bool sendSignal);
    void startNumStep();
    engine::Ref<widgets::Label> DeltaLabel();
    engine::Ref<nTweenGroup> Group();

    bool listening_ = false;
    engine::RoutineHandle count_;
};

// A text in a clipping panel (element 2) that scrolls left endlessly when the label (element 1)
// is wider than the clip.
class LabelScrollView : public QXRefBehaviour {
  public:
    std::string value();
    void set_value(const std::string& text);

  private:
    engine::Routine Scroll(engine::Ref<widgets::Label> label, float limit);
};

}  // namespace qx
