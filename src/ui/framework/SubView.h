#pragma once
// The sub-view container (dialog template 79993): a general dialog that hosts any UI component
// template as its content and hands the content a list of arguments; and three contents: the
// child star-up (80005), the ability fly (80006) and the godhead evaluation (6812002).
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXRefData.h"

namespace qx {

// Implemented by the behaviour on a content's root; receives the container's arguments.
class ISubViewContainerData {
  public:
    virtual ~ISubViewContainerData() = default;
    virtual void Init(const std::vector<std::any>& datas) = 0;
};

class SubViewContainerTip : public AbstractDialogView {
  public:
    static constexpr int32_t ComponentId = 79993;
    // Where the content is placed.
    static constexpr int32_t kMount = 1;

    std::vector<std::any> datas;

    // Queues the container with content `templateId` and its arguments.
    static void Open(int32_t templateId, std::vector<std::any> args,
                     int32_t priority = QXDialogItem::DefaultPriority);

    void _OnInit() override;

  private:
    void Mount(engine::Ref<engine::GameObject> content);
};

// The container around a content, found among its parents; none outside a container.
engine::Ref<AbstractDialogView> ContainerOf(const engine::Component& content);

// Arguments [new star level, old star level]: the old row, its tier's group, then the new row
// with the newest star popping.
class ChildStarUpLvDialog : public QXRefBehaviour, public ISubViewContainerData {
  public:
    static constexpr int32_t kOpenGroup = 500;
    // Group (old mod 5) + 95, or this one when old mod 5 is 0.
    static constexpr int32_t kTierGroup = 100;
    static constexpr int32_t kStarMap = 100046;
    static constexpr float kPopDuration = 0.5f;

    void Init(const std::vector<std::any>& datas) override;

  private:
    void ShowStars(int32_t level);
};

// What the ability fly needs of an ability row of the child star-up panel.
class IChildAbilityRow {
  public:
    virtual ~IChildAbilityRow() = default;
    virtual int32_t SkillIcon() const = 0;
    virtual std::string SkillName() const = 0;
    // Where the icon flies to.
    virtual engine::Vector3 WorldPosition() const = 0;
    virtual void Refresh() = 0;
};

// Argument [the unlocked ability row, as an engine::Ref<engine::Behaviour> implementing
// IChildAbilityRow]: the icon flies onto the row, which then refreshes, and the container closes.
class IconFlyPosTip : public QXRefBehaviour, public ISubViewContainerData {
  public:
    static constexpr int32_t kIcon = 1;
    static constexpr int32_t kName = 2;
    // The container's element hidden while the icon flies.
    static constexpr int32_t kContainerPart = 999;
    static constexpr float kFlyDuration = 0.5f;

    void Init(const std::vector<std::any>& datas) override;
};

// Argument [map text -> ArtifactBuildInfo as std::shared_ptr<OrderedMap<...>>]: one row per
// entry; any press closes the container.
class EvaluationTip : public QXRefBehaviour, public ISubViewContainerData {
  public:
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRow = 10;
    static constexpr int32_t kTitleText = 6241;

    std::vector<engine::Ref<QXRefData>> rows;

    void Init(const std::vector<std::any>& datas) override;
    void OnFunction(int32_t code);
};

void RegisterSubViews();

}  // namespace qx
