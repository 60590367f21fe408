/*
 * Runs the hover tips from both ends: the award cell that notices the pointer, the tip it asks
 * for, and the host that joins the two through the game event bus. A hovered cell of the model or
 * item kind dispatches itself as the event's parameter; each attached host looks up the tip for
 * that kind in its own table, then lays it out, fills it and moves it to the cell. A text cell
 * calls its OnHover instead and sends no hover event. Leaving or pressing a cell sends the out
 * event, on which the host hides its tips. Cells and models load asynchronously, so their
 * callbacks check that the owner is still there.
 */
#include "shell/qq/HoverTips.h"

#include <any>
#include <exception>
#include <utility>

#include "base/Callback.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXRoleSeams.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Markup.h"

namespace qx::shell::qq {

using engine::Ref;
using Ext = QXRefDataExtension;

// A null award counts as kHoverNone, so callers can pass a cell's Resp without checking it first.
int32_t HoverKind(const HoverResourcePtr& r) { return r ? r->get_HoverType() : kHoverNone; }

std::string AwardDescription(const ResourcePtr& resource) {
    if (!resource || !resource->get_ItemDetail()) return {};
    return resource->get_ItemDetail()->get_Description().value_or(std::string());
}

// ---- the award cell

void QQPlayerPropItem::Bind(ItemData6& cell, const ResourcePtr& resource) {
    cell.SetResponse(resource);
    // A count of 0 shows no number. The blank is written after SetResponse so that it stands over
    // whatever that call put there.
    if (resource && resource->get_Num() == 0)
        if (auto t = cell.RefData()) Ext::SetText(*t, kCellCount, "");
}

// Once the cell exists it is simply bound again to the new award. A null award is passed on as a
// null resource rather than skipped.
void QQPlayerPropItem::Init(HoverResourcePtr d) {
    Resp = std::move(d);
    ResourcePtr resource = Resp ? Resp->get_Resource() : nullptr;
    if (_item6) {
        Bind(*_item6, resource);
        return;
    }
    // The first Init creates the cell; one that comes while it is on its way only replaces
    // Resp, and the cell shows the resource it was started with.
    if (_loading) return;
    _loading = true;
    Ref<QQPlayerPropItem> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ResourcePtr>(
        *this, kMount, ItemData6::TemplateId, QXLResType::TemplateUIComponent, resource,
        Callback<void(Ref<ItemData6>, ResourcePtr)>(
            Token(), [self](Ref<ItemData6> cell, ResourcePtr started) {
                if (!self || !cell) return;
                self->_item6 = cell;
                cell->SetMode(ItemData6::Mode::Package);
                Bind(*cell, started);
            }));
}

// Kind none does nothing, kind text calls OnHover(true), and the other kinds go out on the bus,
// where an attached host answers.
void QQPlayerPropItem::OnMouseHoverOver() {
    const int32_t kind = HoverKind(Resp);
    if (kind == kHoverNone) return;
    if (kind == kHoverText) {
        if (OnHover) OnHover(true);
        return;
    }
    // HoverTipHost::Over reads parameter 0 back as Ref<QQPlayerPropItem>, so the type and position
    // stored here must stay in step with it.
    auto in = std::make_shared<InputEventParam>(std::vector<std::any>{Ref<QQPlayerPropItem>(this)});
    GameEventManager::Instance().Dispatch(GameEventConst::ITEM_HOVER_OVER_EVENT, in);
}

void QQPlayerPropItem::OnMouseHoverOut() {
    const int32_t kind = HoverKind(Resp);
    if (kind == kHoverNone) return;
    if (kind == kHoverText) {
        if (OnHover) OnHover(false);
        return;
    }
    GameEventManager::Instance().Dispatch(GameEventConst::ITEM_HOVER_OUT_EVENT);
}

// Sends the out event whatever the kind, so a press closes the hosts' tips while the pointer is
// still on the cell. OnHover is not called here.
void QQPlayerPropItem::OnMousePress() {
    GameEventManager::Instance().Dispatch(GameEventConst::ITEM_HOVER_OUT_EVENT);
}

// ---- the tip

void HoverTipsWidget::SetLayout(HoverDir dir) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kLeftFrame, dir == HoverDir::Left);
    Ext::SetVisiable(*table, kRightFrame, dir == HoverDir::Right);
    auto content = table->GetEngineElementTransform(kContent);
    if (!content) return;
    // The anchor's element number is 10 plus the side: Left (1) takes the anchor at 11, Right (2)
    // the one at 12, and None the one at 10 with both frames hidden.
    auto anchor = table->GetEngineElementTransform(kAnchorBase + static_cast<int>(dir));
    TransformExtension::Default(content, anchor, true);
}

// Kind none and unknown kinds leave the tip's content as it was. For the model kind the award's
// image number serves as the template id of the model to load.
void HoverTipsWidget::FillData(const HoverResourcePtr& r) {
    if (!r) return;
    switch (r->get_HoverType()) {
        case kHoverModel:
            SetTextAnd3DModel(r->get_Resource(), r->get_Image());
            break;
        case kHoverItem:
            SetTextAndItem(r->get_Resource());
            break;
        case kHoverText:
            SetText(AwardDescription(r->get_Resource()));
            break;
        default:
            break;
    }
}

// Returns the content block's own table so that the item and model variants can go on to its node.
// An empty result means the table or the block is missing, and both of them stop there.
Ref<IQXRefData> HoverTipsWidget::SetText(const std::string& content) {
    auto table = RefData();
    if (!table) return {};
    auto nested = table->GetEngineElement<IQXRefData>(kContent);
    if (!nested) return {};
    // The description comes with the server's award.
    Ext::SetText(*nested, kText, widgets::EscapeMarkup(content));
    return nested;
}

void HoverTipsWidget::SetTextAndItem(const ResourcePtr& content) {
    auto nested = SetText(AwardDescription(content));
    if (!nested) return;
    auto node = nested->GetEngineElementTransform(kNode);
    if (!node) return;
    // An occupied node gets no second cell: when its first child is an item cell, that one is
    // given the new award.
    if (node->childCount() > 0) {
        if (auto cell = node->GetChild(0)->gameObject().GetComponent<ItemData6>())
            cell->SetResponse(content);
        return;
    }
    auto table = RefData();
    if (!table) return;
    QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ResourcePtr>(
        *this, kContent, ItemData6::TemplateId, QXLResType::TemplateUIComponent, content,
        Callback<void(Ref<ItemData6>, ResourcePtr)>(Token(), [node](Ref<ItemData6> cell,
                                                                    ResourcePtr shown) {
            if (!cell) return;
            cell->SetMode(ItemData6::Mode::Simple);
            // The cell is created under the content block and moved to the node only here, once it
            // has arrived.
            if (node)
                TransformExtension::Default(Ref<engine::Transform>(&cell->transform()), node, true);
            cell->SetResponse(shown);
        }));
}

// Entries still without an object are skipped. A number that no entry has hides all the models.
void HoverTipsWidget::ShowOnly(int32_t modelId) {
    for (auto& [id, model] : planModelDcit)
        if (model) model->SetActive(id == modelId);
}

void HoverTipsWidget::SetTextAnd3DModel(const ResourcePtr& content, int32_t modelId) {
    auto nested = SetText(AwardDescription(content));
    if (!nested) return;
    auto node = nested->GetEngineElementTransform(kNode);
    if (!node) return;
    // A role already sitting in the node is handed back to its pool before a model of this tip is
    // shown.
    if (node->childCount() > 0)
        if (auto role = node->GetChild(0)->gameObject().GetComponent<IQXFAIRole>())
            role->PoolPush();
    // The entry is tested, not its object, so a second hover while the model is still loading does
    // not start another load.
    if (planModelDcit.count(modelId)) {
        ShowOnly(modelId);
        return;
    }
    ShowOnly(0);
    // The empty entry goes in before the load starts; it is what the count check above finds in
    // the meantime.
    planModelDcit[modelId] = {};
    auto table = RefData();
    auto mount = table ? table->GetEngineElementTransform(kModelMount) : Ref<engine::Transform>{};
    Ref<HoverTipsWidget> self(this);
    auto arrived = [self, modelId](Ref<engine::GameObject> model, bool error) {
        if (error || !model || !self) return;
        self->planModelDcit[modelId] = model;
        for (const auto& b : model->GetComponentsInChildren<engine::Behaviour>(true)) {
            // typeid on a reference to the object gives its actual class, which is what the
            // registered name is looked up by. Inactive children are searched too.
            const engine::Behaviour& behaviour = *b;
            if (engine::ComponentTypes::NameOf(typeid(behaviour)) == kPlaneAnimation)
                b->set_enabled(false);
        }
    };
    try {
        QXLoader::Load<engine::GameObject>(
            modelId, QXLResType::TemplateRole, engine::Vector3::zero(),
            engine::Quaternion::identity(), mount.Get(),
            QXLoader::OnLoaded<engine::GameObject>(Token(), arrived), {}, kLoadPriority, true);
    } catch (const std::exception& e) {
        // A load that throws is only logged; the description set above stays in the tip.
        XLogger::LogException(e);
    }
}

void HoverTipsWidget::SetPosition(engine::Vector3 worldPosition) {
    TransformExtension::SetPosistion(Ref<engine::Transform>(&transform()), worldPosition, false);
}

void HoverTipsWidget::ShowTipsWidget() { gameObject().SetActive(true); }
void HoverTipsWidget::HideTipsWidget() { gameObject().SetActive(false); }

// ---- the host

void HoverTipHost::Attach(QXBaseRefBehaviour& host, HideTips hide) {
    // May be called again while attached: the host and the hide function are replaced, but the
    // handlers are registered only once.
    host_ = Ref<QXBaseRefBehaviour>(&host);
    hide_ = std::move(hide);
    auto& bus = GameEventManager::Instance();
    if (!attached_) {
        // The handlers hold a bare pointer to this object, so it must stay at its address while
        // they are registered. They are kept as members because Detach hands the same ones back to
        // the bus.
        over_ = GameEventHandler(
            host.Token(),
            [this](const InputPtr& in) -> OutPtr {
                Over(in);
                return nullptr;
            },
            MemberKey<&HoverTipHost::Over>());
        out_ = GameEventHandler(
            host.Token(),
            [this](const InputPtr&) -> OutPtr {
                Out();
                return nullptr;
            },
            MemberKey<&HoverTipHost::Out>());
        bus.Register(GameEventConst::ITEM_HOVER_OVER_EVENT, over_, false);
        bus.Register(GameEventConst::ITEM_HOVER_OUT_EVENT, out_, false);
        attached_ = true;
    }
    // Starts with the tips hidden. It has to follow the assignments above, since Out does nothing
    // without a host and a hide function.
    Out();
}

// Does nothing when not attached. Tips that are open stay as they are; the next Attach hides them.
void HoverTipHost::Detach() {
    if (!attached_) return;
    attached_ = false;
    auto& bus = GameEventManager::Instance();
    bus.UnRegister(GameEventConst::ITEM_HOVER_OVER_EVENT, over_);
    bus.UnRegister(GameEventConst::ITEM_HOVER_OUT_EVENT, out_);
}

void HoverTipHost::Over(const InputPtr& in) {
    if (!in || !host_) return;
    auto cell = in->GetParam<Ref<QQPlayerPropItem>>(0);
    auto table = host_->RefData();
    if (!cell || !table) return;
    // Kind 1 finds the tip at 301 and kind 2 the one at 302. A host whose table has no tip for the
    // kind ignores the hover.
    auto tip = table->GetEngineElement<HoverTipsWidget>(kTipBase + HoverKind(cell->Resp));
    if (!tip) return;
    tip->gameObject().SetActive(true);
    tip->SetLayout(cell->Dir);
    tip->FillData(cell->Resp);
    tip->SetPosition(cell->transform().position());
}

// The out event names no cell, so the hide function gets the whole table instead of the one tip
// that was opened.
void HoverTipHost::Out() {
    if (!host_ || !hide_) return;
    if (auto table = host_->RefData()) hide_(*table);
}

void HoverTipHost::HideKindTips(IQXRefData& table) {
    for (int kind : {kHoverModel, kHoverItem, kHoverText})
        if (auto tip = table.GetEngineElement<HoverTipsWidget>(kTipBase + kind))
            tip->gameObject().SetActive(false);
}

void HoverTipHost::HideAllTips(IQXRefData& table) {
    for (const auto& tip : table.GetElementList<HoverTipsWidget>())
        if (tip) tip->gameObject().SetActive(false);
}

}  // namespace qx::shell::qq
