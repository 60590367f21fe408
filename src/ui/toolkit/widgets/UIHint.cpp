/*
 * Keeps hint anchors in a registry by parent id and index, and runs the hint bubbles shown on
 * them. Incoming hints are sent out as an event or passed to the screen they name. To show one,
 * Active marks the anchor busy and obtains an object, Place attaches it and sets its record, and
 * Init fills the widgets and starts the animation. The anchor is then released, by a timer if it
 * is a fast one and otherwise at the animation's end, and the owner is told.
 */
#include "ui/toolkit/widgets/UIHint.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/Debug.h"
#include "engine/Fields.h"
#include "engine/Random.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/UIHintListResponse.h"
#include "protocol/UIHintResponse.h"
#include "ui/framework/IQXSceneViewer.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXHintRows.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/TipPortraits.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx {

using engine::Ref;

namespace {

// Created on first use, which also registers its clearing. References into it don't outlive a
// static reset.
std::map<int32_t, UIHintPosition::Table>& Registry() {
    static std::map<int32_t, UIHintPosition::Table> registry;
    static StaticResetRegistration reset([] { registry.clear(); });
    return registry;
}

void TellParent(const Ref<engine::Behaviour>& parent) {
    // A parent that doesn't implement IHintParent gives a null cast and is passed over.
    if (auto* owner = dynamic_cast<IHintParent*>(parent.Get())) owner->OnEndHintAnim();
}

}  // namespace

// ---- anchors

void UIHintPosition::set_Index(int32_t value) {
    index = value;
    // Forced, so this anchor takes the new index even from a living anchor that holds it.
    regist(true);
}

void UIHintPosition::regist(bool force) {
    int32_t id = parentId;
    if (id == 0) {
        auto screen = gameObject().GetComponentInParent<IQXSceneViewer>();
        if (!screen) return;
        auto configure = screen->GetConfigure();
        id = configure ? configure->get_Id() : 0;
        // The screen learns of the node even when it has no id. In that case only the registry
        // entry is left out. Anchors with an explicit parent id skip this step.
        screen->AddHitTipsNode(index, Ref<engine::Transform>(&transform()));
        if (id == 0) return;
    }
    regist(id, Ref<UIHintPosition>(this), force);
}

void UIHintPosition::regist(int32_t id, const Ref<UIHintPosition>& anchor, bool force) {
    // The anchor becomes free even if another one keeps the slot below.
    anchor->free = true;
    auto& table = Registry()[id];
    auto it = table.find(anchor->index);
    // A reference to a destroyed anchor tests false, so its slot counts as vacant and is filled
    // without force. A living anchor is replaced only with force.
    if (it != table.end() && it->second) {
        if (it->second == anchor) return;
        if (!force) return;
    }
    table[anchor->index] = anchor;
}

// Forgets the anchors without returning their bubbles to the pool, which Reset does.
void UIHintPosition::Unregist(int32_t id) { Registry().erase(id); }

void UIHintPosition::Reset(int32_t id) {
    auto it = Registry().find(id);
    if (it == Registry().end()) return;
    // A copy: returning bubbles to the pool may reach the registry.
    const Table table = it->second;
    for (const auto& [index, anchor] : table) {
        if (!anchor) continue;
        anchor->free = true;
        anchor->RemoveAllHints();
    }
}

// The pointer leads into the registry itself, so it is valid only until that id is unregistered or
// the registry is cleared. Its entries may refer to destroyed anchors and need testing.
const UIHintPosition::Table* UIHintPosition::GetSceneUIHintPosition(int32_t sceneId) {
    auto it = Registry().find(sceneId);
    return it == Registry().end() ? nullptr : &it->second;
}

Ref<UIHintPosition> UIHintPosition::Get(int32_t id, int32_t index, Ref<engine::Transform> parent) {
    // Id 0 is never registered, so the search is skipped for it.
    if (id != 0) {
        auto it = Registry().find(id);
        if (it != Registry().end()) {
            auto at = it->second.find(index);
            if (at != it->second.end() && at->second) return at->second;
        }
    }
    if (!parent) return {};
    auto go = engine::GameObject::Create("UIHintPosition");
    TransformExtension::Default(Ref<engine::Transform>(&go->transform()), parent, true);
    auto anchor = go->AddComponent<UIHintPosition>();
    // Written straight to the field, because set_Index would force a registration and could
    // displace an existing anchor.
    anchor->index = index;
    return anchor;
}

void UIHintPosition::AddHint(const Ref<UIHintView>& hint) {
    // A bubble is listed once at most, so RemoveAllHints pushes it to the pool only once.
    if (!hint || std::find(hints_.begin(), hints_.end(), hint) != hints_.end()) return;
    hints_.push_back(hint);
}

void UIHintPosition::RemoveHint(const Ref<UIHintView>& hint) { std::erase(hints_, hint); }

void UIHintPosition::RemoveAllHints() {
    // The list is emptied before the walk, since returning a bubble may call back into this anchor
    // and change it. Bubbles go back newest first.
    auto hints = std::move(hints_);
    hints_.clear();
    for (auto it = hints.rbegin(); it != hints.rend(); ++it)
        if (*it) (*it)->PoolPush();
}

void UIHintPosition::OnDestroy() {
    if (parentId != 0) Unregist(parentId);
}

void UIHintPosition::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("index", index);
    v.Field("faster", faster);
    v.Field("fastDelay", fastDelay);
    v.Field("parentId", parentId);
    v.Field("posRect", posRect);
    v.Field("free", free);
}

// ---- routing and records

void UIHintView::AddHint(const com::tolvo::messages::UIHintListResponse& list) {
    const auto& hints = list.get_UiHintList();
    if (!hints) return;
    if (list.get_UiID() == TopHintParentId) {
        for (const auto& hint : *hints) {
            if (!hint) continue;
            auto item = std::make_shared<UIHintItem>(Parse(*hint));
            // Each hint travels as its own event. The std::any holds a shared pointer to
            // UIHintItem, and a listener must cast to exactly that type.
            GameEventManager::Instance().Dispatch(
                GameEventConst::ADD_HINT,
                std::make_shared<InputEventParam>(std::vector<std::any>{std::move(item)}));
        }
        return;
    }
    auto screen = SceneMgr::Instance().Get(list.get_UiID());
    // Hints for a screen that can't be found are dropped, not kept for later.
    if (!screen) return;
    for (const auto& hint : *hints)
        if (hint) screen->AddHint(hint);
}

void UIHintView::AddHint(const std::shared_ptr<com::tolvo::messages::UIHintResponse>& hint) {
    if (!hint) return;
    // Wrapped in a list of one, so single hints follow the same routing as whole lists.
    com::tolvo::messages::UIHintListResponse list;
    list.set_UiID(hint->get_UiID());
    list.set_UiHintList(
        std::make_shared<std::vector<std::shared_ptr<com::tolvo::messages::UIHintResponse>>>(1,
                                                                                             hint));
    AddHint(list);
}

UIHintView::UIHintItem UIHintView::Parse(const com::tolvo::messages::UIHintResponse& hint) {
    return QXHintRows::Parse(hint);
}

std::shared_ptr<UIHintView::UIHintItem> UIHintView::Parse(const std::string& message, uint8_t index,
                                                          int32_t spriteIcon, bool waitfor,
                                                          int8_t showType, int32_t templateId) {
    return QXHintRows::Parse(message, index, spriteIcon, waitfor, showType, templateId);
}

float UIHintView::FastReleaseDelay() {
    const std::string& text = ConstDict::Instance().Get(FastReleaseConstId);
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "0.25" gives 0.25, while an empty text, "0.25s" or a
    // leading space gives the default of 0.17.
    if (text.empty() || ec != std::errc() || ptr != end) return DefaultFastRelease;
    return value;
}

int UIHintView::AnimationId(int8_t showType) {
    // The cast turns negative types into large ones, which share the last animation: 0 gives 10, 1
    // gives 11, and 2, 5 or -1 give 12.
    const auto unsignedType = static_cast<uint8_t>(showType);
    return kAnimBase + (unsignedType < 3 ? unsignedType : 2);
}

// ---- bubbles

void UIHintView::Active(Ref<engine::Behaviour> parent, Ref<UIHintPosition> anchor,
                        const UIHintItem& item, Ref<engine::GameObject> object) {
    if (!anchor) return;
    // Tested before the anchor is marked busy, so a refused hint leaves it free.
    if (!anchor->gameObject().activeSelf()) {
        engine::Debug::LogError(kInactiveAnchor);
        return;
    }
    // Marked before the load, which may finish later, so that the anchor reads as busy in the
    // meantime.
    anchor->free = false;
    if (object) {
        auto copy = engine::Instantiate(object, &anchor->transform());
        Place(parent, anchor, item, copy);
        return;
    }
    // A template id of 0 means the item names none.
    const int32_t templateId =
        item.get_TemplateId() != 0 ? item.get_TemplateId() : DefaultTemplateId;
    try {
        QXLoader::Load<engine::GameObject>(
            templateId, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>(
                anchor.Token(),
                [parent, anchor, item](Ref<engine::GameObject> go, bool error) {
                    if (error || !go || !anchor) return;
                    Place(parent, anchor, item, go);
                }),
            {}, QXLoader::DefaultPrority, true);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
}

void UIHintView::Place(const Ref<engine::Behaviour>& parent, const Ref<UIHintPosition>& anchor,
                       const UIHintItem& item, const Ref<engine::GameObject>& go) {
    if (!go) return;
    auto view = go->GetComponent<UIHintView>();
    if (!view) return;
    TransformExtension::Default(Ref<engine::Transform>(&view->transform()),
                                Ref<engine::Transform>(&anchor->transform()), true);
    const engine::Vector2 spread = anchor->posRect;
    if (spread.x != 0 || spread.y != 0) {
        auto p = view->transform().localPosition();
        // An axis is spread only when its half-width exceeds 1: (0.5, 20) leaves x alone and moves
        // y by up to 20 either way.
        if (spread.x > 1) p.x += engine::Random::Range(-spread.x, spread.x);
        if (spread.y > 1) p.y += engine::Random::Range(-spread.y, spread.y);
        view->transform().set_localPosition(p);
    }
    go->SetActive(true);
    // Owner and anchor must be set before the record, because set_Response runs Init, which reads
    // both to arrange the early release.
    view->parent = parent;
    view->HintPos = anchor;
    view->set_Response(item);
    anchor->AddHint(view);
}

void UIHintView::set_Response(const UIHintItem& item) {
    response_ = item;
    Init();
}

void UIHintView::Init() {
    auto table = RefData();
    if (!table) return;
    using X = QXRefDataExtension;
    // A pooled bubble still shows its previous item, so all picture parts are hidden before the
    // ones needed now are turned on.
    X::SetAlpha(*table, kIcon, 0);
    X::SetAlpha(*table, kPicture, 0);
    X::SetVisiable(*table, kIconFrame, false);
    const int32_t icon = response_.get_Icon();
    // With show type -1 the icon number is the id of a full picture. Otherwise it names a small
    // icon, and values below 1 show none.
    if (response_.get_ShowType() == -1) {
        X::SetAlpha(*table, kPicture, 1);
        // The picture widget holds the texture, so the loader can count and release it.
        if (QXLoader::Loader()) X::SetTexture(*table, kPicture, icon, QXLResType::TextureUIImage);
    } else if (response_.__isset.icon && icon >= 1) {
        X::SetVisiable(*table, kIconFrame, true);
        X::SetAlpha(*table, kIcon, 1);
        auto generals = QXServices::Instance().GetService<ITipGenerals>();
        auto sprite = table->GetEngineElement<widgets::Sprite>(kIcon);
        if (generals && generals->IsGeneral(icon)) {
            if (sprite) QXGeneralIconLoader::Load(sprite, icon, 0, false);
        } else if (sprite) {
            // Other icons use the number itself as sprite name, so 57 selects "57".
            sprite->set_spriteName(std::to_string(icon));
        }
    }
    X::SetText(*table, kText, response_.get_Message().value_or(std::string()));
    const int anim = AnimationId(response_.get_ShowType());
    // Stopped first, as a reused bubble may have played this group before.
    X::StopAnimation(*table, anim, true, true);
    Ref<UIHintView> self(this);
    X::StartAnimation(*table, anim, true, true, X::OnFinish(Token(), [self] {
        if (self) self->OnEndAnim();
    }));
    if (HintPos && HintPos->faster) {
        // Copied because the bubble's own fields may belong to another hint by the time the delay
        // ends.
        auto anchor = HintPos;
        auto owner = parent;
        // Bound to the anchor, not the bubble: a bubble destroyed instead of pooled must not
        // leave its anchor busy.
        QXTickHelper::WaitforNoBind(
            QXTickHelper::Action(anchor.Token(), [anchor, owner] { Release(anchor, owner); }),
            FastReleaseDelay());
    }
}

void UIHintView::Release(const Ref<UIHintPosition>& anchor, const Ref<engine::Behaviour>& owner) {
    // Freed before the owner is told, since the owner may show its next hint on this anchor
    // straight away.
    if (anchor) anchor->free = true;
    TellParent(owner);
}

void UIHintView::OnEndAnim() {
    // Both are copied before PoolPush, after which the bubble may be reused and its fields
    // changed.
    auto anchor = HintPos;
    auto owner = parent;
    Ref<UIHintView> self(this);
    // Taken off the anchor's list first, so a later Reset can't push the same bubble again.
    if (anchor) anchor->RemoveHint(self);
    PoolPush();
    // The timer set in Init releases fast anchors, and a second release here would tell the owner
    // twice for one bubble.
    if (anchor && anchor->faster) return;
    Release(anchor, owner);
}

}  // namespace qx
