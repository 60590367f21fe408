#pragma once

namespace qx {

// The hooks that QXSingletonHelper calls on every registered singleton.
class ISingleton {
public:
    virtual ~ISingleton() = default;
    virtual void OnSingletonInit() = 0;
    virtual void OnSingletonReset() = 0;
    virtual void OnSingletonRelease() = 0;
    virtual void OnSingletonDispose() = 0;
};

// A singleton ticked once per frame by QXSingletonHelper.
class ISingletonUpdate {
public:
    virtual ~ISingletonUpdate() = default;
    virtual void OnSingletonUpdate(float deltaTime) = 0;
};

}  // namespace qx
