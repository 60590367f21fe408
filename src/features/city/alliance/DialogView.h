#pragma once
// The alliance's small dialog (68062): a question to confirm or cancel, or a text to type.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/QXSceneViewer.h"

namespace qx::features::city {

class DialogView : public QXSceneViewerNoneResponse {
  public:
    enum class DialogViewType : int32_t { Normal = 0, Single = 1, Confirm = 2, Input = 3 };
    static constexpr int32_t SceneId = 68062;
    static constexpr int32_t kText = 3, kInput = 4, kConfirmButton = 100, kCancelButton = 101;
    static constexpr int32_t kConfirmKey = 101, kCancelKey = 102;

    using Action = std::function<void()>;
    using TextAction = std::function<void(const std::string&)>;

    using QXSceneViewerNoneResponse::Show;
    // Every use starts from no callbacks, so an earlier use of the other mode cannot fire.
    void Show(DialogViewType type, const std::string& content, Action callBack1, Action callBack2,
              TextAction callBack3, TextAction callBack4);
    void OnFunction(int32_t code);

  private:
    Action action1, action2;
    TextAction action3, action4;
};

void RegisterDialogView();

}  // namespace qx::features::city
