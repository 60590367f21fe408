#pragma once
// The client's static entry: fixes the product tag and the two root folders, registers the basic
// services, sets the phase Ready and, once the asset-bundle manager has read its manifest, warms
// the shaders up and instantiates the first scene template (101), whose game manager takes over.
#include <functional>
#include <memory>

namespace qx {

class QXMain {
  public:
    static constexpr const char* ProductTag = "QX-9";
    static constexpr int32_t FirstSceneTemplate = 101;

    // Set when the player confirms leaving, and by the game manager's forced exit; nothing reads
    // them.
    static bool& ExitGame();
    static bool& ForceExitGame();

    static void Init();
    static void Ready(std::function<void()> onFinish);
    // The constant and table services, the loader, the test-mode file logger, the language.
    static void InitServices();
    static void InitWidgetSafeArea();
    static void GamePostProcess(const std::shared_ptr<void>& state);
    // Quitting is always allowed.
    static bool QuitGame() { return true; }
    static bool OnHttpBeforeQuit() { return true; }
    // Destroys every scene object at once; a failure is logged and ends the walk.
    static void ClearScene();
    // The soft restart: every singleton released, the icon atlases dropped, the scene cleared,
    // then Init again.
    static void ReloadGame();
};

}  // namespace qx
