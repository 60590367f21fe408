#pragma once
// The formation page of the character screen: a card per formation (name, level, stars,
// experience, the team's portraits, a speech line), the selected formation's side panel, the
// multi-team editor over every formation's team, and the list of the formations' total bonuses.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "features/gear/formation/CountUps.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/QXRefData.h"

namespace com::tolvo::messages {
class Formation;
class QX8_FormationAllResponse;
}  // namespace com::tolvo::messages

namespace qx {
class IMultiEmbattleEditor;
class IMultiEmbattleTeam;
}  // namespace qx

namespace qx::features::gear {

class MountAddPanel;
class ZhenfaSubPanel;

using FormationPtr = std::shared_ptr<com::tolvo::messages::Formation>;

// Stars of a star level: none for 0, else the level's place in its tier of five (a full tier
// shows five).
int32_t FormationStars(int32_t starLevel);
// The experience bar's fill: within 0..1, full without a maximum.
float FormationShare(int64_t exp, int64_t max);

// A formation card: 1 name, 2 level, 20 level while not usable, 3 experience bar, 10-14 stars,
// 15 + i the portrait slots (copies of 30, its 1 the texture), 21 speech, 50 its tween group.
class ZhenfaItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kLevel = 2, kLockedLevel = 20, kBar = 3, kFirstStar = 10;
    static constexpr int32_t kFirstPortrait = 15, kPortrait = 30, kPortraitTexture = 1;
    static constexpr int32_t kSpeech = 21, kSpeechTween = 50;
    static constexpr int32_t kGuideBase = 100027000, kLevelText = 7017, kSpeechList = 10307;
    static constexpr int32_t kPortraitBase = 100000, kStars = 5;
    static constexpr float kBarSeconds = 0.25f;

    FormationPtr Response;
    Callback<void(ZhenfaItem&)> OnClick;
    std::vector<engine::Ref<QXRefData>> _textures;
    CountUps countUps;

    void Init(const FormationPtr& d);
    // Takes the fields `d` carries; a new level counts up on the card, then onFinish.
    void UpdateData(const FormationPtr& d, std::function<void()> onFinish);
    void FillStar();
    void FillSlider();
    void Say();
    void OnFunction();
    void Update() override;
};

class ZhenfaView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_FormationAllResponse> {
  public:
    static constexpr int16_t kResponse = 368;
    static constexpr int32_t kCard = 100, kLevel = 108, kMount = 999;
    static constexpr int32_t kSidePanel = 6803201, kAddPanel = 6803202, kAddTitle = 6130;
    static constexpr int32_t kDelayMap = 10200;
    static constexpr int8_t kList = 0, kUpgrade = 2, kOneKey = 3, kSave = 5;
    static constexpr const char* kDelayInvoke = "DealyInvoke0";

    engine::Ref<MountAddPanel> mountAddPanel;
    std::string attbutes;
    std::vector<engine::Ref<ZhenfaItem>> items;
    FormationPtr oldData;
    engine::Ref<ZhenfaItem> currentItem;
    engine::Ref<ZhenfaSubPanel> _zhenfaSubPanel;
    CountUps countUps;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void CurrentSelect(ZhenfaItem& item);
    void EditorZhenfaTeam();
    void OnFunction(int32_t key);
    void DealyInvoke0();
    // The teams the editor opens on: formation id -> a copy of its generals, in list order.
    OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>> Teams() const;
    // The editor's set-up once it stands (callbacks, teams, title).
    void SetUpEditor(IMultiEmbattleEditor& editor);
    void Update() override;

  protected:
    void _OnAwake() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    FormationPtr current() const;
    void initTeam(IMultiEmbattleTeam& team, size_t& counter);
    bool sideLoading_ = false, addLoading_ = false;
    bool editorMissingLogged_ = false;
};

// Sum of the fighting capacity of the generals the store holds.
int64_t TeamFight(const std::vector<int32_t>& generals);

void RegisterZhenfaView();

}  // namespace qx::features::gear
