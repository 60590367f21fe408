/*
 * Mounts a dialog's template under a host screen and runs the dialog's opening and closing. The
 * host loads the template, gives the view its host and item, calls _OnInit and then answers the
 * caller. Closing plays the close animation if there is one, sends the host back, runs the
 * caller's callback and has the host destroy the dialog. While the host is alive, a failed load
 * also ends in Mounted, which answers false and backs the host out.
 */
#include "ui/framework/AbstractDialogView.h"

#include <exception>

#include "app/IAudioCtrl.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"

namespace qx {

void AbstractDialogView::SetData(QXDialogItemPtr item) {
    data_ = std::move(item);
    _OnInit();
}

void AbstractDialogView::_OnInit() { PlayAnimOn(); }

void AbstractDialogView::PlayAnimOn() {
    if (!openAnim) return;
    engine::Ref<AbstractDialogView> self(this);
    openAnim->ResetToBegin();
    // The listener fires after this call has returned, so it tests its reference before touching
    // the view.
    openAnim->SetFinish([self] {
        if (self) self->_OnInitAfterAnim();
    });
    openAnim->OnSafeStart(true, 1);
}

void AbstractDialogView::OnClose() { Close(nullptr); }

void AbstractDialogView::OnCloseWith(std::function<void()> onClosed) { Close(std::move(onClosed)); }

void AbstractDialogView::Close(std::function<void()> onClosed) {
    // An answered dialog leaves its host: the host is kept in the cache and mounts the next
    // dialog beside whatever is still under it.
    auto back = [self = engine::Ref<AbstractDialogView>(this), host = parentViewer_,
                 onClosed = std::move(onClosed)] {
        // The callback runs between the host's back and the unmount, so the dialog still exists
        // while it runs. Without a host only the callback runs, and the embedding screen keeps the
        // dialog.
        if (host) host->OnBack();
        if (onClosed) onClosed();
        if (host && self) host->Unmount(self);
    };
    // With no animation the whole sequence runs inside the call, so a mounted dialog is already
    // inactive and handed to Destroy when OnClose returns.
    if (!closeAnim) {
        back();
        return;
    }
    closeAnim->ResetToBegin();
    // Replaces an earlier close's listener: the host's back runs once.
    closeAnim->SetFinish(std::move(back));
    closeAnim->OnSafeStart(true, 1);
}

void AbstractDialogView::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("openAnim", openAnim);
    v.Field("closeAnim", closeAnim);
}

void DialogManageView::OpenDialog(const QXDialogItemPtr& dialogItem,
                                  std::function<void(bool)> onLoaded) {
    item = dialogItem;
    engine::Ref<DialogManageView> self(this);
    auto answer = [self, onLoaded](engine::Ref<engine::GameObject> go, bool error) {
        // The host went away during the load. Nothing else would take the new object, so it is
        // destroyed here, and the caller still gets its answer.
        if (!self) {
            if (go) engine::Destroy(engine::Ref<engine::Object>(go));
            if (onLoaded) onLoaded(false);
            return;
        }
        self->Mounted(std::move(go), error, onLoaded);
    };
    try {
        QXLoader::Load<engine::GameObject>(item ? item->componentId : 0,
                                           QXLResType::TemplateUIComponent,
                                           QXLoader::OnLoaded<engine::GameObject>(answer));
    } catch (const std::exception& e) {
        // A throw from Load is handled like a failed load, so the caller is answered and the host
        // closes.
        XLogger::LogException(e);
        Mounted({}, true, onLoaded);
    }
}

void DialogManageView::Mounted(engine::Ref<engine::GameObject> go, bool error,
                               const std::function<void(bool)>& onLoaded) {
    engine::Ref<AbstractDialogView> view =
        go && !error ? go->GetComponent<AbstractDialogView>() : engine::Ref<AbstractDialogView>();
    if (!view) {
        if (go) engine::Destroy(engine::Ref<engine::Object>(go));
        XLogger::LogError("DialogManageView: dialog " +
                          std::to_string(item ? item->componentId : 0) +
                          (go && !error ? " has no dialog view" : " did not load"));
        if (onLoaded) onLoaded(false);
        OnBack();
        return;
    }
    // One the back key closed with the host (without the dialog's own close) goes now.
    if (dialogView && dialogView != view) Unmount(dialogView);
    TransformExtension::Default(engine::Ref<engine::Transform>(&go->transform()), root);
    // Host and item must be in place before _OnInit, because overrides read Data() there.
    view->SetParentViewer(engine::Ref<DialogManageView>(this));
    view->data_ = item;
    view->_OnInit();
    dialogView = view;
    if (onLoaded) onLoaded(true);
}

void DialogManageView::Unmount(engine::Ref<AbstractDialogView> view) {
    if (!view) return;
    // Cleared only for the current dialog: an older one may finish its close animation after
    // another was mounted.
    if (dialogView == view) dialogView = {};
    auto& go = view->gameObject();
    go.SetActive(false);
    engine::Destroy(engine::Ref<engine::Object>(&go));
}

void DialogManageView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
        audio->Play(OpenSound, QXAudioType::Sound, false, false);
}

void DialogManageView::VisitFields(engine::FieldVisitor& v) {
    QXSceneViewerNoneResponse::VisitFields(v);
    v.Field("root", root);
}

void RegisterDialogComponents() {
    engine::ComponentTypes::Register<DialogManageView>("DialogManageView");
}

}  // namespace qx
