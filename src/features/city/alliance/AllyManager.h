#pragma once
// The alliance of a multi-city region as the client sees it: the alliance answers (322) fanned
// out into the matching dialog, the city events and the search results, and a per-region cache of
// alliance logs, board messages and members that the message board reads. Invitations, leaving
// and name searches go out as alliance requests (161) once the player confirms.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "dispatch/TableTargets.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"
#include "protocol/AllyChatResponse.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyLogResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"

namespace qx::features::city {

// The search screens (68060, 68061) as the manager drives them.
class IFindPlayerView {
  public:
    virtual ~IFindPlayerView() = default;
    // The name the player typed is handed to this.
    virtual void SetOnCallBack(std::function<void(const std::string&)> onSearch) = 0;
    virtual void Close() = 0;
};
class IFindPlayerListView {
  public:
    using Members = std::shared_ptr<
        std::vector<std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>>>;
    virtual ~IFindPlayerListView() = default;
    virtual void SetResponse(const Members& members) = 0;
    virtual void HideBusy() = 0;
    virtual void Close() = 0;
};

class AllyManager : public QXSingleton<AllyManager> {
  public:
    using Record = com::tolvo::messages::QX8_DungeonAllyAllResponse;
    template <class T>
    using List = std::shared_ptr<std::vector<std::shared_ptr<T>>>;
    struct LocalAllyLogAndMessage {
        int32_t DungeonId = 0;
        List<com::tolvo::messages::QX8_DungeonAllyLogResponse> DungeonAllyLogList;
        List<com::tolvo::messages::AllyChatResponse> AllyChatList;
        List<com::tolvo::messages::QX8_DungeonAllyUserResponse> UserList;
    };
    using Entry = std::shared_ptr<LocalAllyLogAndMessage>;

    static constexpr int16_t kRequest = 161;
    static constexpr int8_t kLeave = 3, kSearch = 5, kInvite = 6, kLogs = 9;
    static constexpr int8_t kLeft = 3, kFound = 5, kJoined = 8, kAllLogs = 9, kThanks = 10;
    static constexpr int8_t kChat = 14;
    static constexpr int32_t kMatchDialog = 50002003, kDialogPriority = 60;
    static constexpr int32_t kMessageTemplate = 50002002, kConfirmTemplate = 50002001;
    static constexpr int32_t kInviteText = 7002, kLeaveText = 6013, kNotFoundText = 6041;
    static constexpr int32_t kFindPlayer = 68060, kFindPlayerList = 68061;

    std::function<void()> OnClosePlayerView;
    std::function<void()> OnOnClosePlayerListView;

    void OnSingletonReset() override;
    void Start();
    void Destroy();
    void ProcessNetData(const std::shared_ptr<thrift::Record>& record);
    // The cached entry of a region; null when none.
    Entry Find(int32_t dungeonId) const;
    const std::vector<Entry>& Cache() const { return logsList; }

    OutPtr Invite(const InputPtr& input);
    OutPtr InitiateAlly(const InputPtr& input);
    OutPtr LeaveAlly(const InputPtr& input);
    OutPtr GetMultipleLogs(const InputPtr& input);

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void AskLogsOfFirst(const List<com::tolvo::messages::QX8_DungeonAllyUserResponse>& users);
    void SearchResult(const Record& record);
    std::vector<Entry> logsList;
    bool started_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// The manager as the business-centre loader starts it and the response parser feeds it.
class AllyServices final : public qx::IAllyManager, public dispatch::IAllyManager {
  public:
    void Start() override;
    void Destroy() override;
    void ProcessNetData(const std::shared_ptr<thrift::Record>& record) override;
};

void RegisterAllyManager();

}  // namespace qx::features::city
