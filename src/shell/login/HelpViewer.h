#pragma once
// The shared help pop-up (screen 60229), the sound switch and the shortcut button that help texts
// and feature screens use to reach where a resource is obtained.
#include <cstdint>
#include <string>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneMgrSeams.h"
#include "widgets/Controls.h"

namespace qx {

class HelpViewer : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 60229;
    static constexpr int32_t CustomerServiceId = 60042;
    static constexpr int32_t kText = 1, kButton = 2;
    std::string TitleDefault;

    // The title is accepted and not shown: the pop-up keeps its template's heading.
    static void OpenView(const std::string& text, bool isShowButton, const std::string& title);
    void OnQuestion();
    void OnClosePopup() { OnClose(); }
};

class HelpViewerService final : public ISceneHelpViewer {
  public:
    void OpenView(const std::string& text, bool isShowButton, const std::string& title) override {
        HelpViewer::OpenView(text, isShowButton, title);
    }
};

// One toggle for music and sound effects together.
class AudioSetting : public QXBaseRefBehaviour {
  public:
    static constexpr int32_t kOffMark = 1;
    engine::Ref<widgets::Toggle> toggle;
    void OnActivate();

  protected:
    void _OnStart() override;
};

class HelpGotoShopOrResource : public QXRefBehaviour {
  public:
    static constexpr int32_t kPicture = 1;
    int32_t iconId = 0;
    std::string gotoString;
    int32_t openLevel = 0;

    void Onfunction();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

void RegisterHelpComponents();

}  // namespace qx
