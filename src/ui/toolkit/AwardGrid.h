#pragma once
// The award grid: a list of resources shown as a table of pooled item cells, on its own UI
// template (9999998). Screens set it up through its fields or setters and call Build whenever
// their data changes; at most one build is taken per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "engine/Transform.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXServices.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

// Opens the item tip of a cell on the top screen; registered by the item tips.
class IItemTips : public IService {
  public:
    virtual void ShowItemTip(ItemData6& cell, int32_t elementId) = 0;
};

class ResourceTemplateContrl : public QXRefBehaviour {
  public:
    using ResourceList = std::vector<ItemData6::ResourcePtr>;
    using OnAttach = Callback<void(const std::vector<engine::Ref<ItemData6>>&)>;
    using OnItemClick = Callback<void(ItemData6*)>;

    static constexpr int32_t TemplateId = 9999998;
    // Element 1 lays the cells out.
    static constexpr int32_t ListElement = 1;

    std::vector<engine::Ref<ItemData6>> resourceTemplates;
    OnAttach attachCallBack;
    OnItemClick itemClickCallBack;
    float itemScale = 1.0f;
    bool isSupportDrag = false;
    bool isAutoReposition = true;
    int32_t templateID = ItemData6::TemplateId;
    int32_t frameCount = 0;

    int32_t TipParentNode() const { return tipParentNode_; }
    void SetTipParentNode(int32_t id) { tipParentNode_ = id; }

    // A null list hides every held cell; hiddenParts empty means mode Normal.
    void Build(const std::shared_ptr<const ResourceList>& resources,
               const std::vector<int32_t>& hiddenParts = {});
    void Build(const ResourceList& resources, const std::vector<int32_t>& hiddenParts = {});
    // A null resource changes nothing.
    void Build(const ItemData6::ResourcePtr& resource, const std::vector<int32_t>& hiddenParts);

    // Table settings at element 1; nothing without a table there.
    void StyleColumns(int columns);
    // Nine-way pivots of the table (0 top left ... 8 bottom right).
    void StylePivot(int pivot);
    void StyleCellAlignment(int cellAlignment);
    void StyleItemPadding(float x, float y);
    void StyleItemScale(float scale) { itemScale = scale; }
    void AttachCallBack(OnAttach callback) { attachCallBack = std::move(callback); }
    void ClickCallBack(OnItemClick callback) { itemClickCallBack = std::move(callback); }
    void SupportDrag() { isSupportDrag = true; }
    void AutoReposition(bool on) { isAutoReposition = on; }
    void SetTemplateItemID(int32_t id) { templateID = id; }

    // The click of every cell: the click callback when set, else the item tip.
    void ShowItemTip(ItemData6* cell);
    // Gives every label of the held cells its configured look back.
    void RecoveryClear();
    void Clear();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnDestroy() override;

  private:
    void InstanceTemplate(const ResourceList& resources, const std::vector<int32_t>& hiddenParts);

    int32_t tipParentNode_ = 0;
    // Frame 0 is a real frame too: the first build is never taken for a repeat.
    bool built_ = false;
};

struct AwardGridLoader {
    using OnLoaded = Callback<void(engine::Ref<ResourceTemplateContrl>)>;
    // Loads the grid template under mountPoint (placement reset) and hands the grid over with
    // cell scale 0.8. With no mount point (or one gone meanwhile) the object goes back.
    static void LoadAwards(const engine::Ref<engine::Transform>& mountPoint, OnLoaded onLoaded);
};

void RegisterAwardGridComponents();

}  // namespace qx
