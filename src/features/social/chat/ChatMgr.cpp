/*
 * Holds the chat channels' lines in memory and tells listeners about them. Add wraps a line in an
 * entry shared by allDataList and its channel's history in dict, so marking the entry read shows
 * in both. Unread lines raise the channel's sum, announced before the line itself. Modification
 * changes a stored line in place and reports it through a game event rather than the listeners.
 * ChatServices offers the same store to the rest of the program as a registered service.
 */
#include "features/social/chat/ChatMgr.h"

#include <algorithm>
#include <any>

#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"

namespace qx::features::social {

// Clear drops the listeners as well as the lines, so every listener has to register again after a
// reset.
void ChatMgr::OnSingletonReset() {
    Clear();
    QXSingleton<ChatMgr>::OnSingletonReset();
}

// A listener with key -1 hears every type. The loop runs over a copy and checks the live list
// before each call, so a listener may unregister itself or another from inside its callback.
template <class F>
void ChatMgr::Notify(int32_t type, const F& call) {
    const auto snapshot = listeners;
    for (auto* l : snapshot) {
        if (!IsRegistered(l)) continue;
        const int32_t key = l->GetHashKey();
        if (key == type || key == -1) call(*l);
    }
}

void ChatMgr::Add(const ChatRecord& response) {
    if (!response) return;
    auto data = std::make_shared<ChatData>();
    data->response = response;
    data->read = response->get_Msg_state() == kReadState;
    // Stored first and announced last, so a listener asking for GetChatList in UpdateChat already
    // gets the new line.
    allDataList.push_back(data);
    addHistory(data);
    Notify(response->get_ChatType(), [&](IChatUpdateListener& l) { l.UpdateChat(response); });
}

void ChatMgr::addHistory(const Entry& data) {
    const int32_t type = data->Channel();
    auto& history = dict[type];
    history.push_back(data);
    // With a cap of 50, the 51st line pushes out the oldest if any entry in the history is read,
    // the new one included. If none is, the history grows past the cap. At most one entry goes per
    // added line, and allDataList keeps it.
    if (static_cast<int64_t>(history.size()) > GetMaxHistorySum(type)) {
        // Only once something was read does the oldest make room.
        const bool anyRead =
            std::any_of(history.begin(), history.end(), [](const Entry& e) { return e->read; });
        if (anyRead) history.erase(history.begin());
    }
    if (data->read) return;
    const int32_t count = ++sumDict[type];
    Notify(type, [&](IChatUpdateListener& l) { l.UpdateNewChatSum(count); });
}

// Finds the stored line by id and copies only the fields flagged in __isset, so a partial update
// leaves the others as they were. An unknown id changes nothing and sends no event. Histories and
// lists already handed out share the line and see the change.
void ChatMgr::Modification(const ChatRecord& update) {
    if (!update) return;
    auto it = std::find_if(allDataList.begin(), allDataList.end(), [&](const Entry& e) {
        return e->response && e->response->get_Id() == update->get_Id();
    });
    if (it == allDataList.end()) return;
    auto& to = *(*it)->response;
    const auto& from = *update;
    const auto& set = from.__isset;
    if (set.user_name) to.set_User_name(from.get_User_name());
    if (set.icon) to.set_Icon(from.get_Icon());
    if (set.linkType) to.set_LinkType(from.get_LinkType());
    if (set.linkId) to.set_LinkId(from.get_LinkId());
    if (set.linkText) to.set_LinkText(from.get_LinkText());
    if (set.chatTime) to.set_ChatTime(from.get_ChatTime());
    if (set.to_user_id) to.set_To_user_id(from.get_To_user_id());
    if (set.msg_type) to.set_Msg_type(from.get_Msg_type());
    if (set.msg_id) to.set_Msg_id(from.get_Msg_id());
    if (set.msg_check_num) to.set_Msg_check_num(from.get_Msg_check_num());
    if (set.msg_state) to.set_Msg_state(from.get_Msg_state());
    if (set.id) to.set_Id(from.get_Id());
    if (set.gotoCmd) to.set_GotoCmd(from.get_GotoCmd());
    if (set.cabinetName) to.set_CabinetName(from.get_CabinetName());
    if (set.content) to.set_Content(from.get_Content());
    if (set.user_id) to.set_User_id(from.get_User_id());
    if (set.chatType) to.set_ChatType(from.get_ChatType());
    GameEventManager::Instance().Dispatch(
        GameEventConst::MODIFICATION_MESSAGE,
        std::make_shared<InputEventParam>(std::vector<std::any>{from.get_Id()}));
}

bool ChatMgr::IsRegistered(const IChatUpdateListener* listener) const {
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void ChatMgr::Regist(IChatUpdateListener* listener, bool getValueNow) {
    if (!listener || IsRegistered(listener)) return;
    listeners.push_back(listener);
    if (getValueNow) CallUpdateAll(listener);
}

void ChatMgr::Unregist(IChatUpdateListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ChatMgr::CallUpdateAll(IChatUpdateListener* listener) {
    // A listener whose key has no history receives a null list, not an empty one, and must cope
    // with it.
    if (listener) listener->UpdateChatList(GetChatList(listener->GetHashKey()));
}

// The vector is a new one, so later lines do not appear in it, but the records inside are shared
// with the store.
ChatRecordList ChatMgr::GetChatList(int32_t key) const {
    auto it = dict.find(key);
    if (it == dict.end()) return nullptr;
    auto list = std::make_shared<std::vector<ChatRecord>>();
    list->reserve(it->second.size());
    for (const auto& e : it->second) list->push_back(e->response);
    return list;
}

// The channel is cut to eight bits, as in the GetHashKey overload below, so 257 is looked up as 1.
// The other two arguments have no effect.
ChatRecordList ChatMgr::GetChatList(int32_t channel, int32_t, int32_t) const {
    return GetChatList(static_cast<int8_t>(channel));
}

int32_t ChatMgr::GetHashKey(const ChatRecord& response) {
    return response ? response->get_ChatType() : 0;
}

int32_t ChatMgr::GetHashKey(int32_t channel, int32_t, int32_t) {
    return static_cast<int8_t>(channel);
}

// Compares pointers, not ids: a copy of a stored line is not found.
ChatMgr::Entry ChatMgr::FindChatData(const ChatRecord& response) const {
    for (const auto& e : allDataList)
        if (e->response == response) return e;
    return nullptr;
}

void ChatMgr::ViewChannelMessage(int32_t channelId) {
    for (const auto& e : allDataList)
        if (e->Channel() == channelId) e->read = true;
}

ChatMgr::Entry ChatMgr::GetLastChatData() const {
    return allDataList.empty() ? nullptr : allDataList.back();
}

std::shared_ptr<ConstDict::I32Dict> ChatMgr::MaxHistorySum() {
    // Looked up once and kept; while the lookup yields null, it is tried again on the next call.
    if (!maxHistorySum) maxHistorySum = ConstDict::Instance().GetI32Dict(kMaxHistoryMap);
    return maxHistorySum;
}

// A type without an entry, or a missing table, gets kNoCap.
int32_t ChatMgr::GetMaxHistorySum(int32_t type) {
    auto caps = MaxHistorySum();
    if (!caps) return kNoCap;
    const int32_t key = static_cast<int8_t>(type);
    auto it = caps->find(key);
    return it == caps->end() ? kNoCap : it->second;
}

int32_t ChatMgr::UnreadCount(int32_t type) const {
    auto it = sumDict.find(type);
    return it == sumDict.end() ? 0 : it->second;
}

void ChatMgr::Clear() {
    allDataList.clear();
    dict.clear();
    sumDict.clear();
    listeners.clear();
}

void ChatServices::Add(std::shared_ptr<com::tolvo::messages::ChatResponse> chat) {
    ChatMgr::Instance().Add(chat);
}

void ChatServices::Modification(std::shared_ptr<com::tolvo::messages::ChatResponse> chat) {
    ChatMgr::Instance().Modification(chat);
}

void RegisterChatMgr() {
    auto& services = QXServices::Instance();
    // An existing service is left in place, so calling this again is harmless.
    if (services.GetService<dispatch::IChatMgr>()) return;
    services.Regist<dispatch::IChatMgr>(std::make_shared<ChatServices>());
}

}  // namespace qx::features::social
