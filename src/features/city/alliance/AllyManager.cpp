/*
 * Keeps a per-region store of alliance logs, chat and users, and runs the dialogs for finding,
 * inviting and leaving allies. Answers enter through ProcessNetData, which updates the store first
 * and then raises an event, so listeners find the new data in place. Requests enter as events from
 * the screens, which Start connects and Destroy disconnects. Two stored callbacks close the search
 * screens when the next step is reached. AllyServices passes service calls on to the singleton.
 */
#include "features/city/alliance/AllyManager.h"

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "dispatch/Routes.h"
#include "features/city/alliance/DialogView.h"
#include "framework/QXServices.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXDialogItem.h"
#include "ui/framework/SceneMgr.h"
#include "widgets/Markup.h"

namespace qx::features::city {

namespace {
namespace msg = com::tolvo::messages;

// Replaces the content of a stored list; a null source leaves it empty. The source must be a
// different list object, because clearing would otherwise empty both. The elements themselves
// remain shared with the answer.
template <class T>
void Refill(AllyManager::List<T>& into, const AllyManager::List<T>& from) {
    if (!into) into = std::make_shared<std::vector<std::shared_ptr<T>>>();
    // The same list object: screens holding the entry see the new content.
    into->clear();
    if (from) into->insert(into->end(), from->begin(), from->end());
}

// Asks the player in the alliance dialog, then runs the action on confirmation.
void Confirm(const std::string& text, std::function<void()> onConfirm) {
    // The text and action are kept in the callback until the dialog has loaded. If the viewer is
    // not a DialogView, the action is never run.
    SceneMgr::Instance().LoadAsync(
        DialogView::SceneId,
        [text, onConfirm = std::move(onConfirm)](SceneMgr::Viewer viewer) {
            auto* dialog = viewer ? dynamic_cast<DialogView*>(viewer.Get()) : nullptr;
            if (!dialog) return;
            dialog->Show(DialogView::DialogViewType::Confirm, text, onConfirm, nullptr, nullptr,
                         nullptr);
        },
        false, false);
}
}  // namespace

// Handlers and stored callbacks are dropped before the base class resets the singleton.
void AllyManager::OnSingletonReset() {
    Destroy();
    QXSingleton<AllyManager>::OnSingletonReset();
}

std::vector<std::pair<int32_t, GameEventHandler>> AllyManager::Handlers() {
    std::weak_ptr<const void> token(token_);
    return {
        {GameEventConst::INVITE, GameEventHandler::Bind<&AllyManager::Invite>(this, token)},
        {GameEventConst::INITIATE_ALLY_REQUEST,
         GameEventHandler::Bind<&AllyManager::InitiateAlly>(this, token)},
        {GameEventConst::LEAVE_ALLY_REQUEST,
         GameEventHandler::Bind<&AllyManager::LeaveAlly>(this, token)},
        {GameEventConst::GET_MULTIPLE_LOGS,
         GameEventHandler::Bind<&AllyManager::GetMultipleLogs>(this, token)},
    };
}

// Repeated calls are harmless: started_ keeps each handler from being registered twice.
void AllyManager::Start() {
    if (started_) return;
    started_ = true;
    for (auto& [id, handler] : Handlers()) GameEventManager::Instance().Register(id, handler);
}

// The callbacks and logs are cleared even when Start never ran, because answers can fill them
// without it. Start may be called again afterwards.
void AllyManager::Destroy() {
    OnClosePlayerView = nullptr;
    OnOnClosePlayerListView = nullptr;
    logsList.clear();
    if (!started_) return;
    started_ = false;
    // Only our own handlers: the alliance screens may listen to the same events.
    if (GameEventManager::HasInstance())
        for (auto& [id, handler] : Handlers()) GameEventManager::Instance().UnRegister(id, handler);
}

// Returns the shared entry itself, so changes made through it are seen by its other holders. Null
// means this region's logs have not been received.
AllyManager::Entry AllyManager::Find(int32_t dungeonId) const {
    for (const auto& e : logsList)
        if (e && e->DungeonId == dungeonId) return e;
    return nullptr;
}

// Asks for the logs of the region the first user belongs to. An empty list, or a null first place,
// asks for nothing.
void AllyManager::AskLogsOfFirst(const List<msg::QX8_DungeonAllyUserResponse>& users) {
    if (users && !users->empty() && users->front())
        RequestFactory::Send_Ally_Request(kLogs, users->front()->get_Dungeon_id(), 0, std::nullopt);
}

// Other record types are ignored. The matching part and the switch on RespType are independent, so
// one answer can pass through both.
void AllyManager::ProcessNetData(const std::shared_ptr<thrift::Record>& record) {
    auto r = std::dynamic_pointer_cast<Record>(record);
    if (!r) return;
    const auto& users = r->get_UserListResponse();
    if (r->get_MatchingResponse()) {
        auto item = std::make_shared<QXDialogItem>();
        item->componentId = kMatchDialog;
        item->priority = kDialogPriority;
        item->data = r;
        DialogMgr::Instance().Append(item);
        if (users) {
            // Here the event carries a second parameter, the one-ally flag; the kJoined case below
            // raises the same event with the users alone.
            dispatch::RaiseEvent(GameEventConst::JION_ALLY_RESPONSE, users, r->get_IsOneAlly());
            AskLogsOfFirst(users);
        }
    }
    switch (r->get_RespType()) {
        // Leaving and joining differ only in the event raised. Both then ask for fresh logs,
        // because the region's members have changed.
        case kLeft:
        case kJoined:
            if (users) {
                dispatch::RaiseEvent(r->get_RespType() == kLeft
                                         ? GameEventConst::LEAVE_ALLY_RESPONSE
                                         : GameEventConst::JION_ALLY_RESPONSE,
                                     users);
                AskLogsOfFirst(users);
            }
            break;
        case kFound:
            SearchResult(*r);
            break;
        // Creates the region's entry on the first answer and refills it on later ones. For
        // example, a second answer for region 5 leaves one entry for 5, with the same list objects
        // and new content.
        case kAllLogs: {
            auto entry = Find(r->get_Dungeon_id());
            if (!entry) {
                entry = std::make_shared<LocalAllyLogAndMessage>();
                entry->DungeonId = r->get_Dungeon_id();
                logsList.push_back(entry);
            }
            Refill(entry->DungeonAllyLogList, r->get_DungeonAllyLogList());
            Refill(entry->AllyChatList, r->get_AllyChatList());
            Refill(entry->UserList, users);
            dispatch::RaiseEvent(GameEventConst::MULTIPLE_CITY_LOGS, entry);
            break;
        }
        case kThanks: {
            auto entry = Find(r->get_Dungeon_id());
            // No entry is made here: GetMultipleLogs takes an existing entry as loaded, so one
            // holding a single log would stop the full list from being asked for.
            if (!entry) break;
            if (users && !users->empty() && users->front() && entry->UserList) {
                const auto& update = users->front();
                for (auto& member : *entry->UserList)
                    if (member && member->get_User_id() == update->get_User_id() &&
                        member->get_Dungeon_id() == update->get_Dungeon_id()) {
                        member->set_Help_times(update->get_Help_times());
                        member->set_Thank(update->get_Thank());
                        break;
                    }
            }
            if (r->get_DungeonAllyLogResponse()) {
                if (!entry->DungeonAllyLogList)
                    entry->DungeonAllyLogList = std::make_shared<
                        std::vector<std::shared_ptr<msg::QX8_DungeonAllyLogResponse>>>();
                entry->DungeonAllyLogList->push_back(r->get_DungeonAllyLogResponse());
            }
            // This event carries the region id, while MULTIPLE_CITY_LOGS carries the whole entry;
            // a listener to both must read different types.
            dispatch::RaiseEvent(GameEventConst::MULTIPLE_CITY_LOGS_ADD, entry->DungeonId);
            break;
        }
        case kChat: {
            auto entry = Find(r->get_Dungeon_id());
            const auto& chat = r->get_AllyChatList();
            // Chat for a region without an entry is dropped, for the same reason as in kThanks. An
            // empty chat list raises no event.
            if (!entry || !chat || chat->empty()) break;
            if (!entry->AllyChatList)
                entry->AllyChatList =
                    std::make_shared<std::vector<std::shared_ptr<msg::AllyChatResponse>>>();
            entry->AllyChatList->insert(entry->AllyChatList->end(), chat->begin(), chat->end());
            dispatch::RaiseEvent(GameEventConst::MULTIPLE_CITY_MESSAGE_ADD, entry->DungeonId);
            break;
        }
        default:
            break;
    }
}

// Shows the result of a name search: it closes the search screen, then fills the open list screen
// or loads a new one.
void AllyManager::SearchResult(const Record& record) {
    if (OnClosePlayerView) {
        // The callback is moved out and the member cleared before the call, so it runs once and
        // closing cannot find it still set. A moved-from std::function has no defined content,
        // hence the explicit nullptr.
        auto close = std::move(OnClosePlayerView);
        OnClosePlayerView = nullptr;
        close();
    }
    auto listed = SceneMgr::Instance().Get(kFindPlayerList);
    auto* list = listed ? dynamic_cast<IFindPlayerListView*>(listed.Get()) : nullptr;
    const auto& users = record.get_UserListResponse();
    // Nobody found: a message appears, and a list that is already open stays open with its busy
    // sign removed.
    if (!users || users->empty()) {
        DialogMgr::Instance().OpenMessage(kNotFoundText, true, kMessageTemplate, kDialogPriority);
        if (list) list->HideBusy();
        return;
    }
    if (list) {
        list->SetResponse(users);
        return;
    }
    // The lambda copies the shared pointer, so the users outlive the answer while the screen
    // loads.
    SceneMgr::Instance().LoadAsync(
        kFindPlayerList,
        [users](SceneMgr::Viewer viewer) {
            auto* view = viewer ? dynamic_cast<IFindPlayerListView*>(viewer.Get()) : nullptr;
            if (!view) return;
            view->SetResponse(users);
            engine::Ref<IQXSceneViewer> held = viewer;
            // Kept for InitiateAlly, which closes the list once an invitation is confirmed. The
            // reference and the cast are checked again at that time.
            AllyManager::Instance().OnOnClosePlayerListView = [held] {
                if (auto* v = held ? dynamic_cast<IFindPlayerListView*>(held.Get()) : nullptr)
                    v->Close();
            };
        },
        false, false);
}

// Opens the player search for a region; missing input means region 0. Nothing is returned to the
// sender of the event.
OutPtr AllyManager::Invite(const InputPtr& input) {
    const int32_t dungeon = input ? input->GetParam<int32_t>(0) : 0;
    SceneMgr::Instance().LoadAsync(
        kFindPlayer,
        [dungeon](SceneMgr::Viewer viewer) {
            auto* view = viewer ? dynamic_cast<IFindPlayerView*>(viewer.Get()) : nullptr;
            if (!view) return;
            // The typed name goes out as kSearch with the region fixed at opening. The answer
            // arrives as kFound and ends in SearchResult, which closes this screen.
            view->SetOnCallBack([dungeon](const std::string& name) {
                RequestFactory::Send_Ally_Request(kSearch, dungeon, 0, name);
            });
            engine::Ref<IQXSceneViewer> held = viewer;
            AllyManager::Instance().OnClosePlayerView = [held] {
                if (auto* v = held ? dynamic_cast<IFindPlayerView*>(held.Get()) : nullptr)
                    v->Close();
            };
        },
        false, false);
    return nullptr;
}

// Needs the chosen user as parameter 0 and does nothing without one.
OutPtr AllyManager::InitiateAlly(const InputPtr& input) {
    auto user =
        input ? input->GetParam<std::shared_ptr<msg::QX8_DungeonAllyUserResponse>>(0) : nullptr;
    if (!user) return nullptr;
    const auto text = Format(ConstDict::Instance().Get(kInviteText),
                             widgets::EscapeMarkup(user->get_User_name().value_or("")));
    // The list closes on confirmation only, so a player who cancels can still choose someone else.
    // The captured pointer keeps the user record alive until then.
    Confirm(text, [user] {
        auto& self = AllyManager::Instance();
        if (self.OnOnClosePlayerListView) {
            auto close = std::move(self.OnOnClosePlayerListView);
            self.OnOnClosePlayerListView = nullptr;
            close();
        }
        RequestFactory::Send_Ally_Request(kInvite, user->get_Dungeon_id(), user->get_User_id(),
                                          std::nullopt);
    });
    return nullptr;
}

// Leaves the alliance of the given region after confirmation. The stored logs are not touched
// here; the kLeft answer leads to new ones.
OutPtr AllyManager::LeaveAlly(const InputPtr& input) {
    const int32_t dungeon = input ? input->GetParam<int32_t>(0) : 0;
    Confirm(ConstDict::Instance().Get(kLeaveText), [dungeon] {
        RequestFactory::Send_Ally_Request(kLeave, dungeon, QXUserInfo::GameUserId(), std::nullopt);
    });
    return nullptr;
}

// Answers at once from the store. On the first call for a region the returned entry is null and a
// request goes out; the data follows later through MULTIPLE_CITY_LOGS. Once the entry exists,
// further calls send nothing.
OutPtr AllyManager::GetMultipleLogs(const InputPtr& input) {
    const int32_t dungeon = input ? input->GetParam<int32_t>(0) : 0;
    auto entry = Find(dungeon);
    if (!entry) RequestFactory::Send_Ally_Request(kLogs, dungeon, 0, std::nullopt);
    return std::make_shared<OutEventParam>(std::vector<std::any>{entry, true});
}

void AllyServices::Start() { AllyManager::Instance().Start(); }
void AllyServices::Destroy() {
    // Checks first, so that shutting down does not create the manager just to destroy it.
    if (AllyManager::HasInstance()) AllyManager::Instance().Destroy();
}
void AllyServices::ProcessNetData(const std::shared_ptr<thrift::Record>& record) {
    AllyManager::Instance().ProcessNetData(record);
}

// One object serves both interfaces, and the two registrations share its ownership. The early
// return keeps a second call from replacing it.
void RegisterAllyManager() {
    auto& services = QXServices::Instance();
    if (services.GetService<qx::IAllyManager>()) return;
    auto manager = std::make_shared<AllyServices>();
    services.Regist<qx::IAllyManager>(std::static_pointer_cast<qx::IAllyManager>(manager));
    services.Regist<dispatch::IAllyManager>(
        std::static_pointer_cast<dispatch::IAllyManager>(manager));
}

}  // namespace qx::features::city
