#pragma once
// The general mirror as the views read it: IUIGeneralState, IItemCellGenerals and ITipGenerals over
// GeneralMgr, and the general screens and dialog that the mirror opens (IGeneralScreens).
#include <cstdint>
#include <memory>
#include <vector>

#include "state/generals/GeneralSeams.h"

namespace qx {

// The screen of a general the player has not recruited (160003) takes its record.
class IGeneralNotOwnScreen {
  public:
    static constexpr int32_t SceneId = 160003;
    virtual ~IGeneralNotOwnScreen() = default;
    virtual void SetGeneral(const GeneralRecordPtr& general) = 0;
};

// The heir detail screen (60917), served by the heirs feature, takes the heir's record.
class IChildDetailInfoView {
  public:
    static constexpr int32_t SceneId = 60917;
    virtual ~IChildDetailInfoView() = default;
    virtual void Init(const GeneralRecordPtr& child) = 0;
};

// The screen of a recruited general (160002) steps through the given order.
class IGeneralInformationScreen {
  public:
    static constexpr int32_t SceneId = 160002;
    virtual ~IGeneralInformationScreen() = default;
    virtual void Init(const std::vector<GeneralRecordPtr>& ordered, const GeneralRecordPtr& clicked,
                      bool defaultPage, int32_t extraId) = 0;
};

// A page of the general screens (level-up, equipment, fetters ...): the host hands it the shown
// general and tells it when another screen covers the host or leaves it again. Pages reach the
// host only through the game events of the general pages.
class IGeneralPage {
  public:
    virtual ~IGeneralPage() = default;
    // Called on opening and on every switch to another general while open; a repeat of the
    // shown general is the page's to handle.
    virtual void SetGeneral(const GeneralRecordPtr& general) = 0;
    virtual void OnForceground() {}
    virtual void OnBackground() {}
};

namespace ui {
// Registers the services above in QXServices.
void RegisterGeneralStateService();
}  // namespace ui

}  // namespace qx
