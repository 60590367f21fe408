#pragma once
// The clan copy dungeon: the main copy screen (68090) lists the open instances, the player's
// joined ones first, and polls the server every ten seconds; an instance's room (68091) shows its
// prepare panel (state 0) or its wait panel with the members (state 1); a fighting instance
// (state 2) goes to the war's battle screen. Requests are copy requests (209), answers 373.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dispatch/StepTargets.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ClanFightCopyInstance.h"
#include "protocol/ClanFightPointLeader.h"
#include "protocol/QX8_ClanFightCopyResponse.h"
#include "rx/Disposable.h"
#include "shell/mainui/MiniChatLoan.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXPlayerCard.h"

namespace qx::features::clanwar {

using CopyInstancePtr = std::shared_ptr<com::tolvo::messages::ClanFightCopyInstance>;
using CopyPointPtr = std::shared_ptr<com::tolvo::messages::ClanFightPointResponse>;

// Copy requests (209) by kind.
namespace copy {
constexpr int8_t List = 0, Copies = 1, Awards = 2, Claim = 3, Prepare = 4, Open = 5, Kick = 6,
                 Leave = 7, Start = 10, Enter = 11, Buy = 12, Back = 14, Invite = 15;
void Send(int8_t kind, int32_t instanceId, int32_t userId, int32_t copyId);
// The background's height for `joined` instances in rows of three: base, plus a row and its
// spacing per further row.
int32_t BackgroundHeight(size_t joined, int32_t base, int32_t rowHeight, float spacing);
// A copy grade's colour code (ConstDict 100014), white when the grade has none.
std::string GradeColour(int8_t trait);
}  // namespace copy

class DuplicateMainItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kAlly = 1, kIcon = 2, kGrade = 3, kName = 4, kLeader = 5, kCount = 6,
                             kState = 7;
    static constexpr int32_t kGradeSprites = 100012, kGradeColours = 100014, kFighting = 6151,
                             kWaiting = 6152, kJoined = 6153;
    CopyInstancePtr Response;
    void Init(const CopyInstancePtr& instance);
    void OnFunction();
};

class DuplicateMainView : public QXSceneViewer<com::tolvo::messages::QX8_ClanFightCopyResponse> {
  public:
    static constexpr int32_t SceneId = 68090;
    static constexpr int32_t kTimes = 1, kTimeDesc = 2, kOutput = 3, kJoinedTable = 4, kItem = 5,
                             kOthersTable = 6, kBackground = 100, kJoinedGroup = 101,
                             kOthersGroup = 102, kBaseHeight = 200, kRowHeight = 201;
    static constexpr int32_t kTimesText = 6150;
    static constexpr float kPollSeconds = 10.f;

    const std::vector<engine::Ref<DuplicateMainItem>>& Joined() const { return list; }
    const std::vector<engine::Ref<DuplicateMainItem>>& Others() const { return otherList; }
    void OnFunction(int32_t code) { _OnFunction(code); }
    void _OnFunction(int code) override;
    // Polls after `seconds`, then every ten seconds.
    void Repeat(float seconds);
    // The instance's point goes to the battle screen with the copy's join, recall and exit.
    static void StartFight(const CopyPointPtr& point);

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void refresh(const com::tolvo::messages::QX8_ClanFightCopyResponse& r);
    void onInstance(const com::tolvo::messages::QX8_ClanFightCopyResponse& r);
    // Kinds 1, 2, 3 and 12: the copy selection and the award list.
    void onLists(const com::tolvo::messages::QX8_ClanFightCopyResponse& r);
    std::vector<engine::Ref<DuplicateMainItem>> list, otherList;
    std::vector<CopyInstancePtr> others_;
    rx::DisposablePtr poll_;
};

class DuplicatePrepearePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kTimes = 1, kPrepareKey = 2, kOpenKey = 3, kHint = 4;
    static constexpr int32_t kLeadsText = 6170;
    std::function<void(int32_t code, int32_t times)> OptCallBack;
    void Init(int32_t times);
    // Only the room's leader fights or opens it: the others see both keys greyed and a line
    // naming the leader.
    void SetLeads(bool leads, const std::string& leader);
    void OnFunction(int32_t code);

  private:
    int32_t _count = 0;
};

class DuplicateWaitPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kInvite = 1, kStart = 2, kLeave = 3, kMembers = 10, kMember = 11,
                             kKick = 4, kLeaderMark = 3;
    static constexpr int32_t kReady = 6154, kCooling = 7061, kCoolSeconds = 60;
    static constexpr const char* kOpenCountdown = "Temp";
    std::function<void(bool)> OnAction;

    int32_t Time() const { return time; }
    const std::vector<engine::Ref<PlayerPotoItem>>& Players() const { return players; }
    bool Maps(const engine::Ref<PlayerPotoItem>& view) const;
    void Init(const CopyInstancePtr& instance);
    void KickPlayer(int32_t userId);
    void CoolDownTick();
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void startTick();
    void onMember(int32_t action, const engine::Ref<PlayerPotoItem>& view);
    std::vector<engine::Ref<PlayerPotoItem>> players;
    std::map<const PlayerPotoItem*, std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>>
        mapping;
    int32_t instanceId = 0;
    int32_t leaderId = 0;
    int32_t time = 0;
    rx::DisposablePtr tick_;
};

class DuplicateRoomView : public QXSceneViewerNoneResponse, public dispatch::IDuplicateRoomView {
  public:
    static constexpr int32_t SceneId = 68091;
    static constexpr int32_t kPrepare = 1, kWait = 2, kName = 10, kFlag = 11, kFill = 12,
                             kCount = 13;
    static constexpr int32_t kFlags = 100023, kCountText = 1005;

    static constexpr int32_t kChatMount = 678;

    dispatch::steps::CopyInstance Response() override { return response_; }
    void OnClose() override;
    void KickPlayer(int32_t userId) override;
    // Lends element 678 to the mini chat until the player acts (prepares with attempts left,
    // starts or leaves) or the room closes.
    void Init(dispatch::steps::CopyInstance room, int32_t times) override;
    bool ChatLent() const { return chat_.Lent(); }

  protected:
    void _OnDestroy() override;

  private:
    void onPrepare(int32_t code, int32_t times);
    CopyInstancePtr response_;
    shell::mainui::MiniChatLoan chat_;
};

void RegisterDuplicate();

}  // namespace qx::features::clanwar
