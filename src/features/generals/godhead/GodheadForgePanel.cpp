/*
 * Runs a page that forges the item in its slot and then shows what was made. A bag click opens a
 * detail view, the put-in event fills the slot and cost list through PutIn, and OnFunction sends
 * the forge request. The answer reaches _OnInit, which opens a result view; closing that view
 * calls place, which clears the page and plays the new cell's flight. _planItem is the slot's cell
 * and resultItem the one in flight, both borrowed from a pool and given back to it.
 */
#include "features/generals/godhead/GodheadForgePanel.h"

#include <any>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadEvaluationPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "network/GameEventConst.h"
#include "requests/ItemRequests.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/ConsumableTemplateContrl.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
namespace RF = RequestFactory;
// Used both to send and to recognise answers: a request with 4 is answered by a response of type
// 4. kOpCost is just sent here, and _OnInit has no branch for it.
constexpr int8_t kOpLevel = 2, kOpCost = 3, kOpForge = 4;
const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }
}  // namespace

void GodheadForgePanel::show(int32_t id, bool on) {
    auto table = RefData();
    // Elements that the layout lacks are skipped, so Clear and PutIn can call this without a test
    // of their own.
    if (table && table->Exist(id)) Ext::SetVisiable(*table, id, on);
}

void GodheadForgePanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Set once on waking and kept while the page is disabled. The event differs from the
    // evaluation page's put-in event, so an item put in here does not land in that page's slot.
    putInHandler_.Set(GameEventConst::GODHEAD_PLAN_PUT_IN_FURNACE,
                      GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                          if (in)
                              PutIn(ParamOr<Entry>(*in, 0), ParamOr<Resources>(*in, 1),
                                    ParamOr<std::string>(*in, 2));
                          return nullptr;
                      }));
    _OnRegistResponseHandler(kAnswer);
}

void GodheadForgePanel::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    Clear();
    // The bag click event is shared with the evaluation page, so this handler is held just between
    // enable and disable. A handler still in place is not set twice.
    if (bagHandler_) return;
    bagHandler_.Set(GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                    GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                        onBagPress(in);
                        return nullptr;
                    }));
}

void GodheadForgePanel::_OnDisable() {
    bagHandler_.Reset();
    QXRefThriftBehaviour::_OnDisable();
}

void GodheadForgePanel::_OnDestroy() {
    // Only this page's put-in handler.
    putInHandler_.Reset();
    // Undoes the registration from _OnAwake, under the same answer number.
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GodheadForgePanel::ComponentLoadFinish() {
    // Asks for the level and the help text; _OnInit takes both from the answer of type 2.
    RF::SendQX8_ArtifactMakeRequest(kOpLevel, 0, 0, 0, nullptr, 0);
}

// Empties the slot, the odds and the picked rows. It runs on enabling and again in place once the
// result cell is there. It does not touch resultItem, so the cell that place has just stored
// survives the call.
void GodheadForgePanel::Clear() {
    auto table = RefData();
    if (!table) return;
    Ext::StopAnimation(*table, kWorking, true);
    show(kPutIn, false);
    show(kWorking, false);
    if (table->Exist(kOdds)) Ext::SetText(*table, kOdds, "");
    // The cost area goes back to full opacity, zero offset and normal scale, so the next item put
    // in finds it in its resting pose.
    if (auto cost = table->GetEngineElementTransform(kCost)) {
        Ext::SetAlpha(*table, kCost, 1.f);
        cost->set_localPosition({0, 0, 0});
        cost->set_localScale({1, 1, 1});
    }
    Ext::SetButtonState(*table, kForge, QXUITriggerState::ShowButDisable);
    // Returned to the pool while the reference is still held. The null that follows tells PutIn to
    // fetch a new cell and makes OnFunction refuse to forge.
    if (_planItem) _planItem->PoolPush();
    _planItem = nullptr;
    // Hides the cost cells but keeps the control, which PutIn fills again without another load.
    if (_consumable)
        for (auto& cell : _consumable->consumableTemplates)
            if (cell) cell->gameObject().SetActive(false);
    // Both rows are forgotten together, so a detail view closed after this does not restore an old
    // one.
    if (_bagItem) {
        _bagItem->ClearSelectItems();
        _bagItem->UnSelectItem();
        _bagItem = nullptr;
        _undeterminedItem = nullptr;
    }
}

void GodheadForgePanel::FillData() {
    const auto& a = QXThriftData();
    auto table = RefData();
    // The two branches differ in type, so the conditional makes a temporary shared pointer, and
    // the const reference keeps it alive to the end of the method. No answer and an answer without
    // level info both end at the next test.
    const auto& info = a ? a->get_ArtifactBuildInfo() : nullptr;
    if (!info || !table) return;
    if (table->Exist(kLevel)) Ext::SetText(*table, kLevel, info->get_LevelDesc().value_or(""));
    if (table->Exist(kExpBar))
        Ext::SetSliderValue(*table, kExpBar,
                            godheadeval::Share(info->get_Exp(), info->get_ExpMax()));
}

// Code 1 forges the item in the slot and code 2 opens help, which needs no item. Other codes do
// nothing.
void GodheadForgePanel::OnFunction(int32_t code) {
    auto table = RefData();
    if (!table) return;
    if (code == 2) {
        // The shared help pop-up, under the language table's help title.
        sceneviewer::OpenHelp(_helpText);
        return;
    }
    if (code != 1) return;
    auto plan = _planItem ? _planItem->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    if (!plan) return;
    // Disabled before anything is sent, so repeated presses during the animation do not forge the
    // same item twice. PutIn enables the button again.
    Ext::SetButtonState(*table, kForge, QXUITriggerState::ShowButDisable);
    GodheadBagPanel::SetIsOpertaing(true);
    show(kWorking, true);
    const int32_t instance = plan->get_Instance_id();
    // Holds just the instance id, copied at the press, so the request does not depend on the slot
    // still being filled when the animation ends. The operating flag is lowered as soon as the
    // request is out.
    const auto send = [instance] {
        RF::SendQX8_ArtifactMakeRequest(kOpForge, 0, instance, 0, nullptr, 0);
        GodheadBagPanel::SetIsOpertaing(false);
    };
    // Without its animation the request goes at once: waiting would never send it.
    if (!table->ProbeEngineElement<nTweenGroup>(kWorking)) return send();
    Ext::StartAnimation(*table, kWorking, true, true, Ext::OnFinish(send));
}

void GodheadForgePanel::onBagPress(const InputPtr& in) {
    if (!in || in->param.size() < 2) return;
    // A parameter of an unexpected type gives a null pointer here, not an exception. The cell is
    // required, since the entry comes from it; the row is optional.
    const auto* cellAny = std::any_cast<engine::Ref<ItemData6>>(&in->param[0]);
    const auto* rowAny = std::any_cast<engine::Ref<GodheadBagItem>>(&in->param[1]);
    auto entry =
        cellAny && *cellAny ? (*cellAny)->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    if (!entry) return;
    auto row = rowAny ? *rowAny : engine::Ref<GodheadBagItem>();
    // Keeps the row in use so the choice can be undone: with A current, clicking B stores A here
    // and makes B current. A second click on the current row stores nothing.
    if (_bagItem && _bagItem != row) _undeterminedItem = _bagItem;
    _bagItem = row;
    engine::Ref<GodheadForgePanel> self(this);
    SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
        GodheadOpertaionView::SceneId, [self, entry](engine::Ref<GodheadOpertaionView> view) {
            if (!view) return;
            // Sent when the view is there, not at the click, so a view that fails to load causes
            // no request.
            RF::SendQX8_ArtifactMakeRequest(kOpCost, 0, entry->get_Instance_id(),
                                            QXUserInfo::GameUserId(), nullptr, 0);
            view->SetItem(entry);
            view->Button(4, true);
            view->Button(5, true);
            view->SetTitle1(Text(6230));
            view->SetTitle2(Text(6231));
            view->Button(11, true);
            view->OnCloseInvoke = [self](const GodheadOpertaionView::Entry&) {
                // After a put-in _undeterminedItem is empty and the new row stays current.
                // Otherwise the row from before the click is restored.
                if (self && self->_undeterminedItem) self->_bagItem = self->_undeterminedItem;
            };
        });
}

// Fills the slot from the pop-up. Entry and costs are handled apart: without an entry just the
// odds and costs change, and without costs the cost list stays as it was.
void GodheadForgePanel::PutIn(const Entry& entry, const Resources& costs, const std::string& odds) {
    auto table = RefData();
    if (!table) return;
    if (table->Exist(kOdds)) Ext::SetText(*table, kOdds, odds);
    if (entry) {
        // The mark is taken off the earlier row before the current one is marked. Emptying the
        // member also confirms the choice, since the view's close handler then has nothing to
        // restore.
        if (_undeterminedItem) {
            _undeterminedItem->ClearSelectItems();
            _undeterminedItem->UnSelectItem();
            _undeterminedItem = nullptr;
        }
        if (_bagItem) {
            _bagItem->ClearSelectItems();
            _bagItem->UnSelectItem();
            _bagItem->SelectItem(entry->get_Instance_id(), true);
        }
        // A cell already in the slot is bound to the new entry, so swapping items needs no second
        // cell.
        if (_planItem) {
            _planItem->SetResponse(entry);
        } else if (table->Exist(kSlot)) {
            engine::Ref<GodheadForgePanel> self(this);
            Ext::InstantiatePoolUnit<ItemData6>(
                *table, kSlot, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                Callback<void(engine::Ref<ItemData6>)>([self, entry](engine::Ref<ItemData6> c) {
                    if (!c) return;
                    // If another cell reached the slot first, or the page is gone, this one is
                    // returned to the pool instead of being stacked in the slot.
                    if (!self || self->_planItem) {
                        c->PoolPush();
                        return;
                    }
                    c->SetMode(ItemData6::Mode::Simple);
                    c->SetResponse(entry);
                    self->_planItem = c;
                }));
        }
        Ext::SetButtonState(*table, kForge, QXUITriggerState::Normal);
        show(kPutIn, true);
        Ext::StartAnimation(*table, kPutIn, false, true);
    }
    if (!costs) return;
    // Kept for the load callback, which reads the member when it finishes. If costs for two items
    // arrive during one load, the list is built once, with the second item's costs.
    costs_ = costs;
    if (_consumable) {
        _consumable->Build(costs);
        return;
    }
    if (costLoading_ || !table->Exist(kCost)) return;
    costLoading_ = true;
    engine::Ref<GodheadForgePanel> self(this);
    Utils::LoadConsumable(table->GetEngineElementTransform(kCost),
                          [self](engine::Ref<ConsumableTemplateContrl> c) {
                              if (!self) return;
                              // Lowered before the control is tested, so a failed load does not
                              // block the attempt of a later put-in.
                              self->costLoading_ = false;
                              if (!c) return;
                              self->_consumable = c;
                              c->SetTemplateItemId(kCostCell);
                              c->StyleItemScale(kCostScale);
                              auto t = self->RefData();
                              // The spacing is optional in the layout. When a vector is stored
                              // there, its x and y become the padding; otherwise the control's own
                              // padding stays. Styling is done before Build lays out the first
                              // list.
                              if (t && t->IsThat<engine::Vector3>(kSpacing)) {
                                  const auto v = t->GetElement<engine::Vector3>(kSpacing);
                                  c->StyleItemPadding({v.x, v.y, 0});
                              }
                              c->StyleColumns(3);
                              c->Build(self->costs_);
                          });
}

// Shows the forged item in a cell of its own and clears the page once that cell has arrived, so
// the slot keeps the old item while the cell loads.
void GodheadForgePanel::place(const Entry& made) {
    auto table = RefData();
    if (!made || !table || !table->Exist(kResult)) return;
    engine::Ref<GodheadForgePanel> self(this);
    Ext::InstantiatePoolUnit<ItemData6>(
        *table, kResult, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
        Callback<void(engine::Ref<ItemData6>)>([self, made](engine::Ref<ItemData6> c) {
            if (!c) return;
            if (!self) {
                c->PoolPush();
                return;
            }
            c->SetMode(ItemData6::Mode::Simple);
            c->SetResponse(made);
            self->resultItem = c;
            self->Clear();
            auto t = self->RefData();
            engine::Ref<ItemData6> cell = c;
            const auto back = [self, cell] {
                if (cell) cell->PoolPush();
                // A newer result may have taken the member while this cell was in flight. The
                // comparison makes sure that just this cell's own reference is dropped, not the
                // newer one.
                if (self && self->resultItem == cell) self->resultItem = nullptr;
            };
            // The flight returns the cell; without one it goes back at once.
            if (!t || !t->ProbeEngineElement<nTweenGroup>(kResultTween)) return back();
            Ext::StartAnimation(*t, kResultTween, false, true, Ext::OnFinish(back));
        }));
}

// Takes the answers this page acts on, types 2 and 4. Both update the level and the bar, since
// forging can change the experience; other types are ignored.
void GodheadForgePanel::_OnInit() {
    const auto& a = QXThriftData();
    if (!a) return;
    const int8_t type = a->get_RespType();
    if (type == kOpLevel) {
        _helpText = a->get_Desc().value_or("");
        FillData();
    } else if (type == kOpForge) {
        FillData();
        if (auto made = a->get_IdentifyResource()) {
            engine::Ref<GodheadForgePanel> self(this);
            SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
                GodheadOpertaionView::SceneId,
                [self, made](engine::Ref<GodheadOpertaionView> view) {
                    if (!view) return;
                    view->SetTitle1(Text(6232));
                    view->Button10(true);
                    view->Label102(false);
                    view->SetItem(made);
                    // The cell is placed when the result view closes, not when the answer arrives,
                    // and it shows the entry the view hands back.
                    view->OnCloseInvoke = [self](const GodheadOpertaionView::Entry& closed) {
                        if (self) self->place(closed);
                    };
                });
        }
        // Outside the test for a result, so the bag is refreshed after each forge answer, even one
        // that brings no item.
        GodheadBagPanel::RefreshDisplay();
    }
}

void RegisterGodheadForge() {
    // Guards just the message registration against repeated calls. The trigger below is registered
    // again each time, under the name OnFunction for this panel's type.
    static bool messages = false;
    if (!messages) {
        messages = true;
        engine::Messages::Register<GodheadForgePanel, const std::string&>(
            "ComponentLoadFinish", &GodheadForgePanel::OnComponentLoadFinish);
    }
    engine::ComponentTypes::RegisterOnce<GodheadForgePanel>("GodheadForgePanel");
    QXTriggerDelegate::Register<GodheadForgePanel>("OnFunction", &GodheadForgePanel::OnFunction);
}

}  // namespace qx::features::generals
