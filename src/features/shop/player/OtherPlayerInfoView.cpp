/*
 * Fills another player's profile from a profile answer and runs the actions of its buttons.
 * HandleGotoExtraEvent asks for the profile by user id, _OnProcessTBase lets only profile answers
 * through to the base, and _OnInit draws the record. From then on that record supplies the id,
 * name and friend entry to the actions that OnFunction selects by code. Most of these open another
 * screen asynchronously, so what they need is copied into the callback and does not depend on the
 * profile still being open.
 */
#include "features/shop/player/OtherPlayerInfoView.h"

#include <any>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/presentation/results/ResultSeams.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/shop/player/OtherPlayerDetailInfoView.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/FriendResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/CustomerService.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;
using CompareView = battle::presentation::results::IPlayerCompareView;
using FriendPtr = std::shared_ptr<msg::FriendResponse>;

// A missing text becomes an empty one, so its label is cleared. Markup is escaped because these
// strings are shown as plain text.
std::string Escaped(const std::optional<std::string>& text) {
    return widgets::EscapeMarkup(text.value_or(""));
}

// The chat screen told of the private channel and the friend, and the conversation asked for.
void OpenConversation(const FriendPtr& friendRecord) {
    // The parameter holds the shared pointer itself, so a listener has to cast the std::any to
    // exactly std::shared_ptr<FriendResponse>. The selection is announced before the conversation
    // is requested.
    GameEventManager::Instance().Dispatch(
        GameEventConst::SELECT_PLAYER_SECRET,
        std::make_shared<InputEventParam>(std::vector<std::any>{friendRecord}));
    RequestFactory::SendFriendsRequest(OtherPlayerInfoView::kChatRequest,
                                       friendRecord->get_User_id(), std::string(), std::string(), 0,
                                       nullptr);
}

// Both paths of PrivateChat run this first and OpenConversation only after kChatDelay.
void SelectPrivateChannel() {
    GameEventManager::Instance().Dispatch(GameEventConst::INFORM_CHATVIEW,
                                          std::make_shared<InputEventParam>(std::vector<std::any>{
                                              OtherPlayerInfoView::kPrivateChannel}));
}
}  // namespace

// Gives 0 until a profile has arrived.
int32_t OtherPlayerInfoView::UserId() const {
    const auto& record = QXThriftData();
    return record ? record->get_User_id() : 0;
}

// Asks about the player on screen, so a profile must be held already; the first request goes
// through HandleGotoExtraEvent, which brings its own id.
void OtherPlayerInfoView::Query(int8_t reqType, int8_t generalType) {
    RequestFactory::SendQueryPlayerDetailRequest(reqType, UserId(), 0, 0, 0, generalType);
}

void OtherPlayerInfoView::HandleGotoExtraEvent(int32_t extraId) {
    RequestFactory::SendQueryPlayerDetailRequest(kProfile, extraId, 0, 0, 0, 0);
}

bool OtherPlayerInfoView::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    auto typed = std::dynamic_pointer_cast<msg::QueryPlayerDetailResponse>(record);
    // The details screen uses the same record type. Were its answer kept here, it would replace
    // the profile that UserId and the buttons read.
    if (typed && typed->get_RespType() != kProfile) return true;
    return QXSceneViewer::_OnProcessTBase(record);
}

void OtherPlayerInfoView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& record = QXThriftData();
    auto table = RefData();
    // The base may get here with no record, and the labels are filled from a profile answer only.
    if (!record || !table || record->get_RespType() != kProfile) return;
    auto& t = *table;
    Ext::SetText(t, kName, Escaped(record->get_UserName()));
    if (auto portrait = t.ProbeEngineElement<widgets::Sprite>(kPortrait))
        QXGeneralIconLoader::Load(portrait, record->get_Icon(), 1, false);
    Ext::SetText(t, kLevel, std::to_string(record->get_Level()));
    Ext::SetText(t, kFighting, std::to_string(record->get_Fighting_long()));
    Ext::SetSpriteName(t, kOfficial, record->get_Official_icon());
    if (!record->get_BadgeName().value_or("").empty())
        Ext::SetText(t, kBadge, Escaped(record->get_BadgeName()));
    Ext::SetText(t, kServer, Escaped(record->get_ServerName()));
    Ext::SetText(t, kClan, Escaped(record->get_Clan_name()));
    Ext::SetText(t, kClanRank, Escaped(record->get_Clan_ranking_name()));
    Ext::SetText(t, kNobility, Escaped(record->get_NobilityName()));
    // The flag has steps: 0 shows neither mark, 1 the first one and 2 both.
    Ext::SetVisiable(t, kPrivilege, record->get_IsPrivilegeCard() > 0);
    Ext::SetVisiable(t, kLifetimePrivilege, record->get_IsPrivilegeCard() == 2);
    const bool isFriend = static_cast<bool>(record->get_Friend());
    // Adding is offered neither on the player's own profile nor for someone who is a friend
    // already.
    const bool canAdd = record->get_User_id() != QXUserInfo::GameUserId() && !isFriend;
    Ext::SetVisiable(t, kAddFriend, canAdd);
    if (canAdd) {
        Ext::SetButtonState(t, kAddFriend, QXUITriggerState::Normal);
        Ext::SetButtonText(t, kAddFriend, ConstDict::Instance().Get(kAddFriendText));
    }
    Ext::SetVisiable(t, kFriend, isFriend);
    // A private chat is with a friend only: for anyone else the button stands greyed.
    Ext::SetButtonState(t, kPrivateChat,
                        isFriend ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void OtherPlayerInfoView::OnFunction(int32_t code) {
    const auto& record = QXThriftData();
    // PrivateChat, WriteMail and Compare use the record without a check of their own, so this test
    // is their guard.
    if (!record) return;
    Ref<OtherPlayerInfoView> self(this);
    switch (code) {
        case 99:
            PrivateChat();
            break;
        case 100:
            RequestFactory::SendFriendsRequest(kAddRequest, UserId(), std::string(), std::string(),
                                               0, nullptr);
            // The profile is asked for again after the friend request; the buttons change when
            // that answer runs _OnInit, not at the press.
            Query(kProfile);
            break;
        case 101:
            WriteMail();
            break;
        case 102:
            OpenDetails(0);
            break;
        case 103:
            Compare();
            break;
        case 104: {
            // The name is copied, as the record may have been replaced or the profile closed by
            // the time the screen has loaded.
            const std::string name = record->get_UserName().value_or("");
            SceneMgr::Instance().LoadAsync<CustomerServiceViewScript>(
                CustomerServiceViewScript::SceneId, [name](Ref<CustomerServiceViewScript> v) {
                    if (v) v->ReportPlayer(name);
                });
            break;
        }
        case 105:
            Query(kSix);
            break;
        case 106:
            OpenDetails(1);
            break;
        default:
            break;
    }
}

// Type 0 asks for the generals and 1 for the heirs. The query waits until the details screen has
// loaded, and the type is set before it is sent, so the answer finds both the screen and its card
// kind ready. If the profile closes during the load, no query goes out.
void OtherPlayerInfoView::OpenDetails(int8_t generalType) {
    Ref<OtherPlayerInfoView> self(this);
    SceneMgr::Instance().LoadAsync<OtherPlayerDetailInfoView>(
        kDetailsScene, [self, generalType](Ref<OtherPlayerDetailInfoView> details) {
            if (!self || !details) return;
            details->SetGeneralType(generalType);
            self->Query(kDetails, generalType);
        });
}

void OtherPlayerInfoView::PrivateChat() {
    // This copy shares ownership of the friend entry and keeps it alive through the delayed calls,
    // after the profile and its record are gone.
    const FriendPtr friendRecord = QXThriftData()->get_Friend();
    if (!friendRecord) return;
    if (SceneMgr::Instance().Get(kChatScene)) {
        SelectPrivateChannel();
        // From here on only the local friend entry is used, no member of the view.
        OnClose();
        // The profile is gone by then: the wait is not bound to it.
        QXTickHelper::Waitfor(
            QXTickHelper::Action([friendRecord] { OpenConversation(friendRecord); }), kChatDelay);
        return;
    }
    // The chat screen may take the profile's place on the stack: the conversation does not
    // wait on the profile.
    SceneMgr::Instance().LoadAsync(
        kChatScene,
        [friendRecord](Ref<IQXSceneViewer> chat) {
            // If the chat screen did not load, neither the channel nor the conversation is asked
            // for.
            if (!chat) return;
            SelectPrivateChannel();
            QXTickHelper::Waitfor(
                QXTickHelper::Action([friendRecord] { OpenConversation(friendRecord); }),
                kChatDelay);
        },
        false, false);
}

void OtherPlayerInfoView::WriteMail() {
    const auto& record = QXThriftData();
    const std::string name = record->get_UserName().value_or("");
    const int32_t id = record->get_User_id();
    // mailPanel_ is a plain pointer into the component, so it is used only while emailWritePanel
    // still refers to that component. A panel found this way is given the current recipient and
    // needs no new load.
    if (emailWritePanel && mailPanel_) {
        mailPanel_->Init(name, id);
        return;
    }
    // Further presses during the load are dropped, so that they do not create a second panel.
    if (loadingMail_) return;
    loadingMail_ = true;
    Ref<OtherPlayerInfoView> self(this);
    Utils::LoadComponent<engine::GameObject>(
        IEmailWritePanel::ComponentId, Ref<engine::Transform>(&transform()),
        [self, name, id](Ref<engine::GameObject> go) {
            if (!self) return;
            self->loadingMail_ = false;
            if (!go) return;
            go->transform().set_localPosition(engine::Vector3(0, 0, kMailZ));
            for (const auto& c : go->GetComponents<engine::Component>()) {
                // The template is loaded as a plain object, so the panel is looked up by its
                // interface; the first component that has it is taken.
                auto* panel = dynamic_cast<IEmailWritePanel*>(c.Get());
                if (!panel) continue;
                self->emailWritePanel = c;
                self->mailPanel_ = panel;
                // These settings are made once, when the panel is found; reuse calls Init alone
                // and relies on them staying in force.
                panel->NameReadOnly(true);
                panel->HideContactsButton(true);
                panel->SendClose(true);
                panel->Init(name, id);
                return;
            }
            XLogger::LogWarning("OtherPlayerInfoView: the mail template carries no mail panel");
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            // A failed load must clear the flag too, or later presses would be ignored.
            if (self) self->loadingMail_ = false;
        });
}

void OtherPlayerInfoView::Compare() {
    const auto& record = QXThriftData();
    CompareView::CompareDict map;
    // The listener's answer is written to a local captured by reference and read right after the
    // call, so it has to arrive before Dispatch returns.
    GameEventManager::Instance().Dispatch(
        GameEventConst::PLAYER_COMPARE_INIT,
        std::make_shared<InputEventParam>(std::vector<std::any>{
            record->get_User_id(), record->get_UserName().value_or(""), record->get_Icon()}),
        [&map](const OutPtr& out) {
            if (out && !out->param.empty())
                if (const auto* m = std::any_cast<CompareView::CompareDict>(&out->param[0]))
                    map = *m;
        });
    // Without comparison data the screen is not opened.
    if (map.empty()) return;
    SceneMgr::Instance().LoadAsync(
        kCompareScene,
        [map](Ref<IQXSceneViewer> v) {
            if (auto* view = v ? dynamic_cast<CompareView*>(v.Raw()) : nullptr) view->Init(map);
        },
        false, false);
}

void RegisterOtherPlayerInfo() {
    engine::ComponentTypes::RegisterOnce<OtherPlayerInfoView>("OtherPlayerInfoView");
    // OnFunction receives the code that its switch selects on, so a new button needs a case there
    // and no further registration.
    QXTriggerDelegate::Register<OtherPlayerInfoView>("OnFunction",
                                                     &OtherPlayerInfoView::OnFunction);
    QXTriggerDelegate::Register<OtherPlayerInfoView>("OnClose", &OtherPlayerInfoView::OnClose);
}

}  // namespace qx::features::shop
