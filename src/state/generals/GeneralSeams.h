#pragma once
// What the general mirror asks of its neighbours above or beside it: the formations and the
// general screens. Each is a service in QXServices registered by its owner; while one is missing
// the step that needs it is skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXServices.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}

namespace qx {

using GeneralRecordPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

class IGeneralFormations : public IService {
  public:
    static constexpr int32_t PVE = 1;
    // The cached formation of that type places the general.
    virtual bool IsInEmbatle(int32_t type, int32_t generalId) = 0;
};

// The screens and dialogs of one general, which the UI owns.
class IGeneralScreens : public IService {
  public:
    // The screen of a general the player has not recruited.
    virtual void OpenNotOwned(const GeneralRecordPtr& general) = 0;
    // The screen of a recruited general, with the order in which it steps to the next one.
    virtual void OpenInformation(const GeneralRecordPtr& clicked,
                                 const std::vector<GeneralRecordPtr>& ordered) = 0;
    // Queues the general's dialog (component, extra text, visit number).
    virtual void QueueGeneralDialog(const GeneralRecordPtr& general, int32_t component,
                                    const std::string& extra, int8_t visit) = 0;
};

}  // namespace qx
