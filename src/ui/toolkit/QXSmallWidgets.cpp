/*
 * Turns ids and states into what small template components show: dictionary text on labels, a
 * sprite with optional effects, and the add or item look of a slot. The text, sprite and slot-look
 * setters go through the reference table from RefData and do nothing when there is none. Effects
 * and item cells arrive later through callbacks, which hold engine references and test them before
 * touching the component. SlotUIItem keeps the newest request in pendingItem_ until its cell
 * arrives.
 */
#include "ui/toolkit/QXSmallWidgets.h"

#include "app/sdk/SDKInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXUtils.h"

namespace qx {
namespace {

// A missing entry becomes an empty string, so callers test only for emptiness.
std::string NonEmpty(const std::string* s) { return s ? *s : std::string(); }

}  // namespace

void ConstStringGetter::_OnAwake() {
    QXBehaviour::_OnAwake();
    LoadLabel();
}

// With a secondId the pair is looked up in the string list first and in the string dictionary
// second. Without one, the plain text wins, and the publisher dictionary is tried only when that
// text is empty.
std::string ConstStringGetter::Lookup() const {
    auto& dict = ConstDict::Instance();
    if (secondId != 0) {
        std::string text = NonEmpty(dict.GetStringListValue(mainId, secondId));
        if (text.empty()) text = NonEmpty(dict.GetStringDictValue(mainId, secondId));
        return text;
    }
    std::string text = dict.Get(mainId);
    if (!text.empty() || !dict.GetStringDict(mainId)) return text;
    // Texts that differ by publisher: the exact publisher, then its thousand, then the default.
    const int32_t publisher = SDKInfo::Instance().Publisher();
    // Division truncates toward zero, so 2345 gives 2000, but -1500 gives -1000 and the next line
    // lowers it to -2000; an exact -2000 stays.
    int32_t thousand = publisher / 1000 * 1000;
    if (publisher < 0 && thousand != publisher) thousand -= 1000;
    for (int32_t key : {publisher, thousand, 0}) {
        text = NonEmpty(dict.GetStringDictValue(mainId, key));
        if (!text.empty()) return text;
    }
    return {};
}

// An empty lookup leaves the text the label already has.
void ConstStringGetter::LoadLabel() {
    auto target = gameObject().GetComponent<widgets::Label>();
    if (!target) return;
    std::string text = Lookup();
    if (!text.empty()) target->set_text(text);
}

void ConstStringGetter::VisitFields(engine::FieldVisitor& v) {
    QXBehaviour::VisitFields(v);
    v.Field("label", label);
    v.Field("mainId", mainId);
    v.Field("secondId", secondId);
}

void TacticPartAttributeItem::InitPart(const std::string& text) {
    if (auto data = RefData()) QXRefDataExtension::SetText(*data, 9, text);
}

void TacticsChildAttributeItem::InitChild(const std::string& text) {
    if (auto data = RefData()) QXRefDataExtension::SetText(*data, 8, text);
}

void SpriteItem::Init(const std::string& spriteName) {
    if (auto data = RefData()) QXRefDataExtension::SetSpriteName(*data, 1, spriteName);
}

void SpriteItem::Init(int32_t spriteId) { Init(std::to_string(spriteId)); }

// The callback captures the transform, not this, so it can tell whether the item still exists.
// onFinish is not called when the load fails or the item is gone.
void SpriteItem::EffectLoad(int32_t effectId, OnEffect onFinish) {
    if (!QXLoader::Loader()) return;
    engine::Ref<engine::Transform> self(&transform());
    QXLoader::Load<engine::GameObject>(
        effectId, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>(
            [self, onFinish](engine::Ref<engine::GameObject> effect, bool error) {
                if (error || !effect) return;
                if (!self) {
                    // The item went while the effect loaded: nothing would ever clear it.
                    engine::Destroy(engine::Ref<engine::Object>(effect.Get()));
                    return;
                }
                TransformExtension::Default(engine::Ref<engine::Transform>(&effect->transform()),
                                            self, true);
                if (onFinish) InvokeGuarded(onFinish, effect);
            }),
        {}, QXLoader::DefaultPrority, true);
}

// References are collected before anything is destroyed, because immediate destruction would shift
// the child indices under the loop.
void SpriteItem::EffectClear() {
    std::vector<engine::Ref<engine::Object>> children;
    for (int i = 0; i < transform().childCount(); ++i)
        children.emplace_back(&transform().GetChild(i)->gameObject());
    for (auto& child : children) engine::DestroyImmediate(child);
}

// The state is stored before the table check, so CurrentState reports it even when nothing could
// be drawn.
void SlotUIItem::SetState(SolotUIItemState state) {
    _curState = state;
    auto data = RefData();
    if (!data) return;
    bool add = false, item = false;
    switch (state) {
        case SolotUIItemState::None:
            break;
        case SolotUIItemState::Add:
            add = true;
            break;
        case SolotUIItemState::Change:
            item = true;
            break;
        default:
            return;
    }
    QXRefDataExtension::SetVisiable(*data, 1, add);
    QXRefDataExtension::SetVisiable(*data, 2, item);
}

void SlotUIItem::OnFunction() {
    if (OnClickItem) OnClickItem(engine::Ref<SlotUIItem>(this));
}

// Until the first cell arrives, every call starts its own request and overwrites pendingItem_.
// Calls with A and then B therefore show B on whichever cell comes first, and the other cell goes
// back to the pool.
void SlotUIItem::ShowItem(ItemData6::ResourcePtr resource) {
    if (_cacheItem) {
        _cacheItem->SetResponse(std::move(resource));
        return;
    }
    pendingItem_ = std::move(resource);
    engine::Ref<SlotUIItem> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, int32_t>(
        *this, 2, ItemData6::TemplateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(engine::Ref<ItemData6>, int32_t)>(
            [self](engine::Ref<ItemData6> cell, int32_t) {
                if (!self || !cell) return;
                if (self->_cacheItem) {
                    // A second request that overtook the first: the slot keeps one cell.
                    cell->PoolPush();
                    return;
                }
                cell->SetMode(ItemData6::Mode::Package);
                cell->SetResponse(self->pendingItem_);
                self->pendingItem_ = nullptr;
                self->_cacheItem = cell;
            }));
}

// Runs _OnInit on every call, even for an unchanged id, and stores the id first so that _OnInit
// can read it.
void ComponentViewer::SetSceneId(int32_t id) {
    sceneId_ = id;
    _OnInit();
}

void RegisterSmallWidgets() {
    engine::ComponentTypes::Register<ConstStringGetter>("ConstStringGetter");
    engine::ComponentTypes::Register<TacticPartAttributeItem>("TacticPartAttributeItem");
    engine::ComponentTypes::Register<TacticsChildAttributeItem>("TacticsChildAttributeItem");
    engine::ComponentTypes::Register<SpriteItem>("SpriteItem");
    engine::ComponentTypes::Register<SlotUIItem>("SlotUIItem");
}

}  // namespace qx
