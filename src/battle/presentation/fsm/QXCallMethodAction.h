#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fsm/Action.h"
#include "fsm/Operations.h"

namespace qx::battle {

// "CallMethod1": calls an operation registered with fsm::Operations on a behaviour, by name,
// with arguments from the machine, and can store the result in a machine variable. Nothing but
// registered operations can be reached; an unknown name or argument list is refused with a
// logged error and finishes the action.
//
// `behaviour` names the object called: a component, or a scene object (then the first of its
// components that has a matching operation). A setting that is none means the owner's
// components, as the stock actions treat a missing object; a link whose object is gone finishes
// the action quietly. The resolved operation is kept until the object, the method name or the
// variables they come from change.
class QXCallMethodAction : public ::fsm::Action {
  public:
    struct Parameter {
        ::fsm::AnySetting value;
    };

    ::fsm::Setting<::fsm::ObjectRef> behaviour;
    ::fsm::Setting<std::string> methodName;
    std::vector<Parameter> parameters;
    ::fsm::AnySetting dynamicStoreValue;  // carried and cleared, never read at run time
    ::fsm::AnySetting storeResult;
    ::fsm::Setting<bool> everyFrame{false};
    ::fsm::Setting<bool> manualUI{false};

    void Reset() override;
    void OnEnter() override;
    void OnUpdate() override;
    void VisitSettings(::fsm::SettingVisitor& v) override;

    void DoMethodCall();
    bool NeedToUpdateCache() const;
    bool DoCache();
    void ClearCache();
    // The check a description gets before it is used (tools, tests): resolves the operation and
    // returns what stands in the way of calling it and storing its result; empty when nothing.
    std::string ErrorCheck();

    const std::string& errorString() const { return errorString_; }
    // How often the operation was resolved (for checking the cache).
    int resolutions() const { return resolutions_; }

  private:
    struct Cached {
        ::fsm::ObjectRef object;
        std::string link;
    };
    struct CachedName {
        std::string value;
        std::string link;
    };
    ::fsm::ObjectRef Target() const;

    std::optional<Cached> cachedBehaviour_;
    std::optional<CachedName> cachedMethodName_;
    ::fsm::ObjectRef cachedTarget_;  // the component called
    const ::fsm::Operations::Operation* cachedMethodInfo_ = nullptr;
    std::vector<::fsm::Value> parametersArray_;
    std::string errorString_;
    int resolutions_ = 0;
};

}  // namespace qx::battle
