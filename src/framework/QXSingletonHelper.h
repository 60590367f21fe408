#pragma once

#include <memory>
#include <vector>

#include "framework/ISingleton.h"
#include "framework/QXSingletonBehaviour.h"

namespace qx {

// The one per-frame loop: a behaviour on a scene object of its own that keeps every registered
// plain-object singleton, calls their hooks on registration, ticks the updatable ones once per
// frame (last registered first) and resets and releases them. Main thread only.
class QXSingletonHelper : public QXSingletonBehaviour<QXSingletonHelper> {
  public:
    using SingletonList = std::vector<std::shared_ptr<ISingleton>>;

    // The live list; callers may edit it directly (the update takes one out around a reset).
    static SingletonList& List();

    // Ignored while quitting or when no helper object can be had; a listed singleton is not
    // initialised again.
    static void Regist(const std::shared_ptr<ISingleton>& singleton);
    static void Unregist(const ISingleton* singleton);
    // Resets every registered singleton, first registered first, when a helper object exists.
    // A hook that edits the list stops the walk with an error.
    static void SingletonReset();
    // Releases every singleton (first registered first), then destroys the helper's object.
    static void Release();
    // Releases one singleton, listed or not, with or without a helper object.
    static void Release(const std::shared_ptr<ISingleton>& singleton);

    // The per-frame walk: every updatable singleton from the last registered to the first, each
    // call guarded so that a failure is logged and the walk goes on.
    static void UpdateSingletons(float deltaTime);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void Update() override;
    void OnApplicationQuit() override;

  private:
    static void ReleaseAll();
};

}  // namespace qx
