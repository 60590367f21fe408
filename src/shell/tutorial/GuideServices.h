#pragma once
// The tutorial and the new-item tags as the lower layers reach them through QXServices. Each
// call goes to the current manager instance, so a rebuilt singleton is picked up.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppGuide.h"
#include "app/AppProbeSeams.h"
#include "dispatch/SessionTargets.h"
#include "shell/tutorial/GuideScreenHost.h"
#include "state/player/PlayerHooks.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXTriggerSeams.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::shell::tutorial {

class GuideServices final : public IAppGuide,
                            public IGuideButtons,
                            public IGotoGuide,
                            public IGuideConditions,
                            public IPlayerGuideConditions,
                            public ISceneGuideReport,
                            public dispatch::IGuideManager,
                            public IGuideScreenHost {
  public:
    // IAppGuide
    void SetController(ISceneGuideController* controller) override;
    int32_t LatestGuideId() override;
    void SetLatestGuideId(int32_t id) override;
    void initFunctionState() override;
    void ActiveGuide(int32_t guideId) override;
    void handleGuide(const GuideItem& item, bool checkNext) override;
    std::optional<GuideRectifyRow> FindRectify() override;
    // The loader of the managers that live while the player is on a game server.
    void CreateBusinessCenterLoader() override;
    void ReleaseBusinessCenterLoader() override;

    // IGuideButtons
    void regist(IGuide* button) override;
    void unregist(IGuide* button) override;
    void OnHandle(int32_t functionId) override;

    // IGotoGuide
    bool PressFunction(int32_t guideId) override;

    // IGuideConditions, ISceneGuideReport
    void UpdateGuideCondition(int32_t kind, int32_t id, int32_t value, int32_t value2,
                              int32_t value3, bool flag1, bool flag2) override;
    // IPlayerGuideConditions
    void UpdateGuideCondition(int32_t conditionType, int32_t value) override;
    bool IsHasNextGuide() override;

    // IGuideManager
    void updateFunctionState(int32_t functionId, int32_t state) override;

    // IGuideScreenHost
    IGuide* GetGuide(int32_t functionId) override;
    void CheckNextGuide(const GuideItem& item, bool callUpdate) override;

  private:
    ISceneGuideController* appController_ = nullptr;
};

class NewTagServices final : public dispatch::INewTagMgr, public INewTags, public INewTagExtraId {
  public:
    void Update(std::shared_ptr<com::tolvo::messages::UpdateHintListResponse> record) override;
    void Update(int32_t tag, int32_t count, bool flag) override;
    void SetExtraId(int32_t extraId) override;
};

}  // namespace qx::shell::tutorial
