#pragma once
// The base of panels, tips and dialogs that are not screens: on waking it shows the back-button
// variants of its template that the device asks for. Unlike a screen, the window variant does not
// hide the right one.
#include "framework/QXBaseBehaviour.h"

namespace qx {

class SupportWindowBackButtonView : public QXRefBehaviour {
  public:
    static constexpr int WindowBackButton = 6666;
    static constexpr int LeftBackButton = 5555;
    static constexpr int RightBackButton = 3333;

  protected:
    void _OnAwake() override;
};

}  // namespace qx
