#pragma once
// Small components templates attach to their objects.
#include <cstdint>
#include <string>

#include "base/Callback.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/IQXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"

namespace qx {

// Fills the label on its object from the constant dictionary when it wakes.
class ConstStringGetter : public QXBehaviour {
  public:
    // Kept for templates that name it; the lookup writes the label on this object.
    engine::Ref<widgets::Label> label;
    int32_t mainId = 0;
    int32_t secondId = 0;

    void LoadLabel();
    // The text the lookup finds; empty when there is none.
    std::string Lookup() const;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// A row of a tactic's attribute list: the part name in text 9.
class TacticPartAttributeItem : public QXRefBehaviour {
  public:
    void InitPart(const std::string& text);
};

// A child row of a tactic's attribute list: its text in text 8.
class TacticsChildAttributeItem : public QXRefBehaviour {
  public:
    void InitChild(const std::string& text);
};

// A cell that shows one sprite (element 1), named directly or by number.
class SpriteItem : public QXRefBehaviour {
  public:
    using OnEffect = Callback<void(engine::Ref<engine::GameObject>)>;

    void Init(const std::string& spriteName);
    void Init(int32_t spriteId);
    // Loads a UI particle effect (pooled copies first) under the item, placed at its origin on
    // its layer, and hands it to onFinish.
    void EffectLoad(int32_t effectId, OnEffect onFinish = nullptr);
    // Destroys every child of the item, loaded effects included.
    void EffectClear();
};

enum class SolotUIItemState : int32_t { None = 0, Add = 1, Change = 2 };

// An equipment slot: element 1 is the empty "add" look, element 2 holds the item.
class SlotUIItem : public QXRefBehaviour {
  public:
    Callback<void(engine::Ref<SlotUIItem>)> OnClickItem;

    // Unknown states are kept but leave both parts as they are.
    void SetState(SolotUIItemState state);
    SolotUIItemState CurrentState() const { return _curState; }
    void OnFunction();
    int32_t Index() const { return index_; }
    void SetIndex(int32_t value) { index_ = value; }
    // The first call makes the slot's pooled item cell under element 2; later calls rebind it.
    void ShowItem(ItemData6::ResourcePtr resource);
    engine::Ref<ItemData6> Item() const { return _cacheItem; }

  private:
    int32_t index_ = 0;
    SolotUIItemState _curState = SolotUIItemState::None;
    engine::Ref<ItemData6> _cacheItem;
    // What the cell shows when it arrives: the latest resource asked for while it was on its way.
    ItemData6::ResourcePtr pendingItem_;
};

// A part of a screen that knows which screen owns it; subclasses set themselves up in _OnInit.
class ComponentViewer : public QXRefBehaviour {
  public:
    void SetSceneId(int32_t id);
    int32_t SceneId() const { return sceneId_; }
    engine::Ref<IQXSceneViewer> ParentViewer() const { return parentViewer_; }
    void SetParentViewer(engine::Ref<IQXSceneViewer> viewer) { parentViewer_ = std::move(viewer); }

  protected:
    virtual void _OnInit() {}

  private:
    int32_t sceneId_ = 0;
    engine::Ref<IQXSceneViewer> parentViewer_;
};

// One point of a trail.
struct TronTrailSection {
    engine::Vector3 point;
    engine::Vector3 upDir;
    float time = 0;

    TronTrailSection() = default;
    TronTrailSection(engine::Vector3 p, float t) : point(p), time(t) {}
};

// Registers the components above under their template names.
void RegisterSmallWidgets();

}  // namespace qx
