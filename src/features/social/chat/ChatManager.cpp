/*
 * Keeps chat lines in two ways: public lines in one short list, and friend lines per conversation
 * partner, with older ones in a JSON log per friend. Response files an arriving line and then
 * tells the listeners whose type matches. RemoveFriendChat moves a long conversation's oldest
 * lines through oldFriendChats into the log, where InputLi merges them with what the file already
 * holds. Reading the logs also fills allFriendUserIds, which RemoveUserChat depends on. Lines are
 * shared pointers, so a change to one shows in every list that holds it.
 */
#include "features/social/chat/ChatManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/QXLConst.h"
#include "app/QXUserInfo.h"
#include "base/JsonInteger.h"
#include "features/social/SocialFiles.h"
#include "framework/XLogger.h"

namespace qx::features::social {

namespace msg = com::tolvo::messages;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
// Keeps the order in which values were first seen; the search is linear, which suits short lists.
template <class T>
void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool IsFriendType(int8_t type) {
    return type == ChatManager::kFriendType || type == ChatManager::kFriendReplyType;
}

// Gives the other side of the conversation, so both directions land in one list: if the player is
// 7, a line from 7 to 9 and the answer from 9 to 7 both give 9.
int32_t PeerOf(const msg::ChatResponse& line) {
    return line.get_User_id() == QXUserInfo::GameUserId() ? line.get_To_user_id()
                                                          : line.get_User_id();
}

Json TextOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

// The whole text must be the number: "12a" stops the parse before its end and gives none, as does
// a value beyond 64 bits.
std::optional<int64_t> Int64Of(const std::string& text) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

template <class T>
T Number(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end()) return T{};
    // A number beyond the field's width keeps the field's default rather than wrapping.
    return JsonIntegerIf<T>(*it).value_or(T{});
}

std::optional<std::string> Text(const Json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

// Only memory is emptied here; the log files stay on the device. Listeners are dropped too, so
// they must register again.
void ChatManager::OnSingletonReset() {
    cacheNewFriendChatList.clear();
    cacheDelFriendChatList.clear();
    items_Other.clear();
    items_Friend.clear();
    friendChats.clear();
    oldFriendChats.clear();
    allFriendUserIds.clear();
    updaters.clear();
    QXSingleton<ChatManager>::OnSingletonReset();
}

// ---- listeners

bool ChatManager::isValidChatType(int8_t listener, int8_t line) {
    // The match is one-way: a listener of type 6 also takes 7, and one of type 1 also takes 5, but
    // a listener of type 7 does not take 6.
    return (listener == kFriendType && line == kFriendReplyType) || listener == line ||
           (listener == 1 && line == 5);
}

bool ChatManager::isValidChatType2(int8_t listener, int8_t line) {
    return listener == kEveryType || isValidChatType(listener, line);
}

// A null or already registered listener is ignored, so nobody is told twice about a line. The
// replay draws on the public list alone, where Response puts no friend lines, so a friend listener
// has to fetch its history through getItemByUserId.
void ChatManager::regist(IChatUpdater* updater, bool getValueNow) {
    if (!updater || std::find(updaters.begin(), updaters.end(), updater) != updaters.end()) return;
    updaters.push_back(updater);
    if (!getValueNow) return;
    for (const auto& line : getItems(updater->getChatType())) updater->UpdateChat(line);
}

void ChatManager::unregist(IChatUpdater* updater) {
    updaters.erase(std::remove(updaters.begin(), updaters.end(), updater), updaters.end());
}

ChatLines ChatManager::getItems(int8_t chatType) const {
    ChatLines out;
    for (const auto& line : items_Other)
        if (isValidChatType(chatType, line->get_ChatType())) out.push_back(line);
    return out;
}

// ---- lines arriving

void ChatManager::Response(const ChatLine& line) {
    if (!line) return;
    if (!IsFriendType(line->get_ChatType())) {
        if (static_cast<int32_t>(items_Other.size()) > MAX_OTHER_CHAT_NUM)
            items_Other.erase(items_Other.begin());
        items_Other.push_back(line);
    } else {
        // Friend lines are filed before the listeners run, so a listener that reads the store from
        // UpdateChat already finds the new line.
        const int32_t peer = PeerOf(*line);
        AddOnce(items_Friend, peer);
        AddCaCheChat(peer, line, line->get_User_id() == QXUserInfo::GameUserId());
    }
    // A listener may leave while it is told.
    const auto listeners = updaters;
    for (auto* updater : listeners) {
        // The loop walks a copy, so registering or leaving cannot upset it. This check against the
        // live list skips a listener that an earlier one removed, whose pointer may no longer be
        // valid. One added during the round first hears the next line.
        if (std::find(updaters.begin(), updaters.end(), updater) == updaters.end()) continue;
        if (isValidChatType2(updater->getChatType(), line->get_ChatType()))
            updater->UpdateChat(line);
    }
}

void ChatManager::AddCaCheChat(int32_t peer, const ChatLine& line, bool fromPlayer) {
    friendChats[peer].push_back(line);
    // Only lines from the other side mark the conversation as new; the player's own lines do not.
    if (!fromPlayer) AddOnce(cacheNewFriendChatList, peer);
}

bool ChatManager::IsHasUnreadChatsByFriendId(int32_t userId) const {
    return std::find(items_Friend.begin(), items_Friend.end(), userId) != items_Friend.end();
}

// The result points into the given map, so use it before that map changes or goes away.
const ChatLines* ChatManager::friendCacheChats(int32_t userId, const FriendChats* map) {
    if (!map) return nullptr;
    const auto it = map->find(userId);
    return it != map->end() && !it->second.empty() ? &it->second : nullptr;
}

// Not a cheap getter: GetRecentlyChat reads the logs of all friends to find this one, and adds
// their ids to allFriendUserIds.
ChatLines ChatManager::getItemByUserId(int32_t userId) {
    ChatLines out;
    // The map read from disk lives only as long as this if statement, so the lines are copied out
    // rather than pointed to.
    if (auto logged = GetRecentlyChat())
        if (const auto* lines = friendCacheChats(userId, &*logged)) out = *lines;
    if (const auto* lines = friendCacheChats(userId, &friendChats))
        out.insert(out.end(), lines->begin(), lines->end());
    return out;
}

// Besides handing out the map, this records its user ids as known, which RemoveUserChat checks
// later.
const FriendChats& ChatManager::GetCacheNewChat() {
    for (const auto& [id, lines] : friendChats) AddOnce(allFriendUserIds, id);
    return friendChats;
}

// Clears the friend's unread mark, then trims memory to the newest twenty lines. With 25 lines in
// memory and 16 waiting in oldFriendChats, the 5 oldest move over and make 21, which is enough to
// write the log and empty the waiting list. With only 3 waiting the total is 8, so they stay in
// memory and no file is touched.
void ChatManager::RemoveFriendChat(int32_t userId) {
    items_Friend.erase(std::remove(items_Friend.begin(), items_Friend.end(), userId),
                       items_Friend.end());
    auto it = friendChats.find(userId);
    if (it == friendChats.end() || static_cast<int32_t>(it->second.size()) <= MAX_FRIEND_CHAT_NUM)
        return;
    auto& lines = it->second;
    ChatLines moved;
    if (auto old = oldFriendChats.find(userId); old != oldFriendChats.end()) moved = old->second;
    // The early return above guarantees more than twenty lines, so this unsigned subtraction
    // cannot wrap.
    const auto surplus = lines.size() - MAX_FRIEND_CHAT_NUM;
    moved.insert(moved.end(), lines.begin(), lines.begin() + static_cast<ptrdiff_t>(surplus));
    lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(surplus));
    if (static_cast<int32_t>(moved.size()) < MAX_FRIEND_CHAT_NUM) {
        oldFriendChats[userId] = std::move(moved);
        return;
    }
    InputLi(userId, moved);
    oldFriendChats.erase(userId);
}

// Memory keeps its lines after the save. Saving again adds no duplicates, since the log is merged
// by line id.
void ChatManager::AllFriendChatLogSave() {
    for (const auto& [id, lines] : friendChats) InputLi(id, lines);
}

// A friend with an entry in friendChats is marked there, without a file write. Otherwise the lines
// come from the log, are marked as fresh objects and must be written back, or the mark would be
// lost.
void ChatManager::SetFriendMsgState(int32_t userId, int32_t msgId) {
    auto lines = getItemByUserId(userId);
    auto mark = [msgId](const ChatLines& list) {
        for (const auto& line : list)
            if (line->get_Msg_id() == msgId) {
                line->set_Msg_state(1);
                line->set_Msg_check_num(line->get_Msg_check_num() + 1);
            }
    };
    if (auto it = friendChats.find(userId); it != friendChats.end()) {
        mark(it->second);
        return;
    }
    mark(lines);
    InputLi(userId, lines);
}

void ChatManager::DelFriendChatLog(int32_t userId) {
    std::error_code ec;
    // The error code form does not throw, so a log that is missing or cannot be removed passes
    // silently.
    fs::remove(LogPath(userId), ec);
}

// Only users already in allFriendUserIds are listed as deleted; GetCacheNewChat and
// GetRecentlyChat put them there.
void ChatManager::RemoveUserChat(int32_t userId) {
    if (std::find(allFriendUserIds.begin(), allFriendUserIds.end(), userId) !=
        allFriendUserIds.end())
        AddOnce(cacheDelFriendChatList, userId);
}

void ChatManager::Clear() { items_Other.clear(); }

// ---- log files

fs::path ChatManager::LogFolder() { return fs::path(QXLConst::DownloadRootPath()) / "ChatLogs"; }

fs::path ChatManager::LogPath(int32_t userId) {
    return LogFolder() / ("ChatLog-" + std::to_string(userId) + ".txt");
}

// The reverse of LogPath: "ChatLog-42.txt" gives 42, while "ChatLog-042.txt" gives none.
std::optional<int32_t> ChatManager::LogFileUser(const std::string& fileName) {
    static constexpr std::string_view kHead = "ChatLog-", kTail = ".txt";
    // Requiring more than head and tail together leaves at least one character between them, which
    // digits.front() below needs.
    if (fileName.size() <= kHead.size() + kTail.size() || !fileName.starts_with(kHead) ||
        !fileName.ends_with(kTail))
        return std::nullopt;
    const std::string digits =
        fileName.substr(kHead.size(), fileName.size() - kHead.size() - kTail.size());
    // Only the name this store writes: no sign, no leading zero.
    if (!std::isdigit(static_cast<unsigned char>(digits.front())) ||
        (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Rejects a number too large for 32 bits as well as stray characters after the digits.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

// Must stay in step with ReadLogText: a field missing from either side does not survive a save and
// reload. Id is written as text, and the reader skips an entry whose Id is a plain number.
std::string ChatManager::LogText(const ChatLines& lines) {
    Json array = Json::array();
    for (const auto& line : lines) {
        if (!line) continue;
        const auto& l = *line;
        array.push_back(Json{{"ChatTime", l.get_ChatTime()},
                             {"ChatType", l.get_ChatType()},
                             {"Content", TextOrNull(l.get_Content())},
                             {"Icon", l.get_Icon()},
                             {"Id", std::to_string(l.get_Id())},
                             {"LinkId", l.get_LinkId()},
                             {"LinkText", TextOrNull(l.get_LinkText())},
                             {"LinkType", l.get_LinkType()},
                             {"Msg_check_num", l.get_Msg_check_num()},
                             {"Msg_id", l.get_Msg_id()},
                             {"Msg_state", l.get_Msg_state()},
                             {"Msg_type", l.get_Msg_type()},
                             {"To_user_id", l.get_To_user_id()},
                             {"User_id", l.get_User_id()},
                             {"User_name", TextOrNull(l.get_User_name())}});
    }
    // A server text that is no UTF-8 is kept with its bad bytes replaced, never lost whole.
    return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ChatLines ChatManager::ReadLogText(const std::string& text) {
    Json array;
    try {
        array = Json::parse(text);
    } catch (const std::exception&) {
        // Broken text becomes a JSON null, so it takes the same path as valid JSON that is not an
        // array.
        array = Json();
    }
    ChatLines out;
    if (!array.is_array()) {
        // What the file holds is the player's conversation: it stays out of the log.
        XLogger::LogError("Parse Json Error (a chat log of " + std::to_string(text.size()) +
                          " bytes)");
        return out;
    }
    for (const auto& entry : array) {
        if (!entry.is_object()) continue;
        const auto idText = Text(entry, "Id");
        const auto id = idText ? Int64Of(*idText) : std::nullopt;
        // MergeLog keys lines by id, so an entry without a usable one is dropped rather than given
        // 0, where several would collide.
        if (!id) continue;
        auto line = std::make_shared<msg::ChatResponse>();
        line->set_ChatTime(Number<int64_t>(entry, "ChatTime"));
        line->set_ChatType(Number<int8_t>(entry, "ChatType"));
        if (auto v = Text(entry, "Content")) line->set_Content(*v);
        line->set_Icon(Number<int32_t>(entry, "Icon"));
        line->set_Id(*id);
        line->set_LinkId(Number<int32_t>(entry, "LinkId"));
        if (auto v = Text(entry, "LinkText")) line->set_LinkText(*v);
        line->set_LinkType(Number<int8_t>(entry, "LinkType"));
        line->set_Msg_check_num(Number<int32_t>(entry, "Msg_check_num"));
        line->set_Msg_id(Number<int32_t>(entry, "Msg_id"));
        line->set_Msg_state(Number<int32_t>(entry, "Msg_state"));
        line->set_Msg_type(Number<int8_t>(entry, "Msg_type"));
        line->set_To_user_id(Number<int32_t>(entry, "To_user_id"));
        line->set_User_id(Number<int32_t>(entry, "User_id"));
        if (auto v = Text(entry, "User_name")) line->set_User_name(*v);
        out.push_back(std::move(line));
    }
    return out;
}

// Within the file the first line of an id wins, within the new lines the last, and new beats file.
// A file with ids 1 to 20 merged with 19 to 23 gives 23 lines, with 19 and 20 taken from the new
// ones; the first three are cut and 4 to 23 remain.
ChatLines ChatManager::MergeLog(const ChatLines& file, const ChatLines& lines) {
    OrderedMap<int64_t, ChatLine> byId;
    for (const auto& line : file)
        if (line && byId.find(line->get_Id()) == byId.end())
            byId.insert_or_assign(line->get_Id(), line);
    for (const auto& line : lines)
        if (line) byId.insert_or_assign(line->get_Id(), line);
    ChatLines out;
    for (const auto& [id, line] : byId) out.push_back(line);
    if (static_cast<int32_t>(out.size()) > MAX_FRIEND_CHAT_NUM)
        out.erase(out.begin(), out.end() - MAX_FRIEND_CHAT_NUM);
    return out;
}

ChatLines ChatManager::ReadLog(int32_t userId) const {
    const auto text = ReadFileBounded(LogPath(userId), kMaxLogBytes);
    return text ? ReadLogText(*text) : ChatLines{};
}

// A missing folder gives no map at all, while a folder without logs gives an empty one.
std::optional<FriendChats> ChatManager::GetRecentlyChat() {
    std::error_code ec;
    const auto folder = LogFolder();
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    FriendChats out;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Only this store's own files: a regular ChatLog-<number>.txt.
        const auto id = LogFileUser(it->path().filename().string());
        if (!id || !it->is_regular_file(ec)) continue;
        const auto text = ReadFileBounded(it->path(), kMaxLogBytes);
        // A log that is too large or unreadable still gets an entry with no lines, so its user
        // counts as known.
        out.insert_or_assign(*id, text ? ReadLogText(*text) : ChatLines{});
        AddOnce(allFriendUserIds, *id);
    }
    return out;
}

// The old log is read and merged before the new file is begun. Any standard exception on the way,
// from creating the folder to the rename, ends in the error log and does not reach the caller.
void ChatManager::InputLi(int32_t userId, const ChatLines& lines) {
    try {
        fs::create_directories(LogFolder());
        // Written whole and renamed over the old log, so a failure keeps the old one.
        WriteFileAtomically(LogPath(userId), LogText(MergeLog(ReadLog(userId), lines)));
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("chat log of ") + std::to_string(userId) +
                          " not written: " + e.what());
    }
}

}  // namespace qx::features::social
