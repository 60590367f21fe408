#pragma once
// The player's friends, blacklist and last search result as the server sends them, and the
// listeners of each list. It decides nothing: the server answers the friend requests and this
// mirrors what comes back.
#include <cstdint>
#include <memory>
#include <vector>

#include "dispatch/SessionTargets.h"
#include "framework/QXSingleton.h"
#include "protocol/FriendResponse.h"

namespace qx::features::social {

using FriendRecord = std::shared_ptr<com::tolvo::messages::FriendResponse>;
using FriendRecordList = std::shared_ptr<std::vector<FriendRecord>>;

enum class UpdateType : uint8_t { Add = 1, Remove = 2, Update = 3 };

class IFriendUpdater {
  public:
    virtual ~IFriendUpdater() = default;
    // The list followed: 0 friends, 1 blacklist, 2 search result.
    virtual int8_t getFriendType() = 0;
    virtual void UpdateFriend(const FriendRecord& entry, UpdateType type) = 0;
    virtual void UpdateFriendList(const FriendRecordList& list) = 0;
};

class FriendManager : public QXSingleton<FriendManager> {
  public:
    static constexpr int8_t kFriends = 0, kBlacklist = 1, kQuery = 2;
    // Kinds of one change.
    static constexpr int8_t kBefriended = 0, kBlocked = 1, kUnfriended = 5, kUnblocked = 6;

    // The return to login: the next account starts without this one's lists.
    void OnSingletonReset() override;

    void InitFriendList(const FriendRecordList& list, int32_t listType);
    void Response(const FriendRecord& entry);
    void regist(IFriendUpdater* updater, bool getValueNow);
    void unregist(IFriendUpdater* updater);
    FriendRecord GetFriendByUserId(int32_t userId) const;
    bool IsMyFriend(int32_t userId) const { return GetFriendByUserId(userId) != nullptr; }
    size_t FriendNum() const { return friendList ? friendList->size() : 0; }
    const FriendRecordList& GetAllFriend() const { return friendList; }
    const FriendRecordList& GetAllBlack() const { return blackList; }
    const FriendRecordList& GetQueryList() const { return queryList; }

  private:
    static UpdateType UpdateFriend(const FriendRecord& entry, FriendRecordList& list);
    static void RemoveFriend(const FriendRecord& entry, FriendRecordList& list);
    FriendRecordList* ListOf(int32_t type);

    FriendRecordList friendList = std::make_shared<std::vector<FriendRecord>>();
    FriendRecordList blackList = std::make_shared<std::vector<FriendRecord>>();
    FriendRecordList queryList = std::make_shared<std::vector<FriendRecord>>();
    std::vector<IFriendUpdater*> updaters;
};

// The store as the response parser feeds it (rows 153 and 154).
class FriendServices final : public dispatch::IFriendManager {
  public:
    void Response(std::shared_ptr<com::tolvo::messages::FriendResponse> record) override;
    void InitFriendList(dispatch::FriendList list, int32_t listType) override;
};

void RegisterFriendManager();

}  // namespace qx::features::social
