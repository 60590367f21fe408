#pragma once

#include <memory>
#include <vector>

#include "framework/ISingleton.h"

namespace qx {

// Keeps every registered plain-object singleton, calls their hooks on registration, ticks the
// updatable ones once per frame (last registered first) and resets and releases them.
// Main thread only.
class QXSingletonHelper {
public:
    using SingletonList = std::vector<std::shared_ptr<ISingleton>>;

    // The live list; callers may edit it directly (the update takes one out around a reset).
    static SingletonList& List();

    static void Regist(const std::shared_ptr<ISingleton>& singleton);
    static void Unregist(const ISingleton* singleton);
    // Resets every registered singleton, first registered first. A hook that edits the list stops
    // the walk with an error.
    static void SingletonReset();
    // Releases every singleton (first registered first).
    static void Release();
    static void Release(const std::shared_ptr<ISingleton>& singleton);

    // The per-frame walk: every updatable singleton from the last registered to the first, each
    // call guarded so one failure is logged and the walk goes on.
    static void UpdateSingletons(float deltaTime);

private:
    static void ReleaseAll();
};

}  // namespace qx
