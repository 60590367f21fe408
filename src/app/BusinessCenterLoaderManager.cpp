#include "app/BusinessCenterLoaderManager.h"

#include <exception>

#include "app/AppSeams.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

template <class I>
void StartOne(std::vector<std::shared_ptr<IBusinessManager>>& started) {
    auto manager = app::Seam<I>("Starting a business manager");
    if (!manager) return;
    started.push_back(manager);
    // One manager that fails leaves the others to start.
    try {
        manager->Start();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

}  // namespace

void BusinessCenterLoaderManager::OnSingletonInit() {
    QXSingleton<BusinessCenterLoaderManager>::OnSingletonInit();
    LoaderBusinessManager();
}

void BusinessCenterLoaderManager::OnSingletonReset() {
    UnLoaderBusinessManager();
    QXSingleton<BusinessCenterLoaderManager>::OnSingletonReset();
}

void BusinessCenterLoaderManager::OnSingletonRelease() {
    UnLoaderBusinessManager();
    QXSingleton<BusinessCenterLoaderManager>::OnSingletonRelease();
}

void BusinessCenterLoaderManager::LoaderBusinessManager() {
    StartOne<IAllyManager>(started_);
    StartOne<IEquipBagManager>(started_);
    StartOne<IDungeonCityCtrl>(started_);
    StartOne<IPlayerPrestigeManager>(started_);
    StartOne<IVisitManager>(started_);
    StartOne<IPlayerCompareManager>(started_);
    StartOne<ITechniqueManager>(started_);
    StartOne<IChildrenManger>(started_);
    StartOne<IChatHandleManager>(started_);
}

void BusinessCenterLoaderManager::UnLoaderBusinessManager() {
    auto managers = std::move(started_);
    started_.clear();
    for (const auto& manager : managers) {
        try {
            manager->Destroy();
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

}  // namespace qx
