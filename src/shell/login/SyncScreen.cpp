/*
 * Connects the update's logic to the widgets of its screen. Logic finds or creates the SyncViewer
 * on the same object and hooks its change callback, which passes an element number to Apply; Apply
 * then copies that part of the logic's state to the widget. Closing runs the other way, from the
 * logic back to the screen.
 */
#include "shell/login/SyncScreen.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/EventDelegate.h"

namespace qx {
namespace {
using Ext = QXRefDataExtension;
}  // namespace

void SyncScreenLogic::OnBack() {
    // Only logic created by SyncScreenView::Logic gets a screen; without one the base class closes
    // it.
    if (screen)
        screen->OnBack();
    else
        SyncViewer::OnBack();
}

void SyncScreenView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    Logic();
}

engine::Ref<SyncViewer> SyncScreenView::Logic() {
    // Later calls return the cached logic, so the callback is hooked once.
    if (logic_) return logic_;
    // The lookup uses the base type, so a component already on the object is kept and no second
    // one is added.
    logic_ = gameObject().GetComponent<SyncViewer>();
    if (!logic_) {
        auto own = gameObject().AddComponent<SyncScreenLogic>();
        own->screen = engine::Ref<SyncScreenView>(this);
        logic_ = own;
    }
    engine::Ref<SyncScreenView> self(this);
    logic_->onElementChanged = [self](int32_t element) {
        if (self) self->Apply(element);
    };
    return logic_;
}

void SyncScreenView::Apply(int32_t element) {
    auto ref = RefData();
    // The state's element numbers are also the template's ids, and a template may leave some out.
    if (!ref || !logic_ || !ref->Exist(element)) return;
    const auto& e = logic_->elements();
    switch (element) {
        case SyncViewer::VersionText:
            Ext::SetText(*ref, element, e.versionText);
            break;
        case SyncViewer::MessageText:
            Ext::SetText(*ref, element, e.message);
            break;
        case SyncViewer::ClearedText:
            Ext::SetText(*ref, element, e.clearedText);
            break;
        case SyncViewer::ProgressSlider:
            Ext::SetSliderValue(*ref, element, e.slider, false, e.sliderSeconds);
            break;
        case SyncViewer::ReviewHidden:
            Ext::SetVisiable(*ref, element, e.reviewElementVisible);
            break;
        case SyncViewer::LoginOverlayHidden:
            Ext::SetVisiable(*ref, element, e.loginOverlayElementVisible);
            break;
        default:
            break;
    }
}

void SyncScreenView::OnRevertGame() {
    // Logic rather than logic_, so the control also works before _OnAwake has run.
    if (auto logic = Logic()) logic->OnRevertGame();
}

void RegisterSyncScreen() {
    engine::ComponentTypes::RegisterOnce<SyncScreenView>("SyncScreenView");
    widgets::EventDelegate::Register<SyncScreenView>("OnRevertGame", &SyncScreenView::OnRevertGame);
}

}  // namespace qx
