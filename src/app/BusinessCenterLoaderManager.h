#pragma once
// Starts the feature managers that live as long as the player stays on a game server, and stops
// them when the framework resets or releases its singletons (a relogin or an exit). Each manager
// is a service its feature registers; one not registered yet is logged once and skipped.
#include <memory>
#include <string>
#include <vector>

#include "framework/QXServices.h"
#include "framework/QXSingleton.h"

namespace qx {

// A manager that registers its game-event handlers (and may ask the server for its data) on
// Start, and drops its data and handlers on Destroy.
class IBusinessManager : public IService {
  public:
    virtual void Start() = 0;
    virtual void Destroy() = 0;
};

// The nine managers, each under its own interface so that each is registered on its own.
class IAllyManager : public IBusinessManager {};
class IEquipBagManager : public IBusinessManager {};
class IDungeonCityCtrl : public IBusinessManager {};
class IPlayerPrestigeManager : public IBusinessManager {};
class IVisitManager : public IBusinessManager {};
class IPlayerCompareManager : public IBusinessManager {};
class ITechniqueManager : public IBusinessManager {};
class IChildrenManger : public IBusinessManager {};
class IChatHandleManager : public IBusinessManager {};

class BusinessCenterLoaderManager : public QXSingleton<BusinessCenterLoaderManager> {
  public:
    void OnSingletonInit() override;
    void OnSingletonReset() override;
    void OnSingletonRelease() override;

    // Start() of every registered manager, in the fixed order.
    void LoaderBusinessManager();
    // Destroy() of the managers started, in the same order.
    void UnLoaderBusinessManager();

  private:
    // The managers started, so that the stop reaches the same objects without a lookup while
    // the framework is being released.
    std::vector<std::shared_ptr<IBusinessManager>> started_;
};

}  // namespace qx
