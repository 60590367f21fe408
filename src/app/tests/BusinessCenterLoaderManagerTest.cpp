#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "testing/LogCapture.h"

namespace qx {
namespace {

std::vector<std::string> calls;

template <class I>
struct Manager final : I {
    explicit Manager(std::string name) : name(std::move(name)) {}
    void Start() override { calls.push_back("start " + name); }
    void Destroy() override { calls.push_back("stop " + name); }
    std::string name;
};

template <class I>
void Serve(const std::string& name) {
    QXServices::Instance().Regist<I>(std::make_shared<Manager<I>>(name));
}

class BusinessCenterLoaderManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
};

TEST_F(BusinessCenterLoaderManagerTest, StartsInItsOrderAndStopsTheSameManagersOnRelease) {
    // Registered out of order, and two of the nine missing.
    Serve<IChatHandleManager>("chat");
    Serve<IAllyManager>("ally");
    Serve<ITechniqueManager>("technique");
    Serve<IEquipBagManager>("equip");
    Serve<IVisitManager>("visit");
    Serve<IPlayerCompareManager>("compare");
    Serve<IChildrenManger>("children");
    // Capturing has to begin before Create(), which logs the two missing managers.
    testing::LogCapture log;

    BusinessCenterLoaderManager::Create();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"start ally", "start equip", "start visit", "start compare",
                                        "start technique", "start children", "start chat"}));
    EXPECT_EQ(log.Count("no IDungeonCityCtrl is registered"), 1);
    EXPECT_EQ(log.Count("no IPlayerPrestigeManager is registered"), 1);

    // A manager registered after the start is not stopped: it was never started.
    Serve<IDungeonCityCtrl>("city");
    // Dropping the start entries leaves only what the release adds; a "stop city" here would break
    // the comparison.
    calls.clear();
    QXSingletonHelper::Release(BusinessCenterLoaderManager::InstancePtr());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"stop ally", "stop equip", "stop visit", "stop compare",
                                        "stop technique", "stop children", "stop chat"}));
}

// Reset and release both stop the managers, so the second call must find nothing left to stop: one
// "stop ally", not two.
TEST_F(BusinessCenterLoaderManagerTest, AResetStopsTheManagersOnce) {
    Serve<IAllyManager>("ally");
    auto& loader = BusinessCenterLoaderManager::Instance();
    loader.OnSingletonReset();
    loader.OnSingletonRelease();
    EXPECT_EQ(calls, (std::vector<std::string>{"start ally", "stop ally"}));
}

}  // namespace
}  // namespace qx
