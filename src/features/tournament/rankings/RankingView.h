#pragma once
// The leaderboards: one tab per ranking type the server offers, the chosen type's players on
// seven recycled rows with rank, medal, value, titles and rank change, the player's own rank,
// and the worship panel for the leaders the player has not paid respect to yet. The row, the
// tab and the worship panel serve the other ranking screens too.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/RankingSeams.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "widgets/WrapList.h"

namespace com::tolvo::messages {
class TopPlayerResponse;
class TopResponse;
class TopTypeResponse;
class TopWorshipResponse;
class GoldConsumeRankInfo;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

using TopPlayerPtr = std::shared_ptr<com::tolvo::messages::TopPlayerResponse>;
using TopTypePtr = std::shared_ptr<com::tolvo::messages::TopTypeResponse>;
using TopWorshipPtr = std::shared_ptr<com::tolvo::messages::TopWorshipResponse>;
using TopWorshipList = std::shared_ptr<std::vector<TopWorshipPtr>>;

// What every ranking row shares: the medal of ranks 1 to 3 (int map 100030; sprite 0 for
// others) and the rank change (elements 7 arrow, 8 number, 9 the label of -1000 and 0).
namespace rankrow {
inline constexpr int32_t kMedals = 100030, kArrow = 7, kChange = 8, kChangeLabel = 9;
inline constexpr int32_t kUnchangedText = 6080, kNewText = 6081, kNew = -1000;
struct ChangeLook {
    int32_t upSprite, downSprite;
    bool turned;  // the arrow turned a quarter up or down
    engine::Color newTop, newBottom, sameTop, sameBottom;
};
void ShowMedal(IQXRefData& table, int32_t element, int32_t rank);
void ShowChange(IQXRefData& table, int32_t contrast, const ChangeLook& look);

// The `count` rows a recycling list serves, made once from the row template under the list and
// kept as elements first, first + 1 ... (named "Row0", "Row1" ..., or by their element ids).
template <class Row>
void MakeRows(IQXRefData& table, int32_t list, int32_t rowTemplate, int32_t first, int32_t count,
              bool namedByElement = false) {
    for (int32_t k = 0; k < count; ++k) {
        if (table.GetEngineElementTransform(first + k)) continue;
        auto row = QXRefDataExtension::Instantiate<Row>(table, list, rowTemplate);
        if (!row) return;
        row->gameObject().set_name(namedByElement ? std::to_string(first + k)
                                                  : "Row" + std::to_string(k));
        table.SetElement(first + k, engine::Ref<engine::GameObject>(&row->gameObject()));
    }
}
// The recycling list shown and re-sorted, its index range set for n entries.
void PrepareList(widgets::WrapList& wrap, int n);
// The entries on the `count` rows first, first + 1 ... of the recycling list: one shown row per
// entry, filled by `fill`; a row the list recycles takes the entry at its index.
template <class Row, class Entry, class Fill>
void BindRows(IQXRefData& table, widgets::WrapList& wrap, int32_t first, int32_t count,
              std::shared_ptr<const std::vector<Entry>> entries, Fill fill) {
    // Set first: the sort below already recycles rows, which must take the new entries.
    wrap.onInitializeItem = [entries, fill](engine::GameObject& item, int, int realIndex) {
        const size_t k = static_cast<size_t>(realIndex < 0 ? -realIndex : realIndex);
        if (k >= entries->size()) return;
        if (auto row = item.GetComponent<Row>()) fill(*row, (*entries)[k]);
    };
    const int n = static_cast<int>(entries->size());
    PrepareList(wrap, n);
    for (int32_t k = 0; k < count; ++k) {
        auto go = table.GetEngineElementSceneObject(first + k);
        if (!go) continue;
        go->SetActive(k < n);
        if (k >= n) continue;
        if (auto row = go->GetComponent<Row>()) fill(*row, (*entries)[static_cast<size_t>(k)]);
    }
}
}  // namespace rankrow

// One ranking type's tab.
class RankingTypeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6020301;
    static constexpr int32_t kName = 1, kTrigger = 2;
    TopTypePtr Response;
    std::function<void(RankingTypeItem&)> OnItemClick;

    void Init(const TopTypePtr& type);
    // The type's players arrived: kept, and shown as if the tab were chosen again.
    void UpdateData(const TopTypePtr& type);
    void OnFunction();
    void OnSelection();
    // Whether the tab is being shown for its own answer (which must not ask again).
    bool Answered() const { return answered_; }

  private:
    bool answered_ = false;
};

// One player of a ranking.
class RankingItem : public QXRefBehaviour, public IConciseRankRow {
  public:
    static constexpr int32_t kName = 1, kMedal = 2, kRank = 3, kTopName = 4, kIcon = 5, kExtra = 6,
                             kArrow = rankrow::kArrow, kChange = rankrow::kChange,
                             kChangeLabel = rankrow::kChangeLabel, kConciseIcon = 15, kTitle1 = 401,
                             kTitle2 = 402;
    static constexpr int32_t kUnchangedText = rankrow::kUnchangedText, kNewText = rankrow::kNewText;
    static constexpr int32_t kConciseRankText = 7101, kConciseUnit = 6270, kNoRankText = 6223;
    static constexpr int32_t kUpArrow = 40010020, kDownArrow = 40010010;

    TopPlayerPtr Response;
    std::function<void(RankingItem&)> OnItemClick;
    engine::Color c1{1, 1, 1, 1}, c2{0.94f, 0.16f, 0.94f, 1}, c3{1, 1, 1, 1},
        c4{1, 0.71f, 0.28f, 1};

    void Init(const TopPlayerPtr& entry);
    // A spender of the gold-consumption event: name, medal, rank (or the not-ranked text below
    // 1) and the gold spent ("-" for none).
    void Init(const std::shared_ptr<com::tolvo::messages::GoldConsumeRankInfo>& entry);
    // The compact form other screens use.
    void ConciseInit(const TopPlayerPtr& entry) override;
    void OnFunction();

  private:
    void ShowTitles();
};

// One leader to worship.
class WorshipItem : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6020401;
    static constexpr int32_t kButton = 1, kCard = 2, kName = 3, kPower = 4, kTitle = 5, kCount = 6;
    static constexpr int32_t kWorshipCode = 100, kPowerAttribute = 105;
    static constexpr int8_t kWorshipRequest = 100;
    TopWorshipPtr Response;

    void Init(const TopWorshipPtr& record);
    void UpdateData(const TopWorshipPtr& record);
    void LoadPlayerModel();
    void OnFunction(int32_t code);
};

// The worship panel: its slots 1, 2, 3 ... take the leaders in order.
class RankingWorshipView : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 60204;
    std::vector<engine::Ref<WorshipItem>> wItems;

    void Init(const TopWorshipList& list);
    void Hide();
};

// What both leaderboard screens share: the type tabs and the worship panel of their answers.
class TopBoard : public QXSceneViewer<com::tolvo::messages::TopResponse> {
  public:
    static constexpr int32_t kValue = 3, kTabs = 10, kList = 20, kFirstRow = 100, kRows = 7,
                             kScroll = 200, kWorshipMount = 999, kRowTemplate = 199;
    static constexpr int8_t kTypes = 0, kOneType = 1;

    std::vector<engine::Ref<RankingTypeItem>> typeItems;
    engine::Ref<RankingWorshipView> worshipView;

    virtual void TypeButtonClick(RankingTypeItem& tab) = 0;
    void OpenWorshipView();
    // Hides the seven rows.
    void ReadyClear();

  protected:
    // Kind 0: the worship panel when a leader is not worshipped yet, then the tabs, the first
    // chosen.
    void ShowTypes(const com::tolvo::messages::TopResponse& record);
    // Kind 1: the type to its tab, which shows it as if chosen again; false without such a tab.
    bool ShowType(const TopTypePtr& type);
    // A tab's choice: the type's value text, and its request when it has no players (never for
    // the tab's own answer). True when there are players to show.
    bool ChooseType(RankingTypeItem& tab, int32_t emptyElement);

  private:
    TopWorshipList worships_;
    bool loadingWorship_ = false;
};

class RankingView : public TopBoard {
  public:
    static constexpr int32_t SceneId = 60203;
    static constexpr int32_t kEmpty = 5, kOwnRank = 201;
    static constexpr int32_t kNotRanked = 2021, kOwnRankText = 2121;

    void TypeButtonClick(RankingTypeItem& tab) override;
    void InitList(const std::vector<TopPlayerPtr>& players);
    void RankItemClick(RankingItem& row);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnInit() override;
};

void RegisterRankingView();

}  // namespace qx::features::tournament
