#pragma once
// The formation grid: six sites, each an EmbattleCellItem carrying one EmbattleGeneralItem. A
// host screen owns the formation; it fills and empties the cells and hears every change through
// the callbacks it puts on the general items. Generals move between sites by drag and drop
// (EmbattleDragDropItem on the general item), swap when dropped on each other, and leave a site
// when tapped.
#include <cstdint>
#include <functional>

#include "features/army/embattle/EmbattleGeneralIcon.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/FormationSeams.h"
#include "widgets/DragDrop.h"

namespace qx::features::army {

class EmbattleGeneralItem;

// What the general items ask of the pre-fight panel while it is open: whether the press that
// ends in a tap lasted too long to count as one.
class IEmbattleTapSource {
  public:
    static constexpr int32_t SceneId = 68005;
    virtual ~IEmbattleTapSource() = default;
    virtual bool IsTapCancle() const = 0;
};

class EmbattleCellItem : public QXEmbattleCell {
  public:
    static constexpr int32_t SITE_IMG_ID = 6110190;
    static constexpr int32_t kLockLabel = 1, kSite = 3, kCollider = 10, kGeneralItem = 20;
    // The lock text, formatted with the level needed.
    static constexpr int32_t LockTextId = 21702;

    int32_t Index = 0;

    bool IsLock() const { return _isLock; }
    void SetLockState(bool isLock, int32_t needLevel);
    bool Contains();
    void DoAction(const std::function<void(EmbattleGeneralItem&)>& action);
    void SetGeneral(const GeneralPtr& general, bool callback) override;
    void RemoveGeneral(bool callback) override;
    void RevertGeneral(const std::function<void(EmbattleGeneralIcon&)>& action);
    void SetEnable(bool enable);
    void CanEditing(bool enable);
    void Tap(bool tap);
    engine::Ref<EmbattleGeneralItem> GetEmbattleGeneralItem();
    // The site sprite shown now.
    int32_t SiteSprite() const { return siteSprite_; }
    bool ColliderEnabled();

  private:
    bool _isLock = false;
    int32_t siteSprite_ = SITE_IMG_ID;
};

class EmbattleGeneralItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kMount = 1, kCollider = 10, kCardTemplate = 66;
    // The card's mount point of the unit model, and the model's part shown only on the grid.
    static constexpr int32_t kModelMount = 999, kGridPart = 30001;
    // The general attribute that picks the unit's arms look.
    static constexpr int32_t kArmsAttribute = 72;

    GeneralPtr item;
    // The template's card reference: with it, CanEditing reaches this item's collider too.
    engine::Ref<EmbattleGeneralIcon> generalIconItem;
    std::function<void(EmbattleGeneralItem&)> onClick;
    std::function<void(EmbattleGeneralItem&)> onChange;

    void SetGeneral(const GeneralPtr& general, bool callback);
    void CreateAvatar(bool callback);
    void InstanceTank(bool callback);
    // Readies a delivered unit model for the grid: no physics or machine of its own, no buffers.
    void TankSet(const engine::Ref<engine::GameObject>& model);
    void ClearAvatar();
    void RemoveGeneral(bool callback);
    void Swap(EmbattleCellItem& cell);
    void Swap(EmbattleGeneralItem& other);
    void SetEnable(bool enable);
    void DoDragTween(bool forward);
    void OnFunction();
    void DeleteOldItem();
    engine::Ref<EmbattleGeneralIcon> RealItem() const { return _avatar; }
    const engine::Ref<engine::GameObject>& Tank() const { return _tank; }
    // The cell that carries this item (its parent's).
    engine::Ref<EmbattleCellItem> Cell();
    bool ColliderEnabled();

    void VisitFields(engine::FieldVisitor& v) override;

  private:
    void notifyChange();
    void releaseTank();
    engine::Ref<EmbattleGeneralIcon> _avatar;
    engine::Ref<engine::GameObject> _tank;
    int32_t tankId_ = 0;
    // Bumped by every request and release, so a model that arrives for an earlier card goes
    // straight back to the cache.
    uint64_t tankRequest_ = 0;
};

class EmbattleDragDropItem : public widgets::DragDropItem {
  public:
    engine::Ref<EmbattleGeneralItem> Self();

  protected:
    void OnPress(bool isPressed) override;
    void OnDragDropStart() override;
    void OnDragDropRelease(engine::Ref<engine::GameObject> surface) override;
    void OnDragDropEnd(engine::Ref<engine::GameObject> surface) override;

  private:
    engine::Ref<EmbattleGeneralItem> self_;
};

// Sends EMBATTLE_TAP with the press state.
void DispatchEmbattleTap(bool pressed);

void RegisterGrid();

}  // namespace qx::features::army
