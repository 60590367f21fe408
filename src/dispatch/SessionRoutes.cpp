// The login road (server list, account, login, entry into the game server), the tutorial's
// function states and new-item tags, chat and friends.
#include "app/AppGuide.h"
#include "app/ClientLogHelper.h"
#include "app/GameMgr.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/callbacks/QXFirebaseSupport.h"
#include "app/probes/DeviceInfo.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "dispatch/Routes.h"
#include "dispatch/SessionTargets.h"
#include "network/GameEventConst.h"
#include "network/NetMgr.h"
#include "network/SocketClient.h"
#include "network/URLMgr.h"
#include "protocol/AccountResponse.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/IconListResponse.h"
#include "protocol/IconResponse.h"
#include "protocol/LoginResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerResponse.h"
#include "protocol/UpdateHintListResponse.h"
#include "protocol/session/SessionTexts.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"

namespace qx::dispatch {
namespace {

using namespace com::tolvo::messages;

// Client-log operations of the road.
constexpr int32_t OpServerChosen = 81;
// Logged when a login answer names a game server, before the socket is moved to it.
constexpr int32_t OpGameServerNamed = 91;
// Logged before the player record is checked, so the entry appears even when that check then
// fails.
constexpr int32_t OpEnteredGameServer = 92;

// Gives the login screen only if it is already open and does not open one, so each caller must
// test for null.
ILoginViewScript* LoginScreen(std::string_view what) {
    return ScreenIfOpen<ILoginViewScript>(ILoginViewScript::ScreenId, what);
}

// Passes the chosen server to the login screen and logs the choice. The log entry goes out even
// when the screen is closed.
void OnServer(const ResponseWrapper& rw) {
    auto record = RecordOf<ServerResponse>(rw);
    if (auto* login = LoginScreen("The login screen's chosen server")) {
        // The record is handed over first, so the screen already holds its server when OnLogined
        // runs.
        login->SResponse(record);
        login->OnLogined();
    }
    ClientLogHelper::SendAccountLog(OpServerChosen);
}

// One record class serves two screens. Kind 1 opens the role list and binds the record to it, kind
// 0 fills the server list inside the open login screen, and other kinds do nothing.
void OnServerList(const ResponseWrapper& rw) {
    auto record = RecordOf<ServerListResponse>(rw);
    const auto respType = ReadRecord<ServerListResponse>(rw).get_RespType();
    if (respType == 1) {
        // The callback captures the record by value, because the screen may be ready only after
        // this handler has returned.
        OpenScreenThen<IPlayerListView>(
            IPlayerListView::ScreenId, "The role list",
            [record](IPlayerListView& view) { view.SetQXThriftData(record); });
    } else if (respType == 0) {
        auto* login = LoginScreen("The login screen's server list");
        if (!login) return;
        // The cast succeeds only while the server list is the component shown. Another component,
        // or none, gives null and the record is dropped.
        if (auto* list = dynamic_cast<IServerListViewer*>(login->currentComp()))
            list->Response(record);
    }
}

// Stores the credentials, marks the user as logged in, reports it and then lets the component that
// is shown go back. The screen comes last, so a closed login screen ends the handler without
// losing stored state.
void OnAccount(const ResponseWrapper& rw) {
    const auto& record = ReadRecord<AccountResponse>(rw);
    // Read before the credentials are stored, because storing them could change the answer and
    // hide a first account.
    const bool hadAccount = QXUserInfo::HasOldAccount();
    const std::string userName = record.get_UserName().value_or("");
    const std::string password = record.get_Password().value_or("");
    // The name and password go to one of the two stores, not to both. A missing field is stored as
    // an empty string.
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) {
        QXFirebaseSupport::SetUserNamePassword(userName, password);
    } else {
        QXUserInfo::SetUserName(userName);
        QXUserInfo::SetPassword(password);
    }
    QXGameInfo::IsLogined() = true;
    // A first account is reported as a registration and then, below, as a login too.
    if (!hadAccount) {
        PlayerMgr::Instance().SendLogData(2);
        QXGameSdkMonitor::Instance().OnAccountRegist();
    }
    QXGameSdkMonitor::Instance().OnAccountLogin();
    // A missing or empty address leaves the stored one as it was.
    if (const auto& email = record.get_Email(); email && !email->empty())
        QXUserInfo::Email() = *email;
    auto* login = LoginScreen("The login screen's return from its account component");
    if (!login) return;
    auto* comp = login->currentComp();
    if (!comp) return;
    // The two component classes share only their base, so each is tried in turn. Any other
    // component stays on screen.
    if (auto* modify = dynamic_cast<IModifyPasswordScript*>(comp))
        modify->OnBackView();
    else if (auto* registration = dynamic_cast<IRegristrationScript*>(comp))
        registration->OnBackView();
}

// Works in two stages told apart by the server id. With id 0 only the session id is kept and the
// device report is made. With another id the game server is recorded, the socket moves to it and
// the enter request goes out, whose answer OnEnterGame handles.
void OnLogin(const ResponseWrapper& rw) {
    const auto& record = ReadRecord<LoginResponse>(rw);
    // Set ahead of the branch, so both stages keep it and it is in place before the enter request.
    NetMgr::Instance().SetSessionId(record.get_SessionId());
    if (record.get_ServerId() == 0) {
        // No game server chosen yet: the device report goes to the account server.
        DeviceInfo::GetDeviceInfo();
        return;
    }
    ClientLogHelper::SendAccountLog(OpGameServerNamed);
    // Both flags change before the socket is reset, so anything the reset triggers already sees
    // the switch under way.
    QXGameInfo::IsEnteringGameServer() = true;
    QXGameInfo::IsEnterGameServer() = false;
    SocketClient::instance().Reset();
    // These fields must be filled before Connect below, which builds its address from the stored
    // host and port.
    QXUserInfo::GameServerId() = record.get_ServerId();
    QXUserInfo::GameServerName() = record.get_Server_name().value_or("");
    QXUserInfo::GameServerHost() = record.get_Remote_host().value_or("");
    QXUserInfo::GameServerPort() = record.get_Remote_port();
    auto& monitor = QXGameSdkMonitor::Instance();
    monitor.SetGameServer(record.get_ServerId());
    monitor.OnTrackServer();

    SocketClient::instance().Connect(URLMgr::OneAddress(std::string(), QXUserInfo::GameServerHost(),
                                                        QXUserInfo::GameServerPort()));
    // Must follow Connect, since the request is meant for the new server and not for the one just
    // left.
    RequestFactory::SendEnterGameRequest();
}

// Completes the entry that OnLogin began: it fills the guide, tank looks and player state, sends
// the first requests and hands over to the game manager. A missing guide or tank target is
// skipped, but a missing player or game manager throws.
void OnEnterGame(const ResponseWrapper& rw) {
    const auto& record = ReadRecord<QX8_EnterGameResponse>(rw);
    QXGameInfo::IsConnectedToGameServer() = true;
    if (auto guide = Target<IAppGuide>("The latest guide id of the entry"))
        guide->SetLatestGuideId(record.get_Opration_id());
    if (auto tanks = Target<IClanFightTankTemplates>("The clan war's tank looks"))
        tanks->CacheTemplateTanks(record.get_SoldierImageList());
    ClientLogHelper::SendAccountLog(OpEnteredGameServer);
    const auto& player = record.get_Player();
    // Init needs a real object, so the entry stops here without one. The connection flag, guide id
    // and tank looks are already set by then.
    if (!player) throw NullReferenceException("response 306: no player record");
    PlayerMgr::Instance().Init(*player);
    QXGameSdkMonitor::Instance().OnEnterGameServ();
    if (QXFirebaseSupport::IsEnableFirebaseLogin()) QXFirebaseSupport::IsInGame() = true;
    PlayerMgr::Instance().SendLogData(1);
    // The three requests follow Init, so their answers meet a player state that is already filled.
    RequestFactory::GetPackageOperation(0, 0, 0, 0, 1);
    RequestFactory::SendNewGeneralRequest(0, 0, 0, std::nullopt, 0);
    RequestFactory::SendNewPlayerEmbattleRequest(0, 0, 0, std::nullopt, nullptr, nullptr, nullptr,
                                                 nullptr);
    auto game = GameMgr::Instance();
    if (!game) throw InvalidOperationException("response 306: the game manager is gone");
    game->InToGameServer();
}

// ---- tutorial and function state, new-item tags

void OnOperationNotices(const ResponseWrapper& rw) {
    auto record = RecordOf<OprationNotifyListResponse>(rw);
    if (auto functions = Target<IFunctionManager>("The main screen's operation buttons"))
        functions->Update(record);
}

// Applies the same update as OnIcon to a whole list. Without a list or a guide manager the states
// stay as they are.
void OnIconList(const ResponseWrapper& rw) {
    const auto& list = ReadRecord<IconListResponse>(rw).get_IconList();
    if (!list) return;
    auto guide = Target<IGuideManager>("The feature states");
    if (!guide) return;
    for (const auto& icon : *list) {
        // Icons before the gap have already been applied when this throws, and those after it are
        // not.
        if (!icon) throw NullReferenceException("response 135: a missing icon in the list");
        guide->updateFunctionState(icon->get_Operation_id(), icon->get_State());
    }
}

void OnIcon(const ResponseWrapper& rw) {
    const auto& icon = ReadRecord<IconResponse>(rw);
    if (auto guide = Target<IGuideManager>("The feature state"))
        guide->updateFunctionState(icon.get_Operation_id(), icon.get_State());
}

void OnNewTags(const ResponseWrapper& rw) {
    auto record = RecordOf<UpdateHintListResponse>(rw);
    if (auto tags = Target<INewTagMgr>("The new-item tags")) tags->Update(record);
}

// ---- chat

constexpr int8_t ChatHint = 5;
// A private line arrives with this kind and is passed on with the next one.
constexpr int8_t ChatSecret = 6;
constexpr int8_t ChatSecretShown = 12;

// Acts on two kinds of single chat line, the hint and the private line. Other kinds end here
// without effect.
void OnChat(const ResponseWrapper& rw) {
    auto record = RecordAs<ChatResponse>(rw);
    if (!record) return;
    if (record->get_ChatType() == ChatHint) {
        // A floating hint on row 1, waiting its turn, shown as a plain text.
        DialogMgr::Instance().AddHint(record->get_Content().value_or(""), 1);
    } else if (record->get_ChatType() == ChatSecret) {
        // This changes the shared record itself, from 6 to 12, and must come before the event so
        // that listeners read 12.
        record->set_ChatType(ChatSecretShown);
        RaiseEvent(GameEventConst::SECRET_CHAT_ADD, record);
    }
}

void OnChatBatch(const ResponseWrapper& rw) {
    auto record = RecordAs<ChatAllResponse>(rw);
    if (!record || !record->get_ChatResponseList()) return;
    const auto& list = record->get_ChatResponseList();
    const auto kind = session::ChatBatchKindOf(record->get_ChatType());
    switch (kind) {
        case session::ChatBatchKind::Add:
        case session::ChatBatchKind::Amend: {
            // Looked up once for the whole batch. The lines are then applied in list order.
            auto chat = Target<IChatMgr>("The chat channels");
            if (!chat) return;
            for (const auto& line : *list) {
                if (kind == session::ChatBatchKind::Amend)
                    chat->Modification(line);
                else
                    chat->Add(line);
            }
            break;
        }
        // Private and offline batches go out whole, as one event each, and do not need the chat
        // manager.
        case session::ChatBatchKind::AmendPrivate:
            RaiseEvent(GameEventConst::MODIFY_SECRET_CHAT, list);
            break;
        case session::ChatBatchKind::SyncOffline:
            RaiseEvent(GameEventConst::SYNC_OFFLINE_CHAT, list);
            break;
        case session::ChatBatchKind::Ignored:
            break;
    }
}

// ---- friends

constexpr int8_t FriendsQuery = 3;
constexpr int8_t FriendsFindPlayer = 11;
// The message box when a search found nothing.
constexpr const char* EmptySearchText = "查询结果为空";
constexpr int32_t EmptySearchPriority = 60;

void OnFriend(const ResponseWrapper& rw) {
    auto record = RecordOf<FriendResponse>(rw);
    if (auto friends = Target<IFriendManager>("The friend change")) friends->Response(record);
}

// One answer may carry several lists. Friends and blacklist are applied whenever they are present,
// whatever the RespType, while the query list is used only by the two kinds below.
void OnFriends(const ResponseWrapper& rw) {
    const auto& record = ReadRecord<MyFriendsResponse>(rw);
    // A lambda, so that the manager is looked up only when there is a list to give it.
    auto friends = [] { return Target<IFriendManager>("The friend lists"); };
    if (const auto& list = record.get_FriendList())
        if (auto manager = friends()) manager->InitFriendList(list, IFriendManager::Friends);
    if (const auto& list = record.get_BrackFriendList())
        if (auto manager = friends()) manager->InitFriendList(list, IFriendManager::Blacklist);
    const auto& query = record.get_QueryFriendList();
    if (record.get_RespType() == FriendsFindPlayer) {
        if (auto* view = ScreenIfOpen<IFindPlayerListView>(IFindPlayerListView::ScreenId,
                                                           "The found players")) {
            // The waiting element is hidden even if nothing was found, and the list is passed on
            // as it came, null included.
            view->SetActive(IFindPlayerListView::WaitingElement, false);
            view->SetFrends(query);
        }
    } else if (record.get_RespType() == FriendsQuery) {
        // A missing list and an empty one both count as nothing found and lead to the message box.
        if (query && !query->empty()) {
            if (auto manager = friends())
                manager->InitFriendList(query, IFriendManager::QueryResults);
        } else {
            DialogMgr::Instance().OpenMessage(EmptySearchText, false, DialogMgr::MessageComponentId,
                                              EmptySearchPriority);
        }
    }
}

}  // namespace

// Binds each response number to its handler. The numbers must match those the server sends, and a
// handler set earlier for the same number is replaced.
void AddSessionRoutes(RouteMap& routes) {
    routes[2] = OnServer;
    routes[3] = OnServerList;
    routes[4] = OnAccount;
    routes[5] = OnLogin;
    routes[306] = OnEnterGame;
    routes[125] = OnOperationNotices;
    routes[135] = OnIconList;
    routes[136] = OnIcon;
    routes[237] = OnNewTags;
    routes[130] = OnChat;
    routes[131] = OnChatBatch;
    routes[153] = OnFriend;
    routes[154] = OnFriends;
}

}  // namespace qx::dispatch
