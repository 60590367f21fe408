/*
 * Calls a registered operation by name on an object chosen by the machine. Entering the action,
 * and each later update, goes through DoMethodCall, which finds the target, has DoCache resolve
 * the operation if NeedToUpdateCache says the kept one is stale, converts the arguments, invokes,
 * and stores the result. ErrorCheck takes the same DoCache step but compares signatures instead of
 * calling. The cached fields are shared by all of these and are only valid together, so ClearCache
 * drops them as one.
 */
#include "battle/presentation/fsm/QXCallMethodAction.h"

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "fsm/Variables.h"

namespace qx::battle {

void QXCallMethodAction::Reset() {
    behaviour.SetNone();
    methodName.SetNone();
    parameters.clear();
    dynamicStoreValue.SetNone();
    storeResult.SetNone();
    everyFrame = false;
    // Has to follow parameters.clear(), since ClearCache sizes the argument array by the parameter
    // list. resolutions_ keeps counting across a reset.
    ClearCache();
    errorString_.clear();
}

void QXCallMethodAction::VisitSettings(::fsm::SettingVisitor& v) {
    v.Field("behaviour", behaviour);
    v.Field("methodName", methodName);
    v.List("parameters", parameters,
           [](::fsm::SettingVisitor& e, Parameter& p) { e.Field("value", p.value); });
    v.Field("dynamicStoreValue", dynamicStoreValue);
    v.Field("storeResult", storeResult);
    v.Field("everyFrame", everyFrame);
    v.Field("manualUI", manualUI);
}

void QXCallMethodAction::OnEnter() {
    parametersArray_.assign(parameters.size(), ::fsm::Value());
    DoMethodCall();
    // A failed call has already called Finish() inside DoMethodCall, so Finish() has to bear being
    // called again.
    if (!everyFrame.Get()) Finish();
}

void QXCallMethodAction::OnUpdate() { DoMethodCall(); }

::fsm::ObjectRef QXCallMethodAction::Target() const {
    // Only an unset behaviour falls back to the owner. A set one whose object is gone yields an
    // empty reference, so the call is not redirected to the machine's own object.
    if (behaviour.IsNone()) return ::fsm::ObjectRef(owner().Get());
    return behaviour.Get();
}

bool QXCallMethodAction::NeedToUpdateCache() const {
    // cachedTarget_ is tested apart from cachedBehaviour_ because for a scene object it is one of
    // the components, not the object itself.
    if (!cachedBehaviour_ || !cachedMethodName_ || !cachedMethodInfo_ || !cachedTarget_)
        return true;
    if (cachedBehaviour_->object != Target() || cachedBehaviour_->link != behaviour.linkName())
        return true;
    // The link counts as well as the value: the same method name read from another variable still
    // causes a new resolution.
    return cachedMethodName_->value != methodName.Get() ||
           cachedMethodName_->link != methodName.linkName();
}

void QXCallMethodAction::ClearCache() {
    cachedBehaviour_.reset();
    cachedMethodName_.reset();
    cachedTarget_ = nullptr;
    cachedMethodInfo_ = nullptr;
    parametersArray_.assign(parameters.size(), ::fsm::Value());
}

bool QXCallMethodAction::DoCache() {
    ClearCache();
    errorString_.clear();
    ++resolutions_;
    ::fsm::ObjectRef target = Target();
    // The keys are stored before anything can fail, but a failure leaves cachedMethodInfo_ null,
    // so NeedToUpdateCache stays true and the next call resolves again.
    cachedBehaviour_ = Cached{target, behaviour.linkName()};
    cachedMethodName_ = CachedName{methodName.Get(), methodName.linkName()};
    if (!target) {
        errorString_ += "Behaviour is invalid!\n";
        Finish();
        return false;
    }
    std::vector<::fsm::ArgKind> kinds;
    for (const Parameter& p : parameters) kinds.push_back({p.value.kind(), p.value.element()});
    const std::string& name = cachedMethodName_->value;
    // A scene object stands for its components: the first one offering the operation serves.
    if (auto* go = dynamic_cast<engine::GameObject*>(target.Get())) {
        for (const auto& c : go->GetComponents<engine::Component>()) {
            if (const auto* op = ::fsm::Operations::Find(*c, name, kinds)) {
                cachedMethodInfo_ = op;
                // The component becomes the call target while cachedBehaviour_ keeps the scene
                // object, which is what Target() returns for the next comparison.
                cachedTarget_ = ::fsm::ObjectRef(c.Get());
                break;
            }
        }
    } else if (const auto* op = ::fsm::Operations::Find(*target, name, kinds)) {
        cachedMethodInfo_ = op;
        cachedTarget_ = target;
    }
    if (!cachedMethodInfo_) {
        errorString_ += "Invalid Method Name or Parameters: " + name + "\n";
        Finish();
        return false;
    }
    return true;
}

std::string QXCallMethodAction::ErrorCheck() {
    // Resolving here has DoCache's side effects: it replaces the cache, raises resolutions_ and
    // calls Finish() on failure.
    if (!DoCache()) return errorString_;
    const auto& op = *cachedMethodInfo_;
    if (parameters.size() != op.params.size())
        return "Parameter count does not match method.\nMethod has " +
               std::to_string(op.params.size()) + " parameters.\nYou specified " +
               std::to_string(parameters.size()) + " paramaters.";
    for (size_t i = 0; i < parameters.size(); ++i) {
        const ::fsm::ArgKind given{parameters[i].value.kind(), parameters[i].value.element()};
        // Kinds must be equal here, whereas DoMethodCall only needs Assign to accept the value.
        // Index 0 is reported as parameter 1.
        if (!(given == op.params[i]))
            return "Parameters do not match method signature.\nParameter " + std::to_string(i + 1) +
                   " (" + given.ToString() + ") should be of type: " + op.params[i].ToString();
    }
    if (!storeResult.IsLinked()) return {};
    if (!op.result) return "Method does not have return.\nSpecify 'none' in Store Result.";
    const ::fsm::ArgKind store{storeResult.kind(), storeResult.element()};
    // A linked result without a kind passes the check; DoMethodCall then stores nothing in it.
    if (storeResult.HasKind() && !(store == *op.result))
        return "Store Result is of the wrong type.\nIt should be of type: " + op.result->ToString();
    return {};
}

void QXCallMethodAction::DoMethodCall() {
    ::fsm::ObjectRef target = Target();
    if (!target) {
        Finish();
        return;
    }
    if (NeedToUpdateCache() && !DoCache()) {
        engine::Debug::LogError(errorString_, target.Get());
        Finish();
        return;
    }
    const auto& params = cachedMethodInfo_->params;
    parametersArray_.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // Array arguments become arrays of the operation's element kind, element by element.
        ::fsm::Variable slot{"", params[i].type, params[i].element,
                             ::fsm::Value::Default(params[i].type, params[i].element)};
        // CurrentValue() is read on every call, so with everyFrame a changed variable reaches the
        // next call. If the second of two arguments does not fit, the log names argument 2 and the
        // operation is not invoked at all.
        if (!::fsm::Assign(slot, parameters[i].value.CurrentValue())) {
            engine::Debug::LogError("CallMethod1 " + cachedMethodInfo_->name + ": argument " +
                                        std::to_string(i + 1) + " does not fit " +
                                        params[i].ToString(),
                                    target.Get());
            Finish();
            return;
        }
        parametersArray_[i] = std::move(slot.value);
    }
    std::optional<::fsm::Value> result =
        cachedMethodInfo_->invoke(*cachedTarget_, parametersArray_);
    if (result && storeResult.IsLinked() && storeResult.HasKind()) storeResult.Store(*result);
}

}  // namespace qx::battle
