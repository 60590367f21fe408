#pragma once
// Dialogs about the player's own progress: the level-up tip (new level, awards, clan lines), the
// prestige tip (this level's attributes beside the next level's) and the character upgrade tip
// (ways to grow stronger, each leading to where it is done).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/toolkit/QXActionItems.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

class PlayerLevelUpView : public AbstractDialogView {
  public:
    static constexpr int kLevel = 1;
    static constexpr int kAwards = 2;
    static constexpr int kFirstInfoRow = 10;
    static constexpr int kInfoRowStep = 10;
    static constexpr int kInfoRows = 3;
    static constexpr int kOpenWithInfo = 100;
    static constexpr int kCloseWithInfo = 101;
    static constexpr int kOpenPlain = 102;
    static constexpr int kClosePlain = 103;

    bool isShowInfo = false;

    void _OnInit() override;
    void OnClose() override;

  protected:
    void _OnAwake() override;

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

class PlayerPrestigeTip : public AbstractDialogView {
  public:
    using Attributes = OrderedMap<int8_t, int32_t>;
    using PrestigeMap = std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Attributes>>>;

    static constexpr int kCurrentLevel = 1;
    static constexpr int kRows = 2;
    static constexpr int kNextLevel = 5;
    static constexpr int kRowTemplate = 10;
    static constexpr int32_t kLevelFormat = 21410;

    std::vector<engine::Ref<AttributeItem>> attributeItems;

    void _OnInit() override;
    // One line per entry in map order: the attribute's name and its short value.
    std::vector<std::string> GetAttributeList(const Attributes& attributes);

  private:
    std::string builder_;
};

class CharaterUpgradeTip : public AbstractDialogView {
  public:
    static constexpr int kTips = 1;
    static constexpr int kRows = 2;
    static constexpr int kRowTemplate = 10;

    void _OnInit() override;

  private:
    std::vector<engine::Ref<ActionGotoItem>> items_;
};

void RegisterPlayerTipComponents();

}  // namespace qx
