#pragma once
// The country screen: a tabbed host over function group 16, and its main tab, the country page.
// The page shows one of the three countries (name, pictures, its three officers) and, for the
// player's own, its notice and the challenge ranking; it switches countries, edits the notice
// (the king only), opens the appointment candidates and immigration, and challenges officers or
// ranking entries through the formation panel. Everything comes from clan requests 92 and 93,
// answered under response types 201, 203 and 204 and taken by the record's class.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanListResponse.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingResponse.h"
#include "protocol/ClanResponse.h"
#include "protocol/DungeonAllyResponse.h"
#include "state/StateValues.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::social {

namespace clanmsg = com::tolvo::messages;
using ClanRecord = std::shared_ptr<clanmsg::ClanResponse>;
using OfficerRecord = std::shared_ptr<clanmsg::ClanOfficerResponse>;
using RankingRecord = std::shared_ptr<clanmsg::ClanRankingResponse>;
using AllyRecord = std::shared_ptr<clanmsg::DungeonAllyResponse>;

class CountryParentView : public NavigationView {
  public:
    static constexpr int32_t SceneId = 60800;
    static constexpr int8_t kTabs = 16;
    static constexpr int32_t kTabTemplate = 1000002;
    static constexpr int32_t kItemParent = 1, kComponentParent = 2;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void NavigationItemPostProcess() override { NameTabsByFunction(); }
};

class CountryViewer;

// One officer slot (elements 10-12 of the page); a null Response is a vacant office.
class CountryPlayer : public QXRefBehaviour {
  public:
    // The power figure sits at 13: the template format numbers elements from 1.
    static constexpr int32_t kPower = 13, kName = 1, kVacantMark = 3, kChallenge = 7,
                             kCandidate = 9, kChallengeNum = 12, kMount = 6, kShown = 53,
                             kCard = 100;
    static constexpr int32_t kPowerAttribute = 152;
    static constexpr int32_t kNoChallenge = 6100, kChallengeText = 7047, kVacant = 6101,
                             kVacantHint = 6118, kSelfChallenge = 50028;
    static constexpr int32_t kCodeChallenge = 1, kCodeInfo = 3;

    engine::Ref<CountryViewer> ParentView;

    const OfficerRecord& Response() const { return response_; }
    void SetResponse(OfficerRecord officer);
    int32_t ClanId() const { return clanId_; }
    void SetClanId(int32_t id) { clanId_ = id; }
    void ShowButton(int32_t id, bool visible);
    void OnFunction(int32_t code);

  private:
    OfficerRecord response_;
    int32_t clanId_ = 0;
};

// One entry of the challenge ranking (copies of element 31 under element 23).
class CountryOfficeAreanItem : public QXRefThriftBehaviour<clanmsg::ClanRankingResponse> {
  public:
    static constexpr int32_t kPower = 1, kRank = 2, kName = 3, kIcon = 4, kButton = 5;
    static constexpr int32_t kGuideBase = 6080010;

    engine::Ref<CountryViewer> ParentViewer;

    void SetIndex(int32_t index);
    void HideButton();
    void OnFunction();

  protected:
    void _OnInit() override;
};

class CountryGroupView;

// One appointment candidate.
class CountryGroupPlayerItem : public QXRefThriftBehaviour<clanmsg::DungeonAllyResponse> {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kAlly = 3, kLevel = 4;
    engine::Ref<CountryGroupView> ParentView;
    int8_t reqType = 0;
    void OnFunction();

  protected:
    void _OnInit() override;
};

// The appointment candidates (element 42 of the page), opened for one kind of appointment.
class CountryGroupView : public QXRefBehaviour {
  public:
    static constexpr int32_t kRows = 1, kRowTemplate = 2, kClip = 3, kEmpty = 4;
    static constexpr int32_t kOpenAnimation = 10, kCloseAnimation = 11;
    static constexpr int8_t kCandidates = 15, kAppointBase = 3;

    int8_t reqType = 0;
    std::vector<engine::Ref<CountryGroupPlayerItem>> items;

    void OnOpen();
    void SetData(const std::shared_ptr<std::vector<AllyRecord>>& list);
    void OnClose();
};

// The notice editor (element 41 of the page): the king edits his country's notice.
class CountryAnnouncementViewer : public QXRefBehaviour {
  public:
    static constexpr int32_t kInput = 1, kButton = 2, kLimit = 100, kOpenAnimation = 10,
                             kCloseAnimation = 11;
    static constexpr int8_t kSetNotice = 3;

    engine::Ref<CountryViewer> ParentView;

    std::string value();
    void set_value(const std::string& text);
    void SetButtonState(QXUITriggerState state, bool enabled);
    void OnOpen();
    void OnSubmit();
    void OnClose();

  protected:
    void _OnAwake() override;
};

class CountryViewer : public QXRefThriftBehaviour<clanmsg::ClanListResponse>,
                      public IPlayerUpdateListener {
  public:
    static constexpr int32_t kTitle = 1, kOwnBlock = 4, kNotice = 9, kRanking = 20, kAward = 21,
                             kTimes = 22, kRankGrid = 23, kOwnRank = 27, kRankTemplate = 31,
                             kEditor = 41, kGroup = 42, kFlag = 50, kBadge = 51, kMotto = 52,
                             kContent = 100, kSwitchAnimation = 25, kReturnAnimation = 26;
    static constexpr int32_t kFirstSlot = 10, kSlots = 3;
    static constexpr int32_t kTitleText = 20705, kNames = 100022, kFlags = 20707, kBadges = 20708,
                             kMottos = 22734, kTimesText = 1005;
    static constexpr int32_t kCountryAttribute = 31;
    static constexpr int16_t kTypes[3] = {201, 203, 204};
    static constexpr int8_t kLoad = 0, kImmigrate = 7, kRankLoad = 0, kRankAward = 5,
                            kChallenge = 1;
    static constexpr int32_t kLongList = 6;
    static constexpr float kLaterShow = 0.5f;
    static constexpr int32_t kImmigrationScreen = 60807;

    std::shared_ptr<clanmsg::ClanRankingListResponse> QXThriftData2;
    ClanRecord QXThriftData3;
    int32_t currentClanId = 0;
    int32_t selfClanId = 0;
    std::shared_ptr<std::vector<ClanRecord>> clanResponses;
    ClanRecord nextClanResp;
    std::vector<engine::Ref<CountryOfficeAreanItem>> rankPlayers;
    int32_t fightTimes = 0, fightMaxTimes = 0;
    int32_t currentShowClan = -1;
    bool isInit = true;
    bool rankingVisiable = false;

    bool IsWorship() const;
    void SetIsWorship(bool value);

    void ComponentLoadFinish(const std::string& param);
    void UpdateNotice(const std::optional<std::string>& text);
    std::string GetSelfClanNotice() const;
    void OpenRenming(int32_t kind);
    void SendRequest();
    void OnFunction(int32_t code);

    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

    // Challenges: the formation panel, and the ranking request once the fight is confirmed.
    static void Challenge(int32_t targetUserId, int32_t clanId, int32_t rankingId);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;

  private:
    void onInit2();
    void onInit3();
    void updateClan(const ClanRecord& country);
    void setRankingVisiable(bool visible);
    void switchTo(const ClanRecord& country);
    void step(int32_t by);
    ClanRecord find(int32_t clanId) const;
    bool listening_ = false;
};

void RegisterCountryPage();

}  // namespace qx::features::social
