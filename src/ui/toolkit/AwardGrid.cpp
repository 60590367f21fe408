/*
 * Shows a list of resources as pooled item cells in a table element and answers the clicks on
 * them. The Build overloads narrow down to the one taking a shared list, which drops repeats
 * within a frame and passes the list to InstanceTemplate. That method gives the pool helper two
 * closures, one that sets up a cell and one for the finish. Both read the grid's fields when they
 * run, so scale and callbacks belong in place before Build. The loader at the end creates a grid
 * under a mount point and hands it to its caller.
 */
#include "ui/toolkit/AwardGrid.h"

#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/QXUtils.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx {

using X = QXRefDataExtension;

void ResourceTemplateContrl::Build(const std::shared_ptr<const ResourceList>& resources,
                                   const std::vector<int32_t>& hiddenParts) {
    const auto frame = static_cast<int32_t>(engine::Time::frameCount());
    // The first call in a frame wins and later ones are dropped, not merged: Build(A) then
    // Build(B) in frame 120 leaves A. A null list uses up the frame in the same way.
    if (built_ && frameCount == frame) return;
    built_ = true;
    frameCount = frame;
    if (!resources) {
        for (auto& cell : resourceTemplates) QXUtils::SetActiveSafe(cell, false);
        return;
    }
    InstanceTemplate(*resources, hiddenParts);
}

void ResourceTemplateContrl::Build(const ResourceList& resources,
                                   const std::vector<int32_t>& hiddenParts) {
    // The list is copied, so the caller may change or free its own as soon as this returns. The
    // call still counts towards the one build per frame.
    Build(std::make_shared<const ResourceList>(resources), hiddenParts);
}

void ResourceTemplateContrl::Build(const ItemData6::ResourcePtr& resource,
                                   const std::vector<int32_t>& hiddenParts) {
    // Returns ahead of the frame check, so a null resource does not use up the frame and a later
    // Build in it still goes through.
    if (!resource) return;
    Build(ResourceList{resource}, hiddenParts);
}

void ResourceTemplateContrl::InstanceTemplate(const ResourceList& resources,
                                              const std::vector<int32_t>& hiddenParts) {
    engine::Ref<ResourceTemplateContrl> self(this);
    // hiddenParts is captured by value because the caller's vector, often a default argument, may
    // be gone when a cell is set up. The cell and the grid are tested on each run for the same
    // reason.
    auto setCell = [self, hiddenParts](engine::Ref<ItemData6> cell,
                                       const ItemData6::ResourcePtr& resource) {
        if (!cell || !self) return;
        if (!hiddenParts.empty()) {
            cell->AddInvisiable(hiddenParts);
        } else {
            cell->SetMode(ItemData6::Mode::Normal);
        }
        // The cell takes its place at once: a spring left on a pooled cell would glide it there.
        if (auto spring = cell->gameObject().GetComponent<widgets::SpringPosition>())
            engine::DestroyImmediate(engine::Ref<engine::Object>(spring));
        // Read when the cell is set up: a scale changed later reaches this cell with the next
        // build that sets it up again.
        cell->SetScale(self->itemScale);
        cell->SetResponse(resource);
        // The click closure replaces the one from the cell's earlier use. It looks up the callback
        // at click time through ShowItemTip, so ClickCallBack also works after Build.
        cell->SetClickEvent(ItemData6::OnClick(self.Token(), [self](ItemData6* c) {
            if (self) self->ShowItemTip(c);
        }));
    };
    auto finish = [self] {
        if (!self) return;
        // The owner's callback comes before the manual reposition, so a change it makes to the
        // cells is in place when the table is laid out.
        if (self->attachCallBack) InvokeGuarded(self->attachCallBack, self->resourceTemplates);
        // With isAutoReposition on, the flag passed to the pool helper below covers the layout;
        // with it off, the table is repositioned once here.
        if (!self->isAutoReposition)
            if (auto table = self->RefData()) X::Reposition(*table, ListElement, false, false);
    };
    X::UpdateListPoolUnitRef<ItemData6, ItemData6::ResourcePtr>(
        *this, ListElement, templateID, QXLResType::TemplateUIComponent, resourceTemplates,
        resources, X::SetMethod<ItemData6, ItemData6::ResourcePtr>(Token(), setCell),
        X::OnFinish(Token(), finish), isAutoReposition);
}

void ResourceTemplateContrl::StyleColumns(int columns) {
    auto table = RefData();
    if (!table) return;
    // Only stores the setting; no layout is started here. The same holds for the three setters
    // below, so style the table before Build.
    if (auto t = table->GetEngineElement<widgets::Table>(ListElement)) t->columns = columns;
}

void ResourceTemplateContrl::StylePivot(int pivot) {
    auto table = RefData();
    if (!table) return;
    if (auto t = table->GetEngineElement<widgets::Table>(ListElement))
        t->pivot = widgets::PivotFromInt(pivot);
}

void ResourceTemplateContrl::StyleCellAlignment(int cellAlignment) {
    auto table = RefData();
    if (!table) return;
    if (auto t = table->GetEngineElement<widgets::Table>(ListElement))
        t->cellAlignment = widgets::PivotFromInt(cellAlignment);
}

void ResourceTemplateContrl::StyleItemPadding(float x, float y) {
    auto table = RefData();
    if (!table) return;
    if (auto t = table->GetEngineElement<widgets::Table>(ListElement)) t->padding = {x, y};
}

void ResourceTemplateContrl::ShowItemTip(ItemData6* cell) {
    if (!cell) return;
    // A set callback replaces the tip entirely. Without a callback and without a registered tip
    // service the click does nothing.
    if (itemClickCallBack) {
        InvokeGuarded(itemClickCallBack, cell);
        return;
    }
    if (auto tips = QXServices::Instance().GetService<IItemTips>())
        tips->ShowItemTip(*cell, tipParentNode_);
}

void ResourceTemplateContrl::RecoveryClear() {
    for (auto& cell : resourceTemplates) {
        if (!cell) continue;
        for (auto& label : cell->gameObject().GetComponentsInChildren<widgets::Label>(true))
            Utils::SetLabelNomal(label);
    }
}

void ResourceTemplateContrl::Clear() {
    // Labels are restored first because RecoveryClear finds them through resourceTemplates, which
    // the next line empties. Scale, template id, reposition flag, tip parent and the frame mark
    // keep their values.
    RecoveryClear();
    resourceTemplates.clear();
    attachCallBack = nullptr;
    itemClickCallBack = nullptr;
    isSupportDrag = false;
}

void ResourceTemplateContrl::_OnDestroy() {
    Clear();
    QXRefBehaviour::_OnDestroy();
}

void ResourceTemplateContrl::VisitFields(engine::FieldVisitor& v) {
    // The base class's fields go first. Of the grid's own fields just these three are visited;
    // callbacks and the tip parent are set from code.
    QXRefBehaviour::VisitFields(v);
    v.Field("itemScale", itemScale);
    v.Field("isAutoReposition", isAutoReposition);
    v.Field("templateID", templateID);
}

void AwardGridLoader::LoadAwards(const engine::Ref<engine::Transform>& mountPoint,
                                 OnLoaded onLoaded) {
    // The parameter is a reference that may not outlive this call, so the callback captures its
    // own Ref and can tell whether the mount point still exists.
    engine::Ref<engine::Transform> mount = mountPoint;
    QXLoader::Load<engine::GameObject>(
        ResourceTemplateContrl::TemplateId, QXLResType::TemplateUIComponent,
        engine::Vector3::zero(), engine::Quaternion::identity(), mount.Get(),
        QXLoader::OnLoaded<engine::GameObject>(
            [mount, onLoaded](engine::Ref<engine::GameObject> obj, bool error) {
                // onLoaded is not called on failure, nor when the mount point is gone, so a caller
                // must not wait for it.
                if (error || !obj) return;
                if (!mount) {
                    // A pooled object goes back to its pool; one without a pool unit is destroyed.
                    if (auto unit = obj->GetComponent<IPoolUnit>()) {
                        unit->PoolPush();
                    } else {
                        engine::Destroy(engine::Ref<engine::Object>(obj));
                    }
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                            mount, true);
                auto grid = obj->GetComponent<ResourceTemplateContrl>();
                if (!grid) return;
                // Set ahead of onLoaded, so a Build made inside the callback uses 0.8 and the
                // callback can still choose another scale.
                grid->itemScale = 0.8f;
                if (onLoaded) InvokeGuarded(onLoaded, grid);
            }));
}

void RegisterAwardGridComponents() {
    engine::ComponentTypes::Register<ResourceTemplateContrl>("ResourceTemplateContrl");
}

}  // namespace qx
