#pragma once
// The exit tips screen: what the player would miss by leaving, from the server's cached sign-out
// notice, in a list or around an animated figure; its confirm button ends the game and a link in
// an entry closes the screen and runs the goto command it carries.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/SignOutInfo.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::shell {

class ExitGameTipItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1;
    static constexpr int32_t kItem = 2;
    static constexpr int32_t kContent = 3;
    static constexpr int32_t kLinkKey = 100;

    // Runs before a link's command.
    std::function<void()> OnClickHyperLink;

    void Init(const std::shared_ptr<com::tolvo::messages::SignOutInfo>& info);
    // Key 100: a tap on the content label.
    void OnFunction(int32_t key);
};

class ExitGameTipView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60252;
    static constexpr int32_t kConfirmKey = 100;
    // Elements of a layout's own table.
    static constexpr int32_t kList = 1;
    static constexpr int32_t kConfirm = 3;
    static constexpr int32_t kHalfImage = 4;
    static constexpr int32_t kFigure = 5;
    static constexpr int32_t kListRow = 10;
    static constexpr int32_t kManyRow = 11;
    static constexpr int32_t kOneRow = 12;
    static constexpr int32_t kSpacing = 20;
    static constexpr int32_t kOneParent = 31;
    static constexpr int32_t kManyParentBase = 30;
    static constexpr int32_t kFigurePriority = 50;

    std::vector<engine::Ref<ExitGameTipItem>> exitGameTipItems;

    void OnFunction(int32_t key);
    // The place of entry `index` of `count` in the figure layout, spaced by `spacing`.
    static engine::Vector3 FigurePosition(int32_t index, int32_t count, engine::Vector2 spacing);

  protected:
    void _OnStart() override;

  private:
    void LayoutFigure(IQXRefData& sub, int32_t figureId,
                      const std::vector<std::shared_ptr<com::tolvo::messages::SignOutInfo>>& infos);
    std::function<void(engine::Ref<ExitGameTipItem>,
                       const std::shared_ptr<com::tolvo::messages::SignOutInfo>&)>
    Binder();
};

void RegisterExitTipScreen();

}  // namespace qx::shell
