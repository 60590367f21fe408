#pragma once
// The fiefs (68108): every point of the war with its offices and their officials in one
// recycled list; an officer of the holding clan appoints to a vacant office, anyone opens an
// official's details (68109, with replace and remove), a row leads to its point, and the
// screen's button claims the fief award. Answers are response 390.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/ClanPointOfficialInfo.h"
#include "protocol/ClanPointOfficialPosition.h"
#include "protocol/ClanPointOfficialPositionAll.h"
#include "protocol/QX8_ClanPointOfficialResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

using PositionPtr = std::shared_ptr<com::tolvo::messages::ClanPointOfficialPosition>;
using PointOfficesPtr = std::shared_ptr<com::tolvo::messages::ClanPointOfficialPositionAll>;

// Official requests (225) by kind.
namespace official {
constexpr int8_t Offices = 0, Appoint = 3, Fiefs = 6, Replace = 7, Remove = 8, FiefAward = 9;
// The player's cabinet rank may appoint (1-3).
bool IsOfficer();
// The point is known to the war and held by the player's clan.
bool HeldByOwnClan(int32_t pointId);
// The official actions of the details screen for a position: 8 removes, 7 replaces through
// the clan's member list.
void OnOfficialAction(const PositionPtr& position, int32_t code);
// The clan's member list for a vacant office: the picked member is appointed (kind 3).
void PickForVacancy(const PositionPtr& position);
// Opens the details of a position's official.
void OpenOfficial(const PositionPtr& position, int32_t seconds);
}  // namespace official

class FiefPlayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kTitle = 3, kVacant = 4;
    static constexpr int32_t kVacantText = 6104, kNotOwnPoint = 6229, kNotOfficer = 6228;
    PositionPtr Resp;
    bool canOpertaionFief = false;

    void Init(const PositionPtr& position);
    void OnFunction(int32_t code);
};

class FiefItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kOffices = 4, kOfficeTemplate = 999;
    static constexpr int32_t kGotoPoint = 9004, kClanColours = 70005;
    static constexpr const char* kPlainPointIcon = "clanwar_point";
    PointOfficesPtr Resp;
    std::vector<engine::Ref<FiefPlayerItem>> fiefPlayerItems;

    void SetPlayerTemplate(const engine::Ref<engine::GameObject>& templ);
    void Init(const PointOfficesPtr& all);
    void UpdateData(const PositionPtr& position);
    void OnFunction(int32_t code);
};

class FiefView : public QXSceneViewer<com::tolvo::messages::QX8_ClanPointOfficialResponse> {
  public:
    static constexpr int32_t SceneId = 68108;
    static constexpr int32_t kRows = 1, kDesc = 2, kAward = 3, kBody = 4, kRow = 100,
                             kOfficeTemplate = 101, kRowViews = 5;
    static constexpr int8_t AskFiefs = official::Fiefs;
    const std::vector<engine::Ref<FiefItem>>& Items() const { return fiefItems; }
    void OnFunction(int32_t code) { _OnFunction(code); }
    void _OnFunction(int code) override;

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    void bindRow(const engine::Ref<FiefItem>& row, const PointOfficesPtr& all);
    std::vector<engine::Ref<FiefItem>> fiefItems;
    std::vector<PointOfficesPtr> points_;
};

// One official's details (68109): office, name, efficacy, salary, time left and the holder's
// portrait; keys 50 and 51 (for the holding clan's officers) report their codes to the opener.
class SatrapInfoView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68109;
    static constexpr int32_t kTitle = 1, kPortrait = 2, kName = 3, kEfficacy = 4, kGold = 5,
                             kTime = 6, kReplace = 50, kRemove = 51;
    static constexpr int32_t kGoldText = 22737, kNoTime = 21407, kIconAttribute = 154,
                             kImagePriority = 50;
    std::function<void(int32_t, int32_t)> OnAction;

    void Init(const PositionPtr& position, int32_t seconds);
    std::optional<int32_t> UserId() const { return _userId; }
    void OnFunction(int32_t code) { _OnFunction(code); }
    void _OnFunction(int code) override;

  private:
    std::optional<int32_t> _userId;
};

void RegisterFiefs();

}  // namespace qx::features::clanwar
