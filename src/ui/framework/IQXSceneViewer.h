#pragma once
// What the screen stack knows of a screen: the operations through which it, the goto commands and
// the dialog queue address any screen without knowing its record type. Implemented by
// QXSceneViewer<T>; the order of the operations is fixed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/framework/SceneMgrSeams.h"
#include "uirecords/SceneTemplateItem.h"

namespace com::tolvo::messages {
class UIHintResponse;
}

namespace widgets {
class UICamera;
}

namespace qx {

class IQXSceneViewer {
  public:
    using Row = com::tolvo::messages::SceneTemplateItem;
    using RowPtr = std::shared_ptr<Row>;
    // Called with the screen once it is available.
    using OnLoaded = std::function<void(engine::Ref<IQXSceneViewer>)>;

    virtual ~IQXSceneViewer() = default;

    virtual void SetConfigure(RowPtr data) = 0;
    virtual RowPtr GetConfigure() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShow() = 0;
    virtual bool IsHide() = 0;
    virtual bool IsShowMainUI() = 0;
    virtual engine::Ref<widgets::UICamera> GetUICam() = 0;
    virtual void PrepareDestroy() = 0;
    virtual void OnBack() = 0;
    virtual void OnHelp() = 0;
    virtual void _SetLoadedEvent(OnLoaded onLoaded) = 0;
    virtual void _OnLoadedScene() = 0;
    virtual void _OnProcessBackKey() = 0;
    // `level` is the screen's position among the shown screens, 0 at the bottom.
    virtual void SetLayer(int layer, int level) = 0;
    virtual void _SetFocus(bool focus) = 0;
    virtual void SetVisiable(bool visiable) = 0;
    virtual void _OnForceground(bool topViewerIsfullScreen) = 0;
    virtual void _OnBackground(bool topViewerIsfullScreen, int32_t topSceneId) = 0;
    virtual void _OnCachePop() = 0;
    virtual void _OnRevert() = 0;
    virtual void _OnCachePush() = 0;
    virtual void _OnCallFadeOut() = 0;
    virtual void Goto(const std::string& data, int index, bool immediately,
                      std::function<void()> onFinish) = 0;
    virtual engine::Ref<engine::GameObject> GetSceneObject() = 0;
    // Id 0: the screen's own root; otherwise that element of its element table.
    virtual engine::Ref<engine::Transform> GetTransform(int id) = 0;
    virtual void AddHitTipsNode(int index, engine::Ref<engine::Transform> uIHintPosition) = 0;
    virtual void AddHint(std::shared_ptr<com::tolvo::messages::UIHintResponse> response) = 0;
    virtual void OnFocus(engine::Ref<engine::GameObject> uObj, std::function<void()> onFinish,
                         float duration) = 0;
    virtual void RegistPoolHost(IPoolHost* poolHost) = 0;
    virtual void ___preprocess() = 0;
    virtual std::vector<engine::Ref<IQXGuideNotify>> FindTriggers() = 0;
};

}  // namespace qx
