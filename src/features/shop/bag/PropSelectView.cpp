/*
 * Shows the rewards a package offers, lets the player pick one and a count, and sends the open
 * request with both. The screen builds one widget per reward in the answer and installs a callback
 * in it; a touch goes through that callback back to the screen, which keeps the single selection
 * and moves marker, scale and tint. The count changes by button or by typing, against the number
 * held, which is looked up in the bag each time. Foot-mark figures arrive asynchronously, so a
 * widget numbers its loads and discards a figure that comes too late.
 */
#include "features/shop/bag/PropSelectView.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/XLogger.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/item/TextResult.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/SkeletonFigure.h"
#include "widgets/TweenKinds.h"

namespace qx::features::shop {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

// Alpha of a foot-mark that has lost the selection, about 0.53; the selected one gets 1.
constexpr float kDimmed = 136.f / 255.f;

// Starts from the scale the widget has at this moment, so a touch during a running animation
// continues from there without a jump. The tween component is reused, hence the reset before
// playing it again.
void ScaleTo(PropSelectItem& widget, engine::Vector3 to) {
    auto& go = widget.gameObject();
    auto tween = go.GetOrAddComponent<widgets::TweenScale>();
    tween->from = go.transform().localScale();
    tween->to = to;
    tween->duration = PropSelectView::kScaleSeconds;
    tween->ResetToBeginning();
    tween->PlayForward();
}

}  // namespace

// Turns typed text into a count; text that is no 32-bit whole number gives nullopt, so the caller
// can keep its old count. With 7 held, "12" gives 7, "3" gives 3, and "0" or "-5" gives 1.
std::optional<int32_t> bag::PackageCount(const std::string& text, int32_t held) {
    auto n = protocol::ParseDecimal32(text);
    if (!n) return std::nullopt;
    if (*n < 1) return 1;
    return std::min(*n, held);
}

// ---- a choice

void PropSelectItem::Init(const PackageRewardPtr& reward) {
    // Stored before the null check, so a widget bound to null holds no reward and its touches do
    // nothing.
    Response = reward;
    auto table = RefData();
    if (!reward || !table) return;
    gameObject().set_name("PackageChoice" + std::to_string(reward->get_Resource_id()));
    if (!IsFootMark()) {
        // The widget may have shown a foot-mark before; this removes its figure and also disowns
        // one still loading.
        DropFootFigure();
        Ext::SetText(*table, kName, reward->get_Resource().value_or(""));
        // Mode, click handler and scale are set only when the cell is first found; later bindings
        // just give it the new reward.
        if (!cell) {
            cell = table->GetEngineElement<ItemData6>(kCell);
            if (cell) {
                cell->SetMode(ItemData6::Mode::Normal);
                cell->AddInvisiable(false, {1});
                cell->SetClickEvent(
                    ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                cell->SetScale(1);
            }
        }
        if (cell) cell->SetResponse(reward);
        return;
    }
    // A fresh binding starts unselected; SelectPropItem shows the frame again.
    Ext::SetVisiable(*table, kFootFrame, false);
    LoadFootFigure(reward->get_Icon());
    auto& dict = ConstDict::Instance();
    // Reverse lookup: the first dictionary maps a key to a foot-mark id, the second maps the same
    // key to a name. If key 3 holds id 41, a reward with foot-mark id 41 takes the name under key
    // 3. Without a match the name text is left alone.
    if (auto ids = dict.GetI32Dict(kFootIds))
        for (const auto& [key, value] : *ids)
            if (value == reward->get_FootMarkId()) {
                if (const auto* name = dict.GetStringDictValue(kFootNames, key))
                    Ext::SetText(*table, kName, *name);
                break;
            }
}

void PropSelectItem::TintFootMark(float alpha) {
    // Remembered even when no figure exists yet, because the load callback applies it to a figure
    // that arrives later.
    footAlpha_ = alpha;
    const engine::Color colour(1, 1, 1, alpha);
    if (auto table = RefData()) Ext::SetColor(*table, kFootImage, colour);
    if (!footFigure) return;
    if (auto skeleton = footFigure->GetComponentInChildren<widgets::SkeletonFigure>(true))
        skeleton->set_color(colour);
}

void PropSelectItem::DropFootFigure() {
    if (footFigure) engine::Destroy(Ref<engine::Object>(footFigure));
    footFigure = {};
    footFigureId = 0;
    // Raising the number makes every load already under way stale, so its callback destroys the
    // figure instead of attaching it.
    ++footLoads_;
}

void PropSelectItem::LoadFootFigure(int32_t id) {
    // A widget bound again to the same foot-mark keeps its figure; another one replaces it.
    if (footFigure && id == footFigureId) return;
    // Also reached when the same id is bound again while its load is still running: footFigure is
    // empty then, so the first load is disowned and a second one started.
    DropFootFigure();
    footFigureId = id;
    // Taken after DropFootFigure has raised the counter, otherwise this load would count as stale
    // at once.
    const int32_t load = footLoads_;
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(kFootAnimation) : Ref<engine::Transform>();
    if (!mount) return;
    Ref<PropSelectItem> self(this);
    try {
        QXLoader::Load<engine::GameObject>(
            id, QXLResType::Template2DBoneAnimation, engine::Vector3::zero(),
            engine::Quaternion::identity(), mount.Get(),
            QXLoader::OnLoaded<engine::GameObject>(
                Token(),
                [self, load](const Ref<engine::GameObject>& figure, bool error) {
                    if (error || !figure) return;
                    // The widget is gone or has moved on to another load. Nobody else owns the
                    // figure here, so it must be destroyed or it would stay under the mount.
                    if (!self || self->footLoads_ != load) {
                        engine::Destroy(Ref<engine::Object>(figure));
                        return;
                    }
                    self->footFigure = figure;
                    // A choice made while it loaded shows on it too.
                    if (self->footAlpha_) self->TintFootMark(*self->footAlpha_);
                }),
            {}, kFootPriority, true);
    } catch (const std::exception& e) {
        // A load that throws costs only this figure; the exception does not reach the list update
        // that is binding the widgets.
        XLogger::LogException(e);
    }
}

void PropSelectItem::OnFunction() {
    if (Response && OnSelect) OnSelect(*this);
}

// ---- the screen

std::optional<int32_t> PropSelectView::Held() const {
    // Two different answers: nullopt means no item has been set, while 0 means the item is set but
    // the bag has no entry for it.
    if (!ItemInstanceId) return std::nullopt;
    const auto& held = PlayerBagMgr::Instance().ValueCollection();
    auto it = held.find(*ItemInstanceId);
    if (it == held.end() || !it->second) return 0;
    return it->second->get_Nums();
}

void PropSelectView::_OnStart() {
    QXSceneViewer::_OnStart();
    UseCount(calculateCount);
}

void PropSelectView::_OnDisable() {
    // From here Held gives nullopt, so typing, the plus button and the maximum button leave the
    // count unchanged until an item is set again.
    ItemInstanceId.reset();
    ItemIndex.reset();
    QXSceneViewer::_OnDisable();
}

void PropSelectView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    // Type 1 closes the screen without listing anything; of the rest, only type 0 fills the list.
    if (answer->get_RespType() == 1) {
        OnClose();
        return;
    }
    if (answer->get_RespType() != 0) return;
    const std::vector<PackageRewardPtr> rewards = answer->get_AwardResourceList()
                                                      ? *answer->get_AwardResourceList()
                                                      : std::vector<PackageRewardPtr>{};
    Ref<PropSelectView> self(this);
    QXRefList::UpdateListRef<PropSelectItem, PackageRewardPtr>(
        *table, kChoices, kChoiceTemplate, items, rewards,
        QXRefList::SetMethod<PropSelectItem, PackageRewardPtr>(
            [self](const Ref<PropSelectItem>& widget, const PackageRewardPtr& reward) {
                if (!widget) return;
                // The callback checks the screen reference first, since a widget's touch could
                // otherwise reach a destroyed screen.
                widget->OnSelect = [self](PropSelectItem& w) {
                    if (self) self->SelectPropItem(w);
                };
                widget->Init(reward);
            }),
        nullptr, nullptr, true);
    QXRefList::Reposition(*table, kChoices);
}

// Touching an unselected choice selects it; touching the selected one clears the selection. The
// previous choice is handled before currentSelect changes, the touched one's foot-mark after it.
// With A selected, touching B dims A and selects B; touching B again leaves nothing selected.
void PropSelectView::SelectPropItem(PropSelectItem& widget) {
    Ref<PropSelectItem> touched(&widget);
    if (currentSelect && currentSelect->IsFootMark()) {
        if (auto t = currentSelect->RefData())
            Ext::SetVisiable(*t, PropSelectItem::kFootFrame, false);
        currentSelect->TintFootMark(kDimmed);
    }
    auto table = RefData();
    // Must be worked out before currentSelect is reassigned below.
    const bool again = currentSelect == touched;
    if (table && table->Exist(kMarker)) {
        auto marker = table->GetEngineElementSceneObject(kMarker);
        Ref<engine::GameObject> place;
        if (!again) {
            if (auto t = widget.RefData())
                place = t->GetEngineElementSceneObject(PropSelectItem::kMarker);
        } else {
            // With the selection cleared, the marker goes back to its resting place on the screen
            // itself.
            place = table->GetEngineElementSceneObject(kMarkerRest);
        }
        if (marker && place) {
            // Parent first: the local position, rotation and scale set next are relative to the
            // new parent.
            marker->transform().SetParent(Ref<engine::Transform>(&place->transform()), false);
            marker->transform().set_localPosition(engine::Vector3::zero());
            marker->transform().set_localRotation(engine::Quaternion::identity());
            marker->transform().set_localScale(engine::Vector3::one());
        }
    }
    ScaleTo(widget, _sizeSelect);
    // The order matters on a second touch: both calls then hit the same widget and share its
    // tween, and this later one wins, shrinking it back.
    if (currentSelect) ScaleTo(*currentSelect, _size);
    currentSelect = again ? Ref<PropSelectItem>() : touched;
    if (widget.IsFootMark()) {
        // currentSelect is already updated, so it is set here exactly when this touch selected the
        // widget.
        if (auto t = widget.RefData())
            Ext::SetVisiable(*t, PropSelectItem::kFootFrame, static_cast<bool>(currentSelect));
        widget.TintFootMark(currentSelect ? 1.f : kDimmed);
    }
}

void PropSelectView::UseCount(int32_t count) {
    if (auto table = RefData()) Ext::SetInputValue(*table, kCount, std::to_string(count));
}

void PropSelectView::FouceReset() {
    auto table = RefData();
    if (!table) return;
    // Keeps the input's default text equal to the current count.
    if (auto input = table->ProbeEngineElement<widgets::Input>(kCount))
        input->defaultText = std::to_string(calculateCount);
}

// Ignores its argument; either value just writes the current count back into the input.
void PropSelectView::OperationContrl(bool) { UseCount(calculateCount); }

void PropSelectView::OnChange() {
    auto table = RefData();
    const auto held = Held();
    if (!table || !held) return;
    const std::string text = Ext::GetInputValue(*table, kCount);
    // An emptied input is left empty so that a new number can be typed; going on would put the old
    // count straight back.
    if (text.empty()) return;
    // A text that is no whole number, or beyond 32 bits, keeps the count as it was.
    if (auto n = bag::PackageCount(text, *held))
        calculateCount = *n;
    else
        XLogger::LogWarning("package choice: not a whole number: " + text);
    UseCount(calculateCount);
    FouceReset();
}

void PropSelectView::OnFunction(int32_t keyCode) {
    const auto& answer = QXThriftData();
    if (!answer) return;
    const auto held = Held();
    switch (keyCode) {
        case 100:
            // Stops at 1: from 2 it goes to 1, and at 1 it stays.
            if (calculateCount >= 2) --calculateCount;
            break;
        case 101:
            if (held && calculateCount < *held) ++calculateCount;
            break;
        case 102:
            if (held) calculateCount = *held;
            break;
        case 103:
            // Without a selected reward nothing is sent and a message opens instead. Both ways
            // return directly, as the count has not changed and needs no rewriting.
            if (currentSelect && currentSelect->Response) {
                const auto& reward = *currentSelect->Response;
                RequestFactory::SendQX8_OpenPackageRequest(
                    kOpenRequest, reward.get_Resource_id(), calculateCount,
                    answer->get_OrginItemId(), ItemIndex.value_or(0), reward.get_Type());
            } else {
                DialogMgr::Instance().OpenMessage(kNoChoiceText, true, kMessageDialog,
                                                  kMessagePriority);
            }
            return;
        default:
            return;
    }
    UseCount(calculateCount);
    FouceReset();
}

// The trigger names are plain strings, so renaming a method in C++ does not change the name it is
// registered under. "OnFunction" is registered for both types: the screen's takes a key code, the
// choice's takes none.
void RegisterPropSelectView() {
    engine::ComponentTypes::RegisterOnce<PropSelectView>("PropSelectView");
    engine::ComponentTypes::RegisterOnce<PropSelectItem>("PropSelectItem");
    QXTriggerDelegate::Register<PropSelectView>("OnFunction", &PropSelectView::OnFunction);
    QXTriggerDelegate::Register<PropSelectView>("OnChange", &PropSelectView::OnChange);
    QXTriggerDelegate::Register<PropSelectView>("OnClose", &PropSelectView::OnClose);
    QXTriggerDelegate::Register<PropSelectItem>("OnFunction", &PropSelectItem::OnFunction);
}

}  // namespace qx::features::shop
