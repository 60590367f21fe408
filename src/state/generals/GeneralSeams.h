#pragma once
// What the general mirror asks of its neighbours: the bag's counts per item id, the attribute
// differences, the formations and the general screens. Each is a service in QXServices registered
// by its owner; while one is missing the step that needs it is skipped (a missing bag counts 0).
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

// Told the total count of one item kind.
class IGeneralBagListener {
  public:
    virtual ~IGeneralBagListener() = default;
    virtual void UpdatePackageNum(int64_t count, int32_t itemId) = 0;
};

class IGeneralBag : public IService {
  public:
    // The total count of the item kind, 0 when none is held.
    virtual int64_t GetItemNum(int32_t itemId) = 0;
    // With getValueNow the listener is told the current count at once.
    virtual void Regist(IGeneralBagListener* listener, int32_t itemId, bool getValueNow) = 0;
    virtual void Unregist(IGeneralBagListener* listener, int32_t itemId) = 0;
};

// The attribute differences of a general (parent kind General).
class IGeneralDiffs : public IService {
  public:
    virtual void Push(int32_t attributeId, int32_t oldVal, int32_t newVal, int32_t generalId) = 0;
    virtual void Push(int32_t attributeId, int64_t oldVal, int64_t newVal, int32_t generalId) = 0;
};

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
