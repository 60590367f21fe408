#pragma once
// The troop list (68072, 68073): troops as cards in rows of a recycled list, in one of five uses:
// picking own troops to send to a point, an overview of the own troops, the clan's troops inside
// and outside, and a point leader's choice among a point's troops. Confirming hands the picked
// ids to the opener's callback, or sends the war request of the use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::clanwar {

enum class ClanFightTroopListStyle : int32_t {
    Self = 0,
    SelfSimple = 1,
    ClanIn = 2,
    ClanOut = 3,
    PointLeaderOut = 4,
};

class ClanFightTroopListView;

// One troop card; without a record it is the add-troop slot.
class ClanFightTroopItem
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightTroopsResponse> {
  public:
    static constexpr int32_t kAdd = 10, kDead = 11, kElsewhere = 12, kSelected = 13, kName = 14,
                             kIcon = 15, kFighting = 16, kTroop = 17, kCount = 18, kCategory = 19,
                             kStatus = 20, kPointIcon = 21, kPointName = 22, kAction = 23,
                             kGuide = 24;
    static constexpr int32_t kCategorySprites = 100021, kClanColours = 70005;
    static constexpr int32_t kAddGuide = 68075001;
    static constexpr int8_t DeadState = 2;

    ClanFightTroopListStyle Style = ClanFightTroopListStyle::Self;
    ClanFightTroopListView* Parent = nullptr;
    bool IsNotUpdateName = false;

    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value);
    static bool IsPickable(int8_t state) { return state == 3 || state == 5; }
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;

  private:
    bool isSelected = false;
};

// One row of cards.
class ClanFightTroopGroup : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrid = 1, kCard = 100, kDefaultSize = 5;

    ClanFightTroopListStyle Style = ClanFightTroopListStyle::Self;
    ClanFightTroopListView* Parent = nullptr;
    bool IsReady = false;

    int32_t Size();
    void UpdateData(const std::vector<TroopPtr>& list);
    // Gives the card of the troop's id the new record; false when no card shows it.
    bool UpdateData(const TroopPtr& troop, int8_t responseType);
    void SelectAll();
    void Preload();
    const std::vector<engine::Ref<ClanFightTroopItem>>& Items() const { return items; }

  private:
    std::vector<engine::Ref<ClanFightTroopItem>> items;
    int32_t mSize = 0;
};

class ClanFightTroopListView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68072, ClanInSceneId = 68073, MapSceneId = 68070;
    static constexpr int32_t kTitle = 1, kList = 2, kFirst = 4, kSecond = 6, kExtra7 = 7,
                             kExtra8 = 8, kAwardMount = 9, kDefendToggle = 10, kRow = 101,
                             kRowViews = 102, kFrame = 10000, kEmpty = 11;
    static constexpr int32_t kTexts = 22703, kDefaultRowViews = 4;
    static constexpr float kAwardScale = 0.7f;
    static constexpr const char* kHelpTitle = "帮助";
    // Requests 189 by kind.
    static constexpr int8_t AskOwn = 2, SendTroops = 4, ClanOutRecall = 5, ClanInAdd = 6,
                            PickOnPoint = 16, Revive = 17, OwnQuery = 18, AskClan = 20;
    using Callback = std::function<void(std::shared_ptr<std::vector<int32_t>>)>;

    // Set by the opener after the style; confirming hands the picked ids to it.
    Callback OnCallback;

    ClanFightTroopListStyle Style() const { return mStyle; }
    // Whether the opener has set the use yet.
    bool Styled() const { return styled_; }
    void SetStyle(ClanFightTroopListStyle value);
    int32_t PointId() const { return pointId; }
    void SetPointId(int32_t value);
    int32_t GroupSize();
    int32_t WrapSize();

    OutPtr OnInit(const InputPtr& input);
    OutPtr OnInitList(const InputPtr& input);
    OutPtr OnUpdateTroop(const InputPtr& input);
    OutPtr OnSelecteTroop(const InputPtr& input);
    OutPtr OnUnselecteTroop(const InputPtr& input);
    static bool IsEmptyEmbattle(const std::shared_ptr<OrderedMap<int32_t, int32_t>>& site);
    void UpdateAwards();
    void OnFunction(int32_t key) { _OnFunction(key); }

    // The troops as shown, row by row (a null entry the add slot).
    const std::vector<std::vector<TroopPtr>>& Rows() const { return rows; }
    const std::vector<engine::Ref<ClanFightTroopGroup>>& Groups() const { return items; }
    const std::vector<engine::Ref<ClanFightTroopItem>>& Selects() const { return selects; }
    const std::vector<int32_t>& DeadTroopIds() const { return deadTroopIds; }
    // The sorted list a troop event shows; exposed for the list's order.
    static std::vector<TroopPtr> DisplayList(const std::vector<TroopPtr>& troops, bool addSlot);
    // The shown list cut into rows of groupSize cards, and the fallen troops' ids.
    static void BuildRows(const std::vector<TroopPtr>& troops, bool addSlot, int32_t groupSize,
                          std::vector<std::vector<TroopPtr>>& rows,
                          std::vector<int32_t>& deadTroopIds);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnFunction(int key) override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    void HandleGotoMsg(const std::string& msg) override;
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void registerEvents(bool on);
    void build(const std::vector<TroopPtr>& troops);
    void updateSecondButton();
    void updateDefendToggle();
    void confirm(int8_t kind);
    void setText(int32_t id, int32_t key);
    void setButton(int32_t id, QXUITriggerState state, int32_t key);
    void cost(bool add);

    int32_t mGroupSize = 0;
    int32_t mWrapSize = 0;
    ClanFightTroopListStyle mStyle = ClanFightTroopListStyle::Self;
    bool styled_ = false;
    bool registered_ = false;
    bool costAdded_ = false;
    int32_t pointId = 0;
    // A goto's point (its message), set once the goto's use is.
    int32_t gotoPoint_ = 0;
    std::vector<engine::Ref<ClanFightTroopGroup>> items;
    std::vector<engine::Ref<ClanFightTroopItem>> selects;
    std::vector<int32_t> deadTroopIds;
    std::vector<std::vector<TroopPtr>> rows;
    engine::Ref<ResourceTemplateContrl> rContrl;
    bool loadingAwards_ = false;
};

// A troop's point icon; a point without one shows the map's point marker, as its node does.
void SetPointIcon(IQXRefData& table, int32_t id, int32_t pointIcon);

void RegisterTroopList();

}  // namespace qx::features::clanwar
