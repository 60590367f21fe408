#pragma once
// A slot's gem socket (GemIndexItem) and the gem selection (EquipGemSelectView) it opens: the
// bag's gems that fit the slot as GemSelectItem rows, each inlaying or replacing the socket's gem,
// and the socket's own gem as a first row that upgrades it when the bag holds two more of its
// level. The inlay panel and the combined feature panel share both.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "features/gear/equipment/EquipBagEars.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace com::tolvo::messages {
class QX8_WuQiDetailResponse;
}

namespace qx::features::gear {

using GemRecord = std::shared_ptr<com::tolvo::messages::QX8_WuQiDetailResponse>;

enum class GemOperation : int8_t { None = 0, Inlay = 1, Replace = 2, Compose = 3 };

// The gem lines of a record's attributes (constant text 7048), as many as `slots` hold.
std::vector<std::string> GemLines(const com::tolvo::messages::QX8_WuQiDetailResponse* gem,
                                  size_t slots);

class GemIndexItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kCanInlay = 5, kFrame = 6, kIcon = 7, kFirstLine = 100;
    static constexpr int32_t kLines = 2;
    static constexpr int8_t kGemType = 2;

    GemRecord gem;
    int32_t GemIndex = 0;
    int32_t PartId = 0;
    Callback<void(GemIndexItem&, GemOperation)> CallBack;

    void Init(int32_t part, int32_t gemIndex, const GemRecord& record);
    bool Filled() const;
    void OnFunction();
};

class GemSelectItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kLevel = 3, kRecommend = 4, kIcon = 5, kFrame = 6;
    static constexpr int32_t kCount = 7, kFirstLine = 50, kLines = 2, kAction = 100;
    static constexpr int32_t kActionSprite = 101;
    static constexpr int32_t kInlayText = 6043, kReplaceText = 6048, kComposeText = 6049;
    static constexpr int32_t kLevelText = 6050;
    static constexpr int32_t kActionIcon = 1050010, kComposeIcon = 1050080;

    EquipBagEntry Gem;
    GemRecord DGem;
    Callback<void(GemSelectItem&)> CallBack;

    GemOperation Operation() const { return gemOperation_; }
    void SetOperation(GemOperation operation);
    // The socket's own gem.
    void Init(const GemRecord& record);
    // A bag gem: as the socket's, with its stack count.
    void Init(const EquipBagEntry& stack);
    void Recommend(bool flag);
    void OnFunction();

  private:
    void show(const com::tolvo::messages::QX8_WuQiDetailResponse* d);
    GemOperation gemOperation_ = GemOperation::None;
};

class EquipGemSelectView : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t kRow = 1, kGrid = 10, kScroll = 11, kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<GemSelectItem>> gemSelects;
    GemOperation operation = GemOperation::None;
    Callback<void(GemSelectItem&)> CallBack;
    engine::Ref<GemSelectItem> useItem;
    engine::Ref<GemIndexItem> currentUseGem;

    void Init(GemOperation op, const EquipBagList& gems);
    void AddUseGem(GemOperation op, GemIndexItem& socket);
    void CurrentUseItem(GemIndexItem& socket) {
        currentUseGem = engine::Ref<GemIndexItem>(&socket);
    }
    void BindData(engine::Ref<GemSelectItem> row, const EquipBagEntry& gem);
    void ClickItem(GemSelectItem& row);
    void Show();
    void Hide();
    OutPtr AddEquip(const InputPtr& input);
    OutPtr UpdateEquip(const InputPtr& input);
    OutPtr RemoveEquip(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    void relayout();
    EquipBagEars bagEars_;
};

void RegisterEquipGemSelectView();

}  // namespace qx::features::gear
