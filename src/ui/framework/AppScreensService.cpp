/*
 * Passes the application's screen calls on to the SceneMgr singleton and keeps no state of its
 * own. It converts at the border: type-erased roots become transforms again, and plain callbacks
 * are wrapped to fit the stack's loader. Calls about the top screen look it up afresh and do
 * nothing, or give an empty answer, when the stack is empty.
 */
#include "ui/framework/AppScreensService.h"

#include <utility>

#include "app/AppSeams.h"
#include "engine/Camera.h"
#include "engine/Transform.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Events.h"

namespace qx {

namespace {
// The cast is unchecked: a non-null pointer must really hold a Ref to a Transform. Null gives an
// empty reference.
engine::Ref<engine::Transform> RootOf(const std::shared_ptr<void>& p) {
    return p ? *std::static_pointer_cast<engine::Ref<engine::Transform>>(p)
             : engine::Ref<engine::Transform>{};
}
}  // namespace

std::shared_ptr<AppScreensService> AppScreensService::Install() {
    auto service = std::make_shared<AppScreensService>();
    QXServices::Instance().Regist<IAppScreens>(service);
    return service;
}

void AppScreensService::Init(std::shared_ptr<void> uiRoot, std::shared_ptr<void> uiCacheRoot) {
    SceneMgr::Instance().Init(RootOf(uiRoot), RootOf(uiCacheRoot));
}

void AppScreensService::LoadAsync(int32_t id, std::function<void()> onLoaded, bool silent) {
    SceneMgr::OnLoadedFn done;
    // An empty callback is left unwrapped, since calling an empty std::function inside the wrapper
    // would throw.
    if (onLoaded) done = [onLoaded = std::move(onLoaded)](SceneMgr::Viewer) { onLoaded(); };
    SceneMgr::Instance().LoadAsync(id, std::move(done), false, silent);
}

void AppScreensService::Goto(const std::string& commands, std::function<void()> onDone) {
    // Without a registered runner the commands are dropped and onDone is not called.
    if (auto runner = app::Seam<ISceneGotoRunner>("A goto command list"))
        runner->Goto(commands, std::move(onDone));
}

void AppScreensService::ClearAllScene(int32_t exceptId, bool callUpdate) {
    SceneMgr::Instance().ClearAllScene(exceptId, callUpdate);
}

std::vector<int32_t> AppScreensService::OpenScreens() { return SceneMgr::Instance().OpenScreens(); }

std::optional<int8_t> AppScreensService::TopBackKeyState() {
    auto top = SceneMgr::Instance().TopScene();
    if (!top) return std::nullopt;
    auto row = top->GetConfigure();
    // No screen and no configuration row are told apart: the first gives nullopt, the second state
    // 0.
    return row ? row->get_BackKeyState() : int8_t{0};
}

void AppScreensService::TopOnBack() {
    if (auto top = SceneMgr::Instance().TopScene()) top->OnBack();
}

void AppScreensService::TopProcessBackKey() {
    if (auto top = SceneMgr::Instance().TopScene()) top->_OnProcessBackKey();
}

void AppScreensService::ClearAll() { SceneMgr::Instance().ClearAll(); }

void AppScreensService::LoadGuideScene(int32_t id, const GuideItem& item,
                                       std::function<void()> onFinish) {
    SceneMgr::Instance().LoadAsync(
        id,
        [item, onFinish = std::move(onFinish)](SceneMgr::Viewer screen) {
            if (!screen) return;
            // The item and onFinish reach guide screens only; for another kind of screen onFinish
            // is not called.
            if (auto* guide = dynamic_cast<ISceneGuideScreen*>(screen.Get()))
                guide->SetGuide(item, onFinish);
        },
        false, false);
}

bool AppScreensService::TopIsGuideScene() {
    auto top = SceneMgr::Instance().TopScene();
    return top && dynamic_cast<ISceneGuideScreen*>(top.Get()) != nullptr;
}

void AppScreensService::ReviseTopEventMask() {
    auto top = SceneMgr::Instance().TopScene();
    if (!top || !top->GetSceneObject()) return;
    auto ui = top->GetUICam();
    if (!ui) return;
    auto camera = ui->gameObject().GetComponent<engine::Camera>();
    if (!camera) return;
    // Events are limited to the layers the screen's own camera draws.
    ui->eventMask = camera->cullingMask;
}

}  // namespace qx
