/*
 * Declares the pieces that turn one reply type, ClanListResponse, into a ranking, an event log and
 * a donation screen. The tab keeps the last accepted ranking and log between replies, because
 * recycled rows and the donation screen need them later. Rows know nothing of the tab and reach it
 * only through CallBack.
 */
#pragma once
// The contribution tab of the country screen: the treasury, the player's own contribution, the
// country's event log and a ranking of contributors, in two pages (clan requests 11 and 12,
// answered under 203); and the donation screen 60805 that gives money or gold.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ClanListResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

using TopRecord = std::shared_ptr<com::tolvo::messages::TopPlayerResponse>;

// One contributor: 1 name, 2 title, 3 medal (ranks 1-3), 4 ranking name, 5 rank, 6 on line,
// 7 cabinet.
class CountryContributeRankItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kTitle = 2, kMedal = 3, kTopName = 4, kRank = 5, kState = 6,
                             kCabinet = 7;
    static constexpr int32_t kMedals = 100030, kOnline = 6042, kOffline = 6040;

    // Last record given to Init; while it is null a click does nothing.
    TopRecord TopPlayerResponse;
    // Called from inside Init, and only for the player's own record, so it must be set first.
    std::function<void(CountryContributeRankItem&)> CallBack;

    void Init(const TopRecord& row);
    void OnFunction();
};

class CountryContributeView : public QXRefThriftBehaviour<com::tolvo::messages::ClanListResponse> {
  public:
    struct CountryInfoLog {
        int64_t ServerTime = 0;
        std::string Content;
    };
    static constexpr int16_t kResponse = 203;
    // Rows take kFirstRow to kFirstRow + kRows - 1, here 500 to 509; other elements must stay out
    // of that range.
    static constexpr int32_t kTreasury = 1, kOwn = 2, kPageName = 3, kOwnTitle = 4, kScroll = 9,
                             kWrap = 10, kRowTemplate = 11, kLog = 20, kOwnRow = 21,
                             kFirstRow = 500, kRows = 10;
    static constexpr int32_t kTreasuryText = 6082, kOwnText = 6083, kPage11Text = 6084,
                             kPage12Text = 6085, kAgoText = 7020;
    // Serve both as the request code and as the reply type expected back.
    static constexpr int8_t kFirstPage = 11, kSecondPage = 12;
    static constexpr int32_t kCodeFirst = 102, kCodeSecond = 103, kCodeDonate = 100;
    static constexpr int32_t kDonateScreen = 60805;

    // The finished log text, rebuilt from infoLogs.
    std::string stringBuilder;
    // Newest first; the comparison in _OnInit depends on this order.
    std::vector<CountryInfoLog> infoLogs;
    // Null until the first ranking arrives, so onRowShown checks it.
    std::shared_ptr<std::vector<TopRecord>> cacheList;
    engine::Ref<QXBaseBehaviour> noticeComponent;
    // The page last asked for; 0 matches neither page.
    int8_t currentPage = 0;

    void ComponentLoadFinish(const std::string& param);
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void onOwnRow(CountryContributeRankItem& row);
    void onRowShown(engine::GameObject& item, int realIndex);
    std::function<void(CountryContributeRankItem&)> ownRowCallback();
};

class CountryContributeDetailView : public QXSceneViewer<com::tolvo::messages::ClanListResponse> {
  public:
    static constexpr int32_t SceneId = 60805;
    static constexpr int32_t kTreasury = 1, kOwn = 2, kLog = 20;
    static constexpr int8_t kDonate = 6;
    static constexpr int32_t kMoney = 3000000, kLittleGold = 100, kMuchGold = 1000;

    void FillLog(const std::string& text);
    void OnFunction(int32_t code);

  protected:
    void _OnInit() override;
};

void RegisterCountryContribute();

}  // namespace qx::features::social
