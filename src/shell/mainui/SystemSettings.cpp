/*
 * Runs the settings screens: it shows stored values in template controls and turns presses into
 * requests, SDK calls or changes of the audio state. Each view finds its controls by number in its
 * RefData table and does nothing with them when the table is missing. The social view also listens
 * for platform updates from its start to its destruction and rebinds the matching row.
 * RegisterSettingScreens makes the types and their handlers known by name, which templates need
 * before they can use them.
 */
#include "shell/mainui/SystemSettings.h"

#include <string>

#include "app/IAudioCtrl.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/CallbackSeams.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "app/social/SocialPlatformMgr.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/URLMgr.h"
#include "requests/SessionRequests.h"
#include "shell/login/AgreementDialogs.h"
#include "shell/mainui/ChannelSupport.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/StateSeams.h"
#include "utility/QXPrefs.h"
#include "widgets/EventDelegate.h"

namespace qx::shell {

namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using namespace channelsupport;

namespace {

std::shared_ptr<IAudioCtrl> Audio() { return QXServices::Instance().GetService<IAudioCtrl>(); }

bool HasSecondAgreement() {
    // An exception while reading the endpoint set counts as having no second agreement, so it does
    // not reach the button that asked.
    try {
        auto current = URLMgr::Instance().Current();
        return current && current->get_AgreementV2();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// ---- system settings

void SytemSettingView::_OnStart() {
    QXSceneViewer::_OnStart();
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    Ext::SetText(t, kVersion, Plain(SDKInfo::GetClientVersion()));
    Ext::SetText(t, kServer, Plain(QXUserInfo::GameServerName()));
    Ext::SetText(t, kUserId, std::to_string(QXUserInfo::GameUserId()));
    Ext::SetText(t, kPublisher, std::to_string(SDKInfo::Instance().Publisher()));
    // Without an audio service the toggles and the slider keep the template's values.
    if (auto audio = Audio()) {
        // Showing the values is no change of them.
        filling_ = true;
        Ext::SetToggleValue(t, kSoundToggle, audio->GetState(QXAudioType::Sound), false);
        Ext::SetToggleValue(t, kMusicToggle, audio->GetState(QXAudioType::Music), false);
        // Moving the slider can call OnVolume, which returns while filling_ is set, so the shown
        // volume is not written back.
        Ext::SetSliderValue(t, kVolumeSlider, audio->GetVolume());
        filling_ = false;
    }
    // One of the hidden ids, 10, is the gift code input.
    if (SDKInfo::IsVerifingSoftware())
        for (int32_t id : kReviewHidden) channelsupport::Show(t, id, false);
    channelsupport::Show(t, kSocialEntry, QXGameInfo::EnableSocialPlatform());
    if (!QXUserInfo::Email().empty()) Ext::SetInputValue(t, kEmailInput, QXUserInfo::Email());
}

// The key says which control was pressed; a key without a case does nothing. The table is needed
// even by cases that read no control, so without it no press has an effect.
void SytemSettingView::OnFunction(int32_t key) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    switch (key) {
        case 1:
            // The SDK's logout ends this case, so the clearing and the relogin below serve builds
            // where it is not enabled.
            if (SDKInfo::Instance().EnableLogout()) {
                QXGameSdkPlugin::logout();
                return;
            }
            if (SDKInfo::IsYSDKPublisher()) {
                // The stored login values are blanked before the relogin, so that it does not
                // start with the old session's values still in place.
                for (const char* k :
                     {QXUserInfo::YSDK_OpenId, QXUserInfo::YSDK_Token, QXUserInfo::YSDK_TokenTime})
                    QXUserInfo::SetSdkLoginValue(k, std::string());
            }
            app::GameControl().Relogin(false);
            return;
        case 2:
            OpenUserAgreement(nullptr);
            return;
        case 3: {
            const std::string code = Ext::GetInputValue(t, kGiftInput);
            // An empty field sends nothing; other text goes out as typed, without a check of its
            // form.
            if (!code.empty()) RequestFactory::sendActivationCodesRequest(0, code);
            return;
        }
        case 5:
            // The state is read from the toggle and not flipped here, so the audio follows what
            // the screen shows.
            if (auto audio = Audio())
                audio->SetState(QXAudioType::Sound, Ext::GetToggleValue(t, kSoundToggle));
            return;
        case 6:
            if (auto audio = Audio())
                audio->SetState(QXAudioType::Music, Ext::GetToggleValue(t, kMusicToggle));
            return;
        case 7:
            // The repair deletes every download: the player confirms it first.
            DialogMgr::Instance().OpenDialog(
                ConstText(kRepairText),
                [](bool confirmed) {
                    // Captures nothing of the view, so the answer can arrive after the settings
                    // screen has closed. Any answer but a confirmation leaves the downloads alone.
                    if (confirmed) app::GameControl().RevertGame();
                },
                false, kConfirmComponent, kConfirmPriority);
            return;
        case 10: {
            const std::string email = Ext::GetInputValue(t, kEmailInput);
            if (email.empty()) return;
            // Kept before the request is sent and without waiting for its answer, so _OnStart
            // shows the address when the screen is opened again.
            QXUserInfo::Email() = email;
            RequestFactory::SendEmailRequest(email);
            return;
        }
        default:
            return;
    }
}

void SytemSettingView::OnVolume() {
    auto table = RefData();
    if (!table || filling_) return;
    if (auto audio = Audio()) audio->SetVolume(Ext::GetSliderValue(*table, kVolumeSlider));
}

void SytemSettingView::OpenUserAgreement(std::function<void()> callback) {
    // The dialog comes first and takes the callback over by move, so nothing below may use it
    // after this branch.
    if (UsesAgreementDialog()) {
        OpenAgreementDialog(std::move(callback));
        return;
    }
    if (HasSecondAgreement()) {
        SceneMgr::Instance().LoadAsync(
            AgreementSceneId,
            [callback](SceneMgr::Viewer screen) {
                // The loaded screen is reached through its interface, so this code need not know
                // its class. If the load gives no screen, or one without the interface, the
                // callback does not run.
                if (auto* agreement = dynamic_cast<IAgreementScreen*>(screen.Get()))
                    agreement->OpenWith(0, callback);
            },
            false, false);
        return;
    }
    // Saved before the callback, so that code run by it already finds the acceptance in the
    // preferences.
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
    utility::Prefs::Save();
    if (callback) callback();
}

// ---- push row

void SystemSettingPushItem::_OnInit() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    Ext::SetText(*table, kText, Plain(record->get_Push_content().value_or(std::string())));
    // Only state 1 shows as on; 0 and other values show as off.
    Ext::SetToggleValue(*table, kToggle, record->get_State() == 1, false);
}

void SystemSettingPushItem::OnFunction() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // The toggle has already moved when this runs, so its present value is the wanted state, sent
    // as 1 or 0 with the record's push id.
    const bool on = Ext::GetToggleValue(*table, kToggle);
    RequestFactory::SendPushRequest(3, std::nullopt, record->get_Push_id(), on ? 1 : 0);
}

// ---- social platforms

void SocialPlatformItem::_OnInit() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // State 0 picks caption 0 and any other state caption 1, so a state of 2 also reads as linked.
    // A missing list entry gives an empty caption.
    const std::string* pattern =
        ConstDict::Instance().GetStringListValue(kCaptionList, record->get_State() != 0 ? 1 : 0);
    Ext::SetText(
        *table, kCaption,
        pattern ? Format(*pattern, Plain(record->get_PlatformName().value_or(""))) : std::string());
    Ext::SetSpriteName(*table, kIcon, record->get_Icon());
}

void SocialPlatformItem::OnFunction(int32_t) {
    const auto& record = QXThriftData();
    if (!record) return;
    QXGameSdkPlugin::OpenWeb(record->get_PlatformUrl().value_or(std::string()));
    // Remembers the trip to the platform's page, so that OnApplicationPause can ask for the link
    // when the player returns.
    isClicked = true;
}

void SocialPlatformItem::OnApplicationPause(bool paused) {
    QXRefThriftBehaviour::OnApplicationPause(paused);
    // Called with true on leaving and false on returning; only a return after a press goes on.
    if (paused || !isClicked) return;
    // Cleared before the link, so later returns to the game ask for nothing until the row is
    // pressed again.
    isClicked = false;
    const auto& record = QXThriftData();
    // A platform that is already linked can be opened too, but coming back from it sends no second
    // link.
    if (record && record->get_State() == 0)
        SocialPlatformMgr::Instance().Link(record->get_PlatformId());
}

// Register and UnRegister both build their handler here, so that the two carry the same token and
// owner and the second can match the first. The lambda holds a plain this, so the handler must be
// removed before the view is gone.
GameEventHandler SytemSocialView::Handler() {
    return GameEventHandler(
        Token(), [this](const InputPtr& in) { return UpdatePlatform(in); },
        static_cast<const void*>(this));
}

void SytemSocialView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // Stands before the return for an empty dictionary, so the UnRegister in _OnDestroy has its
    // counterpart in that case too.
    GameEventManager::Instance().Register(GameEventConst::SocialPlatform_Update, Handler());
    const auto& held = SocialPlatformMgr::Instance().Dict();
    if (held.empty()) return;
    std::vector<SocialPlatformMgr::OpenPlatformPtr> records;
    for (const auto& [platform, record] : held) records.push_back(record);
    Ext::UpdateListRef<SocialPlatformItem, SocialPlatformMgr::OpenPlatformPtr>(
        *this, kList, kRow, items, records,
        [](engine::Ref<SocialPlatformItem> row, const SocialPlatformMgr::OpenPlatformPtr& r) {
            if (row) row->SetQXThriftData(r);
        });
}

void SytemSocialView::_OnDestroy() {
    // Removed before the base class is torn down, so no update reaches a half-destroyed view.
    GameEventManager::Instance().UnRegister(GameEventConst::SocialPlatform_Update, Handler());
    QXSceneViewerNoneResponse::_OnDestroy();
}

// Rebinds the first row whose platform id equals the updated record's, which draws its new
// caption. An update for a platform without a row is ignored, as rows are built only in _OnStart.
// The event gets no answer, hence nullptr on each path.
OutPtr SytemSocialView::UpdatePlatform(const InputPtr& input) {
    if (!input) return nullptr;
    auto record = input->GetParam<SocialPlatformMgr::OpenPlatformPtr>(1);
    if (!record) return nullptr;
    for (auto& row : items) {
        // Rows without an object or a record have no id to compare.
        if (!row || !row->QXThriftData()) continue;
        if (row->QXThriftData()->get_PlatformId() != record->get_PlatformId()) continue;
        row->SetQXThriftData(record);
        break;
    }
    return nullptr;
}

// ---- privilege information

void NewPlayerInfoView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    auto table = RefData();
    if (!table) return;
    const int32_t p = ui::state::PlayerI32(kPrivilegeAttribute);
    channelsupport::Show(*table, kMarker, p == 2);
    // Value 1 shows text 8011, value 2 shows 8013 together with the marker, and everything else, 0
    // included, shows 8012.
    Ext::SetText(*table, kText, ConstText(p == 1 ? 8011 : p == 2 ? 8013 : 8012));
}

void NewPlayerInfoView::OnFunction(int32_t key) {
    // The key is looked up in a constant dictionary, so where a button leads is a matter of data.
    // A key without an entry, or with an empty command, does nothing.
    const std::string* cmd = ConstDict::Instance().GetStringDictValue(kGotoDict, key);
    if (cmd && !cmd->empty()) GotoRunner::Goto(*cmd, GotoSource::Config, nullptr);
}

void RegisterSettingScreens() {
    // RegisterChannel.cpp tests this exact spelling to see whether the screens are registered, so
    // both places must change together.
    engine::ComponentTypes::Register<SytemSettingView>("SytemSettingView");
    engine::ComponentTypes::Register<SystemSettingPushItem>("SystemSettingPushItem");
    engine::ComponentTypes::Register<SytemSocialView>("SytemSocialView");
    engine::ComponentTypes::Register<SocialPlatformItem>("SocialPlatformItem");
    engine::ComponentTypes::Register<NewPlayerInfoView>("NewPlayerInfoView");
    QXTriggerDelegate::Register<SytemSettingView>("OnFunction", &SytemSettingView::OnFunction);
    QXTriggerDelegate::Register<SytemSettingView>("OnVolume", &SytemSettingView::OnVolume);
    QXTriggerDelegate::Register<SytemSettingView>("OnBack", &SytemSettingView::OnBack);
    // OnVolume is known to both delegate kinds, so an event of either kind can reach it.
    widgets::EventDelegate::Register<SytemSettingView>("OnVolume", &SytemSettingView::OnVolume);
    QXTriggerDelegate::Register<SystemSettingPushItem>("OnFunction",
                                                       &SystemSettingPushItem::OnFunction);
    QXTriggerDelegate::Register<SocialPlatformItem>("OnFunction", &SocialPlatformItem::OnFunction);
    QXTriggerDelegate::Register<NewPlayerInfoView>("OnFunction", &NewPlayerInfoView::OnFunction);
}

}  // namespace qx::shell
