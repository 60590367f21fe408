#pragma once
// One function button of the main-city HUD: skinned from its function row, with a badge, a
// count-down, a corner label and a description tip; it registers with the tutorial through its
// trigger and opens its function when clicked. The main-menu trigger tells the notice overlay
// when a tutorial step is linked to its button.
#include <cstdint>
#include <string>

#include "rx/Disposable.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNavigation.h"
#include "widgets/Layout.h"

namespace qx::shell::mainui {

class QXMainMenuItem : public QXMenuItem {
  public:
    static constexpr int kDownTimeLabel = 5, kCornerLabel = 6, kTip = 200;
    static constexpr int32_t kOneDay = 86400;
    static constexpr int32_t kDaysText = 7003;
    static constexpr int8_t kCountDownDone = 0;

    void OnFunction() override;
    virtual void OnHoverJion();
    virtual void OnHoverLeave();
    // The record becomes the function table's row of that id.
    void UpdateData(int32_t functionId);
    void IgonreItemOffsetPoint(int mode);
    void HandleGuide(bool isLinkGuide);
    engine::Ref<widgets::Table> Table();
    int32_t ShowTime() const { return showTime_; }
    bool CountingDown() const { return static_cast<bool>(disposable_); }

  protected:
    void _OnInit() override;

  private:
    void FillData();
    void TickTime();
    void SetLabel(int id, const std::string& text);

    engine::Ref<widgets::Table> table_;
    int32_t showTime_ = 0;
    rx::DisposablePtr disposable_;
};

class QXMenuEventTrigger : public QXUIEventTrigger {
  public:
    void LinkGuide() override;
    void HandleGuide() override;

  private:
    engine::Ref<QXMainMenuItem> MenuItem();
    engine::Ref<QXMainMenuItem> _menuItem;
};

}  // namespace qx::shell::mainui
