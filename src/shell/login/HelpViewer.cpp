/*
 * Runs the help pop-up, the sound switch and a shortcut button that follows a configured command.
 * The pop-up is opened through a static call that loads its scene and fills in the text once the
 * view arrives. The switch reads its state from the audio service at start and writes it back on
 * each change. The shortcut decides on waking whether the player's level lets it show.
 */
#include "shell/login/HelpViewer.h"

#include "app/IAudioCtrl.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "framework/QXServices.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StateSeams.h"
#include "widgets/EventDelegate.h"

namespace qx {

namespace {
using Ext = QXRefDataExtension;

}  // namespace

void HelpViewer::OpenView(const std::string& text, bool isShowButton, const std::string& title) {
    (void)title;
    // The load finishes through a callback, so text and isShowButton are captured by value: the
    // caller's string may be gone by then. A failed load gives a null view and nothing is filled
    // in.
    SceneMgr::Instance().LoadAsync<HelpViewer>(SceneId,
                                               [text, isShowButton](engine::Ref<HelpViewer> view) {
                                                   if (!view) return;
                                                   auto ref = view->RefData();
                                                   if (!ref) return;
                                                   Ext::SetText(*ref, kText, text);
                                                   Ext::SetVisiable(*ref, kButton, isShowButton);
                                               });
}

void HelpViewer::OnQuestion() {
    SceneMgr::Instance().LoadAsync(CustomerServiceId, nullptr, false, false);
}

// ---- sound switch

void AudioSetting::_OnStart() {
    QXBaseRefBehaviour::_OnStart();
    toggle = gameObject().GetComponent<widgets::Toggle>();
    if (!toggle) return;
    auto audio = QXServices::Instance().GetService<IAudioCtrl>();
    // The music state alone decides how the toggle starts, as OnActivate writes the same value to
    // music and sound. Without an audio service the toggle starts off.
    toggle->Set(audio && audio->GetState(QXAudioType::Music), false);
    toggle->onChange.clear();
    // Both the template's callbacks and earlier listeners are dropped, leaving OnActivate as the
    // one reaction. It is added after Set, so putting the stored state in place does not write it
    // back.
    toggle->listeners = widgets::CallbackList();
    engine::Ref<AudioSetting> self(this);
    toggle->listeners.Add([self] {
        if (self) self->OnActivate();
    });
    if (auto ref = RefData()) Ext::SetVisiable(*ref, kOffMark, !toggle->value());
}

void AudioSetting::OnActivate() {
    if (!toggle) return;
    const bool on = toggle->value();
    // The off mark is the inverse of the toggle and follows it even when there is no audio service
    // to tell.
    if (auto ref = RefData()) Ext::SetVisiable(*ref, kOffMark, !on);
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>()) {
        audio->SetState(QXAudioType::Music, on);
        audio->SetState(QXAudioType::Sound, on);
    }
}

// ---- shortcut button

void HelpGotoShopOrResource::VisitFields(engine::FieldVisitor& v) {
    QXRefBehaviour::VisitFields(v);
    v.Field("iconId", iconId);
    v.Field("gotoString", gotoString);
    v.Field("openLevel", openLevel);
}

void HelpGotoShopOrResource::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (iconId > 0)
        if (auto ref = RefData())
            Ext::SetTexture(*ref, kPicture, iconId, QXLResType::TextureUIImage, nullptr, 50);
    // With openLevel 10, a player at level 9 does not see the button and one at level 10 does. The
    // check runs on waking only, so a level gained later does not bring the button back by itself.
    if (ui::state::PlayerI32(AttributeId(PlayerAttribute::playerLevel)) < openLevel)
        gameObject().SetActive(false);
}

void HelpGotoShopOrResource::Onfunction() {
    if (gotoString.empty()) return;
    // The command is the template's own.
    GotoRunner::Goto(gotoString, GotoSource::Config, nullptr);
}

void RegisterHelpComponents() {
    engine::ComponentTypes::RegisterOnce<HelpViewer>("HelpViewer");
    engine::ComponentTypes::RegisterOnce<AudioSetting>("AudioSetting");
    engine::ComponentTypes::RegisterOnce<HelpGotoShopOrResource>("HelpGotoShopOrResource");
    widgets::EventDelegate::Register<HelpViewer>("OnQuestion", &HelpViewer::OnQuestion);
    widgets::EventDelegate::Register<HelpViewer>("OnClosePopup", &HelpViewer::OnClosePopup);
    widgets::EventDelegate::Register<HelpGotoShopOrResource>("Onfunction",
                                                             &HelpGotoShopOrResource::Onfunction);
}

}  // namespace qx
