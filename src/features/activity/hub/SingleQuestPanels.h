/*
 * Gives both panel layouts one shared base that keeps the quest group, the current entry and the
 * button handling. A derived panel supplies the element that holds its description and, if it has
 * awards to show, its own ShowAwards. Clicks come in through the public OnFunction and reach the
 * protected handler.
 */
#pragma once
// The hub's single-quest panels: the first quest of a group alone, with its award grid (two) or
// without (three), a go and a claim button.
#include <cstdint>
#include <memory>

#include "features/activity/hub/IActivityData.h"
#include "framework/QXBaseBehaviour.h"
#include "rx/Disposable.h"
#include "ui/toolkit/AwardGrid.h"

namespace qx::features::activity {

class SingleQuestPanel : public QXRefBehaviour, public IActivityData {
  public:
    static constexpr int32_t kProgress = 3, kGo = 4, kClaim = 5;
    QuestEntry cur;

    void OnData(const QuestGroup& entries) override;
    // Single-entry updates do nothing here; data comes in as a whole group through OnData.
    void OnUpdateData(const QuestEntry&) override {}
    QuestEntry GetLocalData(int32_t questId) override;
    engine::Ref<engine::GameObject> GetSceneObject() override {
        return engine::Ref<engine::GameObject>(&gameObject());
    }
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    // The layouts number this element differently: 1 in Two, 6 in Three.
    virtual int32_t DescElement() const = 0;
    // Empty rather than pure, so a panel without an award grid can leave it out.
    virtual void ShowAwards(const QuestEntry&) {}
    void _OnFunction(int keyEvent) override;
    void _OnDestroy() override;

  private:
    QuestGroup group_;
    rx::DisposablePtr next_;
};

class OperationalActivityPanelTwo : public SingleQuestPanel {
  public:
    static constexpr int32_t TemplateId = 97223;
    static constexpr int32_t kDesc = 1, kAwards = 2;
    static constexpr float kCellScale = 0.8f;
    engine::Ref<ResourceTemplateContrl> ctrl;

  protected:
    int32_t DescElement() const override { return kDesc; }
    void ShowAwards(const QuestEntry& entry) override;

  private:
    bool loading_ = false;
};

class OperationalActivityPanelThree : public SingleQuestPanel {
  public:
    static constexpr int32_t TemplateId = 97224;
    static constexpr int32_t kDesc = 6;

  protected:
    int32_t DescElement() const override { return kDesc; }
    void _OnAwake() override;
};

void RegisterSingleQuestPanels();

}  // namespace qx::features::activity
