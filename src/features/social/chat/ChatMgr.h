#pragma once
// The channel chat the server pushes while the player is in the game: every message in arrival
// order, a capped history per chat type, read flags and unread counts, and the views that listen.
// The records are kept as the parser received them, never copied.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/ConstDict.h"
#include "dispatch/SessionTargets.h"
#include "framework/QXSingleton.h"
#include "protocol/ChatResponse.h"

namespace qx::features::social {

using ChatRecord = std::shared_ptr<com::tolvo::messages::ChatResponse>;
using ChatRecordList = std::shared_ptr<std::vector<ChatRecord>>;

class IChatUpdateListener {
  public:
    virtual ~IChatUpdateListener() = default;
    // The chat type wanted, -1 for every type; asked anew for each message.
    virtual int32_t GetHashKey() = 0;
    virtual void UpdateChat(const ChatRecord& response) = 0;
    // The whole history of the type; null when the type has none yet.
    virtual void UpdateChatList(const ChatRecordList& list) = 0;
    virtual void UpdateNewChatSum(int32_t sum) = 0;
};

class ChatMgr : public QXSingleton<ChatMgr> {
  public:
    // Constant int map: chat type -> largest history length.
    static constexpr int32_t kMaxHistoryMap = 311;
    static constexpr int32_t kNoCap = 2147483647;
    static constexpr int32_t kReadState = 3;

    struct ChatData {
        ChatRecord response;
        bool read = false;
        int8_t Channel() const { return response ? response->get_ChatType() : 0; }
    };
    using Entry = std::shared_ptr<ChatData>;

    void OnSingletonReset() override;

    void Add(const ChatRecord& response);
    void Modification(const ChatRecord& update);
    void Regist(IChatUpdateListener* listener, bool getValueNow);
    void Unregist(IChatUpdateListener* listener);
    bool IsRegistered(const IChatUpdateListener* listener) const;
    void CallUpdateAll(IChatUpdateListener* listener);

    ChatRecordList GetChatList(int32_t key) const;
    ChatRecordList GetChatList(int32_t channel, int32_t fromUserId, int32_t toUserId) const;
    static int32_t GetHashKey(const ChatRecord& response);
    static int32_t GetHashKey(int32_t channel, int32_t fromUserId, int32_t toUserId);
    Entry FindChatData(const ChatRecord& response) const;
    void ViewChannelMessage(int32_t channelId);
    Entry GetLastChatData() const;
    const std::vector<Entry>& GetAllDataList() const { return allDataList; }
    int32_t GetMaxHistorySum(int32_t type);
    // The cap map, read from the constants on first use; null while they have none.
    std::shared_ptr<ConstDict::I32Dict> MaxHistorySum();
    int32_t UnreadCount(int32_t type) const;
    // Caps in place of the constants' (tests and tools).
    void UseCaps(std::shared_ptr<ConstDict::I32Dict> caps) { maxHistorySum = std::move(caps); }
    void Clear();

  private:
    void addHistory(const Entry& data);
    // Listeners as they stand when a notification starts; one that leaves meanwhile is skipped.
    template <class F>
    void Notify(int32_t type, const F& call);

    std::vector<IChatUpdateListener*> listeners;
    std::map<int32_t, std::vector<Entry>> dict;
    std::map<int32_t, int32_t> sumDict;
    std::vector<Entry> allDataList;
    std::shared_ptr<ConstDict::I32Dict> maxHistorySum;
};

// The store as the response parser feeds it (rows 131 with chat types 0 to 2).
class ChatServices final : public dispatch::IChatMgr {
  public:
    void Add(std::shared_ptr<com::tolvo::messages::ChatResponse> chat) override;
    void Modification(std::shared_ptr<com::tolvo::messages::ChatResponse> chat) override;
};

void RegisterChatMgr();

}  // namespace qx::features::social
