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

// The screen of a recruited general (160002) steps through the given order.
class IGeneralInformationScreen {
  public:
    static constexpr int32_t SceneId = 160002;
    virtual ~IGeneralInformationScreen() = default;
    virtual void Init(const std::vector<GeneralRecordPtr>& ordered, const GeneralRecordPtr& clicked,
                      bool defaultPage, int32_t extraId) = 0;
};

namespace ui {
// Registers the services above in QXServices.
void RegisterGeneralStateService();
}  // namespace ui

}  // namespace qx
