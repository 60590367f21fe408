#pragma once
// The package reward choice: the player opens a package of the bag by choosing one of its rewards
// and how many packages to open. The bag sets the package's instance and index before it runs the
// package's goto.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_OpenPackageResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::features::shop {

using PackageRewardPtr = std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>;

namespace bag {
// The count field's text as a count to open: below 1 gives 1, above the package's count gives
// that count; none when the text is no whole number (the field keeps the count it had).
std::optional<int32_t> PackageCount(const std::string& text, int32_t held);
}  // namespace bag

class PropSelectItem : public QXRefBehaviour {
  public:
    enum Element : int32_t {
        kCell = 1,
        kName = 2,
        kMarker = 3,
        kFootFrame = 4,
        kFootAnimation = 5,
        kFootImage = 6,
    };
    static constexpr int32_t kFootIds = 10005, kFootNames = 10007, kFootPriority = 50;

    PackageRewardPtr Response;
    std::function<void(PropSelectItem&)> OnSelect;
    engine::Ref<ItemData6> cell;
    // The foot-mark's animated figure under element 5, once loaded, and the id it shows.
    engine::Ref<engine::GameObject> footFigure;
    int32_t footFigureId = 0;

    void Init(const PackageRewardPtr& reward);
    void OnFunction();
    bool IsFootMark() const { return Response && Response->__isset.footMarkId; }
    // Element 6 and the figure in white at this alpha.
    void TintFootMark(float alpha);

  private:
    void LoadFootFigure(int32_t id);
    // Removes the figure and drops any load still on its way.
    void DropFootFigure();
    // Counts loads, so one arriving after a newer one is dropped.
    int32_t footLoads_ = 0;
    std::optional<float> footAlpha_;
};

class PropSelectView : public QXSceneViewer<com::tolvo::messages::QX8_OpenPackageResponse> {
  public:
    static constexpr int32_t SceneId = 97110;
    enum Element : int32_t {
        kChoices = 1,
        kMarker = 3,
        kCount = 5,
        kChoiceTemplate = 10,
        kMarkerRest = 99,
    };
    static constexpr int32_t kNoChoiceText = 6079, kMessageDialog = 50002002, kMessagePriority = 60;
    static constexpr int8_t kOpenRequest = 1;
    static constexpr float kScaleSeconds = 0.15f;
    static inline const engine::Vector3 _sizeSelect{1.1f, 1.1f, 1.1f};
    static inline const engine::Vector3 _size{0.9f, 0.9f, 0.9f};

    static inline std::optional<int32_t> ItemInstanceId;
    static inline std::optional<int32_t> ItemIndex;

    std::vector<engine::Ref<PropSelectItem>> items;
    int32_t calculateCount = 1;
    engine::Ref<PropSelectItem> currentSelect;

    void SelectPropItem(PropSelectItem& widget);
    void OnChange();
    void OnFunction(int32_t keyCode);
    void UseCount(int32_t count);
    void FouceReset();
    void OperationContrl(bool isShow);

  protected:
    void _OnStart() override;
    void _OnDisable() override;
    void _OnInit() override;

  private:
    // The bag's count of the package; none without a package.
    std::optional<int32_t> Held() const;
};

void RegisterPropSelectView();

}  // namespace qx::features::shop
