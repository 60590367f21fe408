#pragma once
// Tab bars: one function button per entry of a function group, the active one switched on, and
// the tabs of tabbed container screens.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "framework/QXServices.h"
#include "ui/framework/QXUITrigger.h"
#include "uirecords/FunctionItem.h"

namespace qx {

using FunctionItem = com::tolvo::messages::FunctionItem;

// The function table's entries of one group, in table order.
class IQXFunctionTable : public IService {
  public:
    virtual std::vector<std::shared_ptr<FunctionItem>> getFunctions(int8_t type) = 0;
};

// A function button bound to one function, with its click trigger (taken from its object when
// not set) and its place in its bar.
class QXMenuItem : public QXRefThriftBehaviour<FunctionItem> {
  public:
    engine::Ref<QXUIEventTrigger> Trigger();
    void SetTrigger(engine::Ref<QXUIEventTrigger> trigger) { trigger_ = std::move(trigger); }
    int32_t Index = 0;
    virtual void OnFunction() {}

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    engine::Ref<QXUIEventTrigger> trigger_;
};

class UINavigation : public QXRefBehaviour {
  public:
    static constexpr int kList = 100, kButton = 101, kPanel = 102;
    static constexpr int kTabSprite = 1, kToggle = 2, kSecondSprite = 11;
    static constexpr uint8_t kNone = 255;

    std::vector<engine::Ref<QXMenuItem>> menuItems;
    uint8_t currentActive = kNone;

    void InitNavigationButton(int32_t groupId, int32_t activeIndex);
    // Moves a softly clipping panel while its content stays put on screen.
    void Offset(float x, float y, float z);

    void VisitFields(engine::FieldVisitor& v) override;
};

class UINavigationItem : public QXMenuItem {
  public:
    static constexpr int kName = 2;
    std::shared_ptr<FunctionItem> Data;
    Callback<void(UINavigationItem&)> OnItemClick;

    virtual void Init();
    virtual void OnSelectionToggle();
    void OnFunction() override;
};

class UINavigationLabelItem : public UINavigationItem {
  public:
    static constexpr int kSecondName = 12;
    void Init() override;
    void OnFunction() override;
};

void RegisterNavigationComponents();

}  // namespace qx
