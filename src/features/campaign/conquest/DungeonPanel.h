#pragma once
// The map list of a home-city dungeon (68004): one row per map, the map in play expanded as a
// strip of its dungeon generals and its award box. The rows and strip hold their widgets
// directly (template fields); the panel binds their taps when it makes them, and the 319 row
// hands it the dungeon's maps and fight results through IDungeonPanel.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/StepTargets.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_DungeonAllResponse.h"
#include "protocol/QX8_DungeonGeneralResponse.h"
#include "protocol/QX8_DungeonMapResponse.h"
#include "ui/framework/ConquestSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace widgets {
class Label;
class Sprite;
class Table;
class Texture;
class TweenScale;
}  // namespace widgets

namespace qx::features::campaign {

using DungeonMapPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonMapResponse>;
using DungeonGeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonGeneralResponse>;

// Whether the player's progress (region attribute 32, map attribute 33) reaches the map; each id
// is compared by itself.
bool DungeonMapReached(int32_t dungeonId, int32_t mapId, const DungeonMapPtr& map);
// The strip's background width: 98 a general plus 28, and 98 more for an award box.
int32_t DungeonStripWidth(size_t generals, bool award);
// The fight-result message: the text, then the amount of the first resource when there is one.
std::string DungeonFightMessage(const std::string& text, const DungeonGeneralPtr& general);

// One map row.
class DungeonListItem : public QXBaseBehaviour {
  public:
    static constexpr int32_t kRequiredLevelFormat = 7012;
    engine::Ref<widgets::Label> NameLabel;
    engine::Ref<engine::GameObject> Level;
    engine::Ref<engine::GameObject> States;
    engine::Ref<widgets::Label> RequrieLevel;
    engine::Ref<widgets::Sprite> CityTex;
    engine::Ref<widgets::Sprite> BgSprite;
    engine::Color OriginColor{0.95686275f, 0.827451f, 0.70980394f, 1.0f};
    std::function<void(DungeonListItem&)> OnClicked;

    const DungeonMapPtr& Data() const { return data_; }
    void SetData(const DungeonMapPtr& map);
    void SetFakeData(const DungeonMapPtr& map);
    void OnClick();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    DungeonMapPtr data_;
};

// One dungeon general of the strip.
class DungeonItem : public QXBaseBehaviour {
  public:
    static constexpr const char* kBossBackground = "10010100";
    static constexpr const char* kNormalBackground = "10010090";
    static constexpr int32_t kImagePriority = 50;
    engine::Ref<widgets::Sprite> BgSprite;
    engine::Ref<engine::GameObject> AttackedSprite;
    engine::Ref<widgets::Label> NameLabel;
    engine::Ref<widgets::Texture> TypeTex;
    std::function<void(DungeonItem&)> OnClicked;

    const DungeonGeneralPtr& Data() const { return data_; }
    void SetData(const DungeonGeneralPtr& general);
    void UpdateData(const DungeonGeneralPtr& general);
    void OnClick();
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    DungeonGeneralPtr data_;
};

// The strip's award box.
class DungeonRewardItem : public QXBaseBehaviour {
  public:
    std::function<void(DungeonRewardItem&)> OnClicked;
    void OnClick();
};

// The map in play, expanded.
class DungeonExtendItem : public QXBaseBehaviour {
  public:
    static constexpr int32_t kEntryWidth = 98, kEdges = 28;
    engine::Ref<widgets::Table> ExtendTable;
    engine::Ref<widgets::Label> TitleLabel;
    engine::Ref<widgets::Sprite> BgSprite;
    engine::Ref<engine::GameObject> ItemObj;
    engine::Ref<engine::GameObject> RewardItemObj;
    // Given to every general and award box it makes.
    std::function<void(DungeonItem&)> OnClickItem;
    std::function<void(DungeonRewardItem&)> OnClickReward;

    const DungeonMapPtr& Data() const { return mData; }
    void SetData(const DungeonMapPtr& map);
    void UpdateData(const DungeonGeneralPtr& general);
    bool GetCurrentBossState() const;
    void RemoveAllTmpObjs();
    std::vector<engine::Ref<DungeonItem>> Items() const;
    engine::Ref<DungeonRewardItem> Reward() const;
    void VisitFields(engine::FieldVisitor& v) override;

  private:
    DungeonMapPtr mData;
    std::vector<engine::Ref<engine::GameObject>> tmpObjs;
};

class QX8DungeonPanel : public QXSceneViewerNoneResponse,
                        public dispatch::IDungeonPanel,
                        public IDungeonPanelTitle {
  public:
    static constexpr int32_t SceneId = 68004;
    static constexpr int32_t kTable = 1, kRowTemplate = 2, kExtendTemplate = 3, kTitle = 4;
    static constexpr int32_t kFightText = 6031, kBossAliveText = 6032, MessageDialog = 50002002;
    static constexpr int32_t kMessagePriority = 60, kPveEmbattle = 1;
    static constexpr int16_t kDungeonAttr = 32, kMapAttr = 33;
    static constexpr int8_t kAskMaps = 1, kFightGeneral = 2, kFightMap = 3, kAskSweep = 4;
    static constexpr int8_t kSweep = 5, kClaimAward = 6;
    static constexpr float kExpandDelay = 0.5f;

    void SetTitle(const std::string& text) override;
    void SetData(std::shared_ptr<com::tolvo::messages::QX8_DungeonAllResponse> record) override;
    void OnClickDungeonListItem(DungeonListItem& row);
    void OnClickDungeonItem(DungeonItem& item);
    void OnClickDungeonReward(DungeonRewardItem& reward);
    void OnSuppressDungeon(int32_t count);
    void OnSuppressBandit();
    void RefreshListByGetAward();
    void OnBack() override;

    engine::Ref<DungeonExtendItem> ExtendItem() const { return extendItem_; }
    engine::Ref<DungeonListItem> FakeDungeonItem() const { return fakeItem_; }
    const DungeonMapPtr& CurrentMapdata() const { return currentMap_; }
    const DungeonMapPtr& SuppressData() const { return suppressData_; }
    // The rows made by the last fill, in list order (the placeholder included).
    std::vector<engine::Ref<DungeonListItem>> Rows() const;

  private:
    void Expand();
    void Collapse();
    void Reposition();
    engine::Ref<widgets::Table> Layout();
    engine::Ref<widgets::TweenScale> ExtendTween() const;

    std::vector<engine::Ref<engine::GameObject>> tmpObjs_;
    engine::Ref<DungeonExtendItem> extendItem_;
    engine::Ref<DungeonListItem> fakeItem_;
    DungeonMapPtr currentMap_;
    DungeonMapPtr suppressData_;
    rx::DisposablePtr expand_;
};

void RegisterDungeonPanel();

}  // namespace qx::features::campaign
