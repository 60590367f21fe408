#pragma once

#include "rx/Disposable.h"

namespace qx {

// An owner to which timers and subscriptions bind their handles: its destruction disposes them.
class IDisposableOnDestroy {
  public:
    virtual ~IDisposableOnDestroy() = default;
    // Disposed when the owner is destroyed, or at once if it already was.
    virtual void AddDisposableOnDestroy(rx::DisposablePtr handle) = 0;
    virtual bool IsCalledDestroy() const = 0;
};

struct RxDisposableExtension {
    // Binds the handle to the owner; with no owner, or one already destroyed, disposes it.
    static rx::DisposablePtr AddTo(rx::DisposablePtr handle, IDisposableOnDestroy* owner) {
        if (!handle) return handle;
        if (!owner || owner->IsCalledDestroy()) {
            handle->Dispose();
        } else {
            owner->AddDisposableOnDestroy(handle);
        }
        return handle;
    }
};

}  // namespace qx
