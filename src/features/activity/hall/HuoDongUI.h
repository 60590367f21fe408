#pragma once
// The activity hall, one class for two screens: 69012 (announcements, the month's sign-in, timed
// strength) and 69011 (limited-time activities and the challenges). A goto command's extra id
// picks the tab group and the tab first pressed; every tab asks the server again.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "dispatch/TableTargets.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ActivityResponse.h"
#include "protocol/ChallengeAllResponse.h"
#include "protocol/ChallengeResponse.h"
#include "protocol/ListActivityResponse.h"
#include "protocol/MonthQianDao.h"
#include "protocol/MonthQianDaoResponse.h"
#include "protocol/TimingStrengthListResponse.h"
#include "protocol/TimingStrengthResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::activity {

// A challenge or a limited-time activity.
class ChallengeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kAward = 3, kCount = 4, kCondition = 5, kButton = 6,
                             kImage = 7;
    static constexpr int32_t kCountFormat = 21009, kNoCount = 21010, kLevelFormat = 21007,
                             kStateTexts = 21006;
    static constexpr int32_t kChallengeGuide = 690112000, kActivityGuide = 690111000;
    std::shared_ptr<com::tolvo::messages::ChallengeResponse> thriftData;
    std::shared_ptr<com::tolvo::messages::ActivityResponse> thriftData2;

    void SetQXThriftData(std::shared_ptr<com::tolvo::messages::ChallengeResponse> r);
    void SetQXThriftData2(std::shared_ptr<com::tolvo::messages::ActivityResponse> r);
    void UpdateNum(int32_t n);
    void OnFunction();

  protected:
    void _OnAwake() override;

  private:
    void _OnInit();
    void _OnInit2();
    // The button's badge, when it has one, rewrites the count with its own.
    void FollowBadge();
};

// A day of the month's sign-in.
class MonthQianDaoItem : public QXRefThriftBehaviour<com::tolvo::messages::MonthQianDao> {
  public:
    static constexpr int32_t kCell = 1, kVip = 2, kVipMark = 3, kSigned = 4;
    static constexpr int32_t kVipFormat = 21002, kVipAsk = 21004, kVipGoto = 21903;
    static constexpr float kAutoSignDelay = 1.f;
    std::vector<engine::Ref<ItemData6>> cell;
    // Whether this day may still be signed without a tap (once a day at most).
    std::function<bool(int32_t day)> TakeAutoSign;
    void OnFunction();

  protected:
    void _OnInit() override;

  private:
    engine::RoutineHandle autoSign_;
};

// A timed-strength gift.
class TimingStrengthSomeOne
    : public QXRefThriftBehaviour<com::tolvo::messages::TimingStrengthResponse> {
  public:
    static constexpr int32_t kAwards = 1, kName = 2, kMsg = 3, kDesc = 4, kButton = 5;
    static constexpr int32_t kStateTexts = 21008, kGuide = 690113000, kBadge = 300200;
    // What the gift's award cells leave out.
    static const std::vector<int32_t> kHiddenParts;
    // The award grid, loaded on the first bind and rebuilt on later ones.
    engine::Ref<ResourceTemplateContrl> contrl;
    void OnFunction();

  protected:
    void _OnInit() override;

  private:
    void BuildAwards();
    bool loadingAwards_ = false;
};

class HuoDongUI : public QXSceneViewerNoneResponse, public dispatch::IHuoDongUI {
  public:
    static constexpr int32_t ListScreen = 69011, CalendarScreen = 69012;
    static constexpr int32_t kTitle = 1, kCount = 2, kAnnounce = 10, kRows = 11, kDays = 12,
                             kScroll = 20, kStrengthRow = 100, kDayCell = 101, kChallengeRow = 102,
                             kTabBar = 200;
    static constexpr int32_t kTitles = 21001, kTimesFormat = 21003, kMonths = 21005;
    static constexpr float kCellScale = 0.85f;

    std::vector<engine::Ref<TimingStrengthSomeOne>> foodItems;
    std::vector<engine::Ref<ChallengeItem>> challengeItems;
    std::vector<engine::Ref<MonthQianDaoItem>> qiandaoItems;
    std::shared_ptr<com::tolvo::messages::TimingStrengthListResponse> tiliResponse;
    std::shared_ptr<com::tolvo::messages::ListActivityResponse> xianshiResponse;
    std::shared_ptr<com::tolvo::messages::MonthQianDaoResponse> monthResponse;
    std::shared_ptr<com::tolvo::messages::ChallengeAllResponse> challengeAllResponse;
    int32_t currentExtraId = 0;
    int32_t currentKeyCode = 0;

    void gotoExtraEvent(int32_t extraId);
    void OnFunction(int32_t keyCode);
    void clear();

    void XianshiResponse(
        const std::shared_ptr<com::tolvo::messages::ListActivityResponse>& r) override;
    void TiliResponse(
        const std::shared_ptr<com::tolvo::messages::TimingStrengthListResponse>& r) override;
    void MonthResponse(
        const std::shared_ptr<com::tolvo::messages::MonthQianDaoResponse>& r) override;
    void ChallengeAllResponse(
        const std::shared_ptr<com::tolvo::messages::ChallengeAllResponse>& r) override;

  protected:
    void HandleGotoExtraEvent(int32_t extraId) override;
    // The guide's target is scrolled into the content's clipped panel before it points there.
    void OnFocus(engine::Ref<engine::GameObject> target, std::function<void()> onFinish,
                 float duration) override;

  private:
    void ShowPanels(bool announce, bool rows, bool days);
    void BindChallenges(
        const std::vector<std::shared_ptr<com::tolvo::messages::ChallengeResponse>>&);
    std::set<int32_t> autoSigned_;
};

void RegisterHuoDongUI();

}  // namespace qx::features::activity
