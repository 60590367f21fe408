#pragma once
// The base of every dialog the dialog host shows, and the host screen (50002) that loads a queued
// item's dialog template under its mount point and hands the dialog the item.
#include <cstdint>
#include <functional>

#include "engine/Fields.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {

class DialogManageView;

class AbstractDialogView : public SupportWindowBackButtonView {
  public:
    // Played when the dialog opens and closes; may be absent.
    engine::Ref<nTweenGroup> openAnim;
    engine::Ref<nTweenGroup> closeAnim;

    // The host that mounted the dialog; none when a screen embeds the dialog itself.
    engine::Ref<DialogManageView> ParentViewer() const { return parentViewer_; }
    void SetParentViewer(engine::Ref<DialogManageView> host) { parentViewer_ = std::move(host); }
    const QXDialogItemPtr& Data() const { return data_; }
    // Stores the item, then fills the dialog (_OnInit).
    void SetData(QXDialogItemPtr item);

    // Fills the dialog from Data; the base plays the open animation.
    virtual void _OnInit();
    virtual void PlayAnimOn();
    // After the open animation; never without one.
    virtual void _OnInitAfterAnim() {}
    // Plays the close animation, then the host's back.
    virtual void OnClose();
    // As OnClose, then `onClosed`.
    virtual void OnCloseWith(std::function<void()> onClosed);

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    friend class DialogManageView;
    void Close(std::function<void()> onClosed);

    engine::Ref<DialogManageView> parentViewer_;
    QXDialogItemPtr data_;
};

class DialogManageView : public QXSceneViewerNoneResponse, public IDialogHost {
  public:
    static constexpr int32_t OpenSound = 400;

    // Where the dialog template is placed.
    engine::Ref<engine::Transform> root;
    QXDialogItemPtr item;
    engine::Ref<AbstractDialogView> dialogView;

    // Loads the item's template; onLoaded(true) once the dialog is mounted. A template that does
    // not load or carries no dialog answers false and closes the host.
    void OpenDialog(const QXDialogItemPtr& item, std::function<void(bool)> onLoaded) override;

    // Takes a dialog off the host: hidden at once (no later touch reaches it) and destroyed.
    void Unmount(engine::Ref<AbstractDialogView> view);

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;

  private:
    void Mounted(engine::Ref<engine::GameObject> go, bool error,
                 const std::function<void(bool)>& onLoaded);
};

// Component types of the dialog host.
void RegisterDialogComponents();

}  // namespace qx
