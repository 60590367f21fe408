#pragma once
// The older chat store beside ChatMgr: the last public lines in memory, each friend's lines in
// memory and, once more than twenty, the older ones in one small JSON log per friend on the
// device (<download root>/ChatLogs/ChatLog-<user id>.txt, at most twenty, earlier first). The
// chat screen reads its lists of friends with new and deleted conversations.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"
#include "protocol/ChatResponse.h"

namespace qx::features::social {

using ChatLine = std::shared_ptr<com::tolvo::messages::ChatResponse>;
using ChatLines = std::vector<ChatLine>;
using FriendChats = OrderedMap<int32_t, ChatLines>;

class IChatUpdater {
  public:
    virtual ~IChatUpdater() = default;
    // The chat type followed; 127 follows every type.
    virtual int8_t getChatType() = 0;
    virtual void UpdateChat(const ChatLine& line) = 0;
};

class ChatManager : public QXSingleton<ChatManager> {
  public:
    static constexpr int32_t MAX_OTHER_CHAT_NUM = 30;
    static constexpr int32_t MAX_FRIEND_CHAT_NUM = 20;
    static constexpr int8_t kFriendType = 6, kFriendReplyType = 7, kEveryType = 127;
    // A log file larger than this is not one this store wrote: it is left unread.
    static constexpr size_t kMaxLogBytes = 1 << 20;

    // The return to login: the next account starts without this one's lines and lists.
    void OnSingletonReset() override;

    void regist(IChatUpdater* updater, bool getValueNow);
    void unregist(IChatUpdater* updater);
    // The public lines the type follows, oldest first.
    ChatLines getItems(int8_t chatType) const;
    // One line arriving.
    void Response(const ChatLine& line);
    bool IsHasUnreadChatsByFriendId(int32_t userId) const;
    // The friend's lines in the map when it holds at least one; else null.
    static const ChatLines* friendCacheChats(int32_t userId, const FriendChats* map);
    // The friend's logged lines, then those in memory.
    ChatLines getItemByUserId(int32_t userId);
    // Every friend's logged lines by user id; none without the folder.
    std::optional<FriendChats> GetRecentlyChat();
    const FriendChats& GetCacheNewChat();
    void RemoveFriendChat(int32_t userId);
    void AllFriendChatLogSave();
    void SetFriendMsgState(int32_t userId, int32_t msgId);
    void DelFriendChatLog(int32_t userId);
    void RemoveUserChat(int32_t userId);
    // Forgets the public lines only.
    void Clear();

    // Whether a listener of type `listener` takes a line of type `line`.
    static bool isValidChatType(int8_t listener, int8_t line);
    static bool isValidChatType2(int8_t listener, int8_t line);
    // The log's text of the lines, and the lines of a log's text (none, logged, for a text that
    // is no log; an entry whose Id is no 64-bit number is skipped).
    static std::string LogText(const ChatLines& lines);
    static ChatLines ReadLogText(const std::string& text);
    // The user id of a log file's name "ChatLog-<number>.txt"; none for any other name.
    static std::optional<int32_t> LogFileUser(const std::string& fileName);
    // The file's lines with `lines` merged in by id (a known id replaced in place), the last
    // twenty kept.
    static ChatLines MergeLog(const ChatLines& file, const ChatLines& lines);
    static std::filesystem::path LogFolder();
    static std::filesystem::path LogPath(int32_t userId);

    std::vector<int32_t> cacheNewFriendChatList;
    std::vector<int32_t> cacheDelFriendChatList;
    ChatLines items_Other;
    std::vector<int32_t> items_Friend;
    FriendChats friendChats;
    FriendChats oldFriendChats;
    std::vector<int32_t> allFriendUserIds;

  private:
    void AddCaCheChat(int32_t peer, const ChatLine& line, bool fromPlayer);
    ChatLines ReadLog(int32_t userId) const;
    // Writes the friend's log: what it held merged with `lines`. A write that fails is logged
    // and loses only these lines.
    void InputLi(int32_t userId, const ChatLines& lines);

    std::vector<IChatUpdater*> updaters;
};

}  // namespace qx::features::social
