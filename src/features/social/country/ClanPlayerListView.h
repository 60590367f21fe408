#pragma once
// The members of the player's country with their power figures and offices (screen 68085), sorted
// by the criterion the player chose last; a click remembers the member, tells the opener and
// closes. The next opening scrolls to the member clicked last and makes his row blink.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/CabinetMemberInfo.h"
#include "ui/framework/ClanMemberListSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

using MemberRecord = std::shared_ptr<com::tolvo::messages::CabinetMemberInfo>;

// One member: 1 name, 2 highest power, 3 efficacy, 4 office, 5 efficacy today, 6 point, 7 the
// blink mark.
class PlayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kEfficacy = 3, kOffice = 4, kToday = 5,
                             kPoint = 6, kBlink = 7;
    MemberRecord Response;
    std::function<void(PlayerItem&)> OnClickItem;
    int32_t UserId = 0;

    void Init(const MemberRecord& member);
    void OnFunction();
};

class ClanPlayerListView : public QXSceneViewerNoneResponse, public IClanMemberList {
  public:
    static constexpr int32_t SceneId = 68085;
    static constexpr int32_t kRows = 1, kScroll = 2, kRowTemplate = 99, kFirstTab = 10;
    static constexpr int32_t kFirstCriterion = 1, kLastCriterion = 5;
    static constexpr const char* kSortPref = "PP_SortClanPlayerList";
    static constexpr float kBlinkSeconds = 10.1f;

    // The holder clicked last in any opening of this run.
    static int32_t& currentClickUserId();

    std::function<void(PlayerItem&)> onClick;
    std::shared_ptr<std::vector<MemberRecord>> datas;
    std::vector<engine::Ref<PlayerItem>> playerItems;
    bool isFirstLoad = true;

    void Init(std::shared_ptr<std::vector<MemberRecord>> members);
    // Other features' view of the list.
    void ShowMembers(std::shared_ptr<std::vector<MemberRecord>> members) override {
        Init(std::move(members));
    }
    void SetOnPick(std::function<void(int32_t)> onPick) override;
    // A sort tab: remembered for the next opening.
    void Sort(int32_t criterion);
    void SortBy(int32_t criterion);
    // The order of a criterion outside 1-5 is criterion 1's.
    static void SortMembers(std::vector<MemberRecord>& members, int32_t criterion);
    // The criterion chosen last, criterion 1 for one no tab names.
    static int32_t StoredCriterion();

  protected:
    void _OnAwake() override;

  private:
    void draw();
    void onRowClick(PlayerItem& row);
    void blink(const engine::Ref<PlayerItem>& row);
};

void RegisterClanPlayerList();

}  // namespace qx::features::social
