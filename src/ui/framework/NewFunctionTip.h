#pragma once
// The dialog that announces a function opened by a level-up and leads to it: the level-up
// record's text and image, and a button that plays the leaving animation and then runs the
// record's goto command.
#include <cstdint>

#include "ui/framework/AbstractDialogView.h"

namespace qx {

class NewFuncTipView : public AbstractDialogView {
  public:
    static constexpr int kImage = 1;
    static constexpr int kDesc = 2;
    static constexpr int kImageShown = 10;
    static constexpr int kLeave = 11;

    void _OnInit() override;
    // The dialog's button.
    void OnFunction();

  private:
    bool leaving_ = false;
};

void RegisterNewFunctionTipComponents();

}  // namespace qx
