/*
 * Leads the player through the start-up notices: a timed screen checks the permission and the
 * stored agreement, then opens either the next scene or the privacy screen. The next scene's id is
 * handed from the first notice to the privacy screen, whose acceptance stores the agreement,
 * closes the screen and opens that scene. Waits, loads and dialogs come back as callbacks that
 * hold an engine::Ref and test it first, because the screen may be gone by then. Button presses
 * reach the screens through the virtual _OnFunction.
 */
#include "shell/login/StartupNotices.h"

#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/game/GameSdk.h"
#include "app/probes/QXPermissionCtrl.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/XLogger.h"
#include "network/URLMgr.h"
#include "shell/login/AgreementDialogs.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "update/AppInfoCtrl.h"
#include "utility/QXPrefs.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx {

namespace {
using Ext = QXRefDataExtension;

void OpenNext(int32_t sceneId, const std::function<void()>& onFinish) {
    // Id 0 stands for no next scene. With a scene to open, onFinish is not called.
    if (sceneId != 0)
        SceneMgr::Instance().LoadAsync(sceneId, nullptr, false, false);
    else if (onFinish)
        onFinish();
}

void WriteAgreement() {
    // CheckPermissions reads this key back and takes 0, its default, as not yet agreed.
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
    utility::Prefs::Save();
}

}  // namespace

// ---- health notice

void HealthNoticeView::_OnStart() {
    StartupNoticeScreen::_OnStart();
    // Without reference data the wait is 0 seconds and nextSceneId keeps its value.
    float seconds = 0;
    if (auto ref = RefData()) {
        nextSceneId = ref->GetElement<int32_t>(kNextScene);
        seconds = ref->GetElement<float>(kDisplayTime);
    }
    engine::Ref<HealthNoticeView> self(this);
    StartRoutineWaitForSeconds(seconds, [self] {
        if (self) self->CheckPermissions();
    });
}

void HealthNoticeView::CheckPermissions() {
    const bool granted = QXPermissionCtrl::HasUserAuthorizedPermission();
    const int32_t agreement = utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
    XLogger::Log(Format("HealthNoticeView.CheckPermissions [{0}] [{1}]", granted, agreement));
    // Both conditions must hold: a granted permission with a stored agreement of 0 still leads to
    // the privacy screen.
    if (granted && agreement != 0) {
        GoOn();
        return;
    }
    engine::Ref<HealthNoticeView> self(this);
    AppInfoCtrl::Instance().OnGetAppInfo(
        [self](bool success, std::shared_ptr<QXGameInfo::QXAPPInfo>) {
            if (!self) return;
            // When the app info can't be had, the start goes on without the privacy screen, so a
            // failed request doesn't hold the player here.
            if (!success) {
                self->GoOn();
                return;
            }
            // The id is copied because this screen closes below, possibly before the privacy
            // screen has loaded. The load callback must not depend on self.
            const int32_t next = self->nextSceneId;
            SceneMgr::Instance().LoadAsync<AgreementViewV2>(
                PrivacySceneId, [next](engine::Ref<AgreementViewV2> privacy) {
                    if (privacy) privacy->NextSceneId = next;
                });
            self->OnBack();
        });
}

void HealthNoticeView::GoOn() {
    engine::Ref<HealthNoticeView> self(this);
    // This screen closes from the load callback, so it stays up until the next scene has arrived.
    SceneMgr::Instance().LoadAsync(
        nextSceneId,
        [self](engine::Ref<IQXSceneViewer>) {
            if (self) self->OnBack();
        },
        false, false);
}

// ---- privacy screen

void AgreementViewV2::_OnAwake() {
    StartupNoticeScreen::_OnAwake();
    auto ref = RefData();
    if (!ref) return;
    // The publisher's texts come from outside the game: shown as written, never as markup.
    const std::pair<int32_t, std::string> texts[] = {{kTitle, QXGameInfo::PrivacyTitle()},
                                                     {kContent, QXGameInfo::PrivacyContent()},
                                                     {kLink, QXGameInfo::PrivacyLink()}};
    // An empty text is skipped, which leaves whatever the template shows in that element.
    for (const auto& [id, text] : texts)
        if (!text.empty()) Ext::SetText(*ref, id, widgets::EscapeMarkup(text));
}

void AgreementViewV2::_OnStart() {
    StartupNoticeScreen::_OnStart();
    engine::Ref<AgreementViewV2> self(this);
    StartRoutineWaitForSeconds(kStopOpenAnimDelay, [self] {
        if (!self) return;
        // Other kinds of opening animation fail the cast and play on.
        if (auto group = engine::Ref<nTweenGroup>(dynamic_cast<nTweenGroup*>(self->openAnim.Get())))
            group->StopImmediate();
    });
}

void AgreementViewV2::_OnFunction(int keyEvent) {
    if (keyEvent == 1) {
        // Set before Accept, whose WriteAgreement calls Prefs::Save; there is no save of its own
        // here.
        utility::Prefs::SetInt(PrivacyKey, 1);
        Accept();
    } else if (keyEvent == 2) {
        if (GameMgr::HasInstance()) GameMgr::Instance()->ForceExitGame();
    }
}

void AgreementScreen::Accept() {
    WriteAgreement();
    // The id and the callback are copied while the screen is still open. After OnBack the object
    // may be gone, so OpenNext works from the copies alone. The agreement is written first, so it
    // is stored before anything closes or loads.
    const int32_t next = NextSceneId;
    auto finish = onFinish;
    OnGoingOn(next);
    OnBack();
    OpenNext(next, finish);
}

// ---- older agreement screen

void AgreementView::_OnAwake() {
    StartupNoticeScreen::_OnAwake();
    if (auto ref = RefData())
        Ext::SetVisiable(*ref, kPermissionNotice, !QXPermissionCtrl::HasUserAuthorizedPermission());
}

void AgreementView::_OnStart() {
    StartupNoticeScreen::_OnStart();
    engine::Ref<AgreementView> self(this);
    StartRoutineWaitForSeconds(kAutoAcceptDelay, [self] {
        if (!self) return;
        auto set = URLMgr::Instance().Current();
        // With no current URL set, or one whose AgreementV2 is off, the screen accepts by itself
        // after the short delay and the player need not press a button.
        if (!set || !set->get_AgreementV2()) self->Accept();
    });
}

void AgreementView::_OnFunction(int keyEvent) {
    if (keyEvent == 1) {
        if (QXPermissionCtrl::HasUserAuthorizedPermission())
            Accept();
        else
            AskPermissions();
    } else if (keyEvent == 2) {
        // Declining opens a question instead of leaving. Confirming it asks for the permission;
        // refusing it accepts the agreement without the permission.
        engine::Ref<AgreementView> self(this);
        DialogMgr::Instance().OpenDialog(
            ConstDict::Instance().Get(kDeclineText),
            [self](bool confirm) {
                if (!self) return;
                if (confirm)
                    self->AskPermissions();
                else
                    self->Accept();
            },
            false, kDialogComponent, kDialogPriority);
    }
}

void AgreementView::AskPermissions() {
    QXPermissionCtrl::RequestUserAuthorizedPermission();
    engine::Ref<AgreementView> self(this);
    // The request's result is not returned here, so the permission is looked up once after
    // kVerifyDelay. If it is still missing the screen stays open, and a button press can start
    // another attempt.
    StartRoutineWaitForSeconds(kVerifyDelay, [self] {
        if (!self) return;
        XLogger::Log("VerifyPermissions");
        if (QXPermissionCtrl::HasUserAuthorizedPermission()) self->Accept();
    });
}

void AgreementView::OnGoingOn(int32_t nextSceneId) {
    XLogger::Log(Format("AgreementView.OnNext [{0}]", nextSceneId));
}

// ---- age-rating notice

std::string ImmaturityAnnounceView::NoticeText(int32_t publisher) {
    auto& dict = ConstDict::Instance();
    const std::string* text = dict.GetStringDictValue(kTextMap, publisher);
    // Entry 0 is the fallback for a publisher without its own text. If that is missing too, the
    // result is an empty string. The replacement below works on a copy, so the dictionary's text
    // keeps its "&" characters.
    if (!text) text = dict.GetStringDictValue(kTextMap, 0);
    std::string out = text ? *text : std::string();
    for (auto& c : out)
        if (c == '&') c = '\n';
    return out;
}

void ImmaturityAnnounceView::_OnStart() {
    StartupNoticeScreen::_OnStart();
    if (auto ref = RefData()) Ext::SetText(*ref, kText, NoticeText(gamesdk::Publisher()));
}

void ImmaturityAnnounceView::_OnFunction(int keyEvent) {
    (void)keyEvent;
    // Both buttons just close the notice; no scene is opened from here.
    OnClose();
}

void RegisterStartupNotices() {
    shell::RegisterAgreementDialogs();
    engine::ComponentTypes::RegisterOnce<HealthNoticeView>("HealthNoticeView");
    engine::ComponentTypes::RegisterOnce<AgreementViewV2>("AgreementViewV2");
    engine::ComponentTypes::RegisterOnce<AgreementView>("AgreementView");
    engine::ComponentTypes::RegisterOnce<ImmaturityAnnounceView>("ImmaturityAnnounceView");
    // The handlers are registered for the base class. The virtual _OnFunction then picks the
    // behaviour of the actual screen, so a new notice needs no handler of its own.
    widgets::EventDelegate::Register<StartupNoticeScreen>("OnButton1",
                                                          &StartupNoticeScreen::OnButton1);
    widgets::EventDelegate::Register<StartupNoticeScreen>("OnButton2",
                                                          &StartupNoticeScreen::OnButton2);
}

}  // namespace qx
