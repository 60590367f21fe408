#pragma once
// The profile's two small screens: a new role name (typed, or drawn from the name table) for a
// rename card, and a portrait among the default one and those of the generals the player owns.
// Both send the player update (176) and learn the outcome from the pushed player attribute.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "state/StateValues.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::shop {

class ModifyPlayerNameView : public QXSceneViewerNoneResponse,
                             public IPackageUpdateListener<BagRecord>,
                             public IPlayerUpdateListener {
  public:
    static constexpr int32_t SceneId = 97123;
    enum Element : int32_t {
        kInput = 1,
        kCardCell = 3,
        kDrawAnimation = 4,
        kCardItem = 10,
        kCardCount = 11,
        kFirstNameRow = 50,
        kNameRowEnd = 51,
        kInputLimit = 100,
    };
    static constexpr int32_t kDefaultCard = 1063, kDefaultCount = 1;
    static constexpr int32_t kEmptyHint = 6074, kKeepSpaces = 354, kGotoDict = 21901;
    static constexpr int32_t kItemDialog = 79992;
    static constexpr int8_t kRename = 1;
    static constexpr float kDrawSeconds = 0.3f;

    int32_t itemId = kDefaultCard;
    int32_t itemReqNum = kDefaultCount;
    std::string oldName;

    void OnFunction(int32_t keyCode);
    void OnSubmit();
    // The name to send for the typed text: none when nothing is left of it.
    static std::string CleanName(const std::string& typed, bool keepSpaces);

    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void Rename();
    void DrawName();
    void StopListening();
    bool listening_ = false;
    int32_t listenedItem_ = 0;
};

// One portrait of the list: its sprite and the click area 21.
class ModifyPlayerIconItem : public QXRefBehaviour {
  public:
    enum Element : int32_t { kPortrait = 1, kClick = 21 };
    int32_t iconId = 0;
    std::function<void(ModifyPlayerIconItem&)> CallBack;

    void Init(int32_t icon);
    // The click area's toggle: the portrait in use.
    bool Selected();
    void OnClick();
};

class ModifyPlayerIconView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 97124;
    enum Element : int32_t { kList = 1, kDefaultIcon = 10, kEntryTemplate = 100 };
    static constexpr int32_t kDefault = 10005;
    static constexpr int8_t kPortrait = 2;

    int32_t defaultIcon = kDefault;
    int32_t currentIconId = 0;
    std::vector<engine::Ref<ModifyPlayerIconItem>> items;

    void OnPick(ModifyPlayerIconItem& item);

  protected:
    void _OnStart() override;
};

void RegisterModifyPlayerViews();

}  // namespace qx::features::shop
