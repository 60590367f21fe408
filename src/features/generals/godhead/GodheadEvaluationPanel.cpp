/*
 * Runs a page with one slot whose item is sent off to be evaluated, or evaluated again once that
 * has been done. A bag click opens a detail view, a put-in event fills the slot through PutIn, a
 * button press reaches work through OnFunction, and the answer arrives in _OnInit, which branches
 * on its response type. _planItem is the slot's cell and the source of the instance id that work
 * sends, while _bagItem and _undeterminedItem track the picked bag rows. Views, cells and the cost
 * list arrive in callbacks, which test their reference to the page before touching its state.
 */
#include "features/generals/godhead/GodheadEvaluationPanel.h"

#include <algorithm>
#include <any>
#include <utility>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Messages.h"
#include "features/generals/godhead/GodheadBagPanel.h"
#include "features/generals/godhead/GodheadOpertaionView.h"
#include "network/GameEventConst.h"
#include "requests/ItemRequests.h"
#include "ui/framework/DialogMgr.h"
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
// The same numbers serve as the operation of a request and as the response type tested in _OnInit:
// ComponentLoadFinish sends 5 and the answer is recognised by 5. Here kOpLook is just sent, and
// kOpDrop is just recognised.
constexpr int8_t kOpLevels = 5, kOpEvaluate = 6, kOpLook = 10, kOpRecast = 11, kOpDrop = 13;
const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }
}  // namespace

namespace godheadeval {
float Share(int32_t exp, int32_t expMax) {
    // A negative maximum also gives 0, and the return comes before the division. Both numbers are
    // cast first because integer division would drop the fraction: 50 of 200 gives 0.25, not 0,
    // while 300 of 200 is clamped to 1.
    if (expMax <= 0) return 0.f;
    return std::clamp(static_cast<float>(exp) / static_cast<float>(expMax), 0.f, 1.f);
}
}  // namespace godheadeval

void GodheadEvaluationPanel::show(int32_t id, bool on) {
    auto table = RefData();
    // An id that the layout does not hold is skipped, so callers may pass optional elements
    // without testing them first.
    if (table && table->Exist(id)) Ext::SetVisiable(*table, id, on);
}

void GodheadEvaluationPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kAnswer);
    Clear();
    // The put-in handler lives from here to _OnDestroy, unlike the bag handler, which follows
    // enable and disable. Its parameters are read by position: 0 the entry, 1 the costs, 2 the
    // odds text.
    putInHandler_.Set(GameEventConst::GODHEAD_PLAN_PUT_IN_FITTING,
                      GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                          if (in)
                              PutIn(ParamOr<Entry>(*in, 0), ParamOr<Resources>(*in, 1),
                                    ParamOr<std::string>(*in, 2));
                          return nullptr;
                      }));
}

void GodheadEvaluationPanel::_OnEable() {
    QXRefThriftBehaviour::_OnEable();
    Clear();
    // A handler that is still set is kept, so enabling twice without a disable between does not
    // subscribe a second time.
    if (bagHandler_) return;
    bagHandler_.Set(GameEventConst::GODHEAD_BAG_ITEM_CLICK,
                    GameEventHandler(Token(), [this](const InputPtr& in) -> OutPtr {
                        onBagPress(in);
                        return nullptr;
                    }));
}

void GodheadEvaluationPanel::_OnDisable() {
    // The forge page listens to the same bag click event. Dropping the handler while this page is
    // disabled keeps one click from opening a view for both pages.
    bagHandler_.Reset();
    QXRefThriftBehaviour::_OnDisable();
}

void GodheadEvaluationPanel::_OnDestroy() {
    // Only this page's put-in handler: another page of the screen may listen too.
    putInHandler_.Reset();
    // Pairs with the registration in _OnAwake and must use the same answer number.
    _OnUnregistResponseHandler(kAnswer);
    QXRefThriftBehaviour::_OnDestroy();
}

void GodheadEvaluationPanel::ComponentLoadFinish() {
    // The answer comes back to _OnInit as type 5 and brings the help text and the map of levels
    // that OnFunction hands out.
    RF::SendQX8_ArtifactMakeRequest(kOpLevels, 0, 0, 0, nullptr, 0);
}

// Returns the page to its empty state, on waking, on enabling and after an answer has been
// handled. The level title, level text and bar are left alone, as are resultItem and the loaded
// _consumable.
void GodheadEvaluationPanel::Clear() {
    auto table = RefData();
    if (!table) return;
    Ext::StopAnimation(*table, kWorking, true);
    if (table->Exist(kOdds)) Ext::SetText(*table, kOdds, "");
    for (int32_t id : {kRecast, kPutIn, kWorking}) show(id, false);
    if (table->Exist(kFade)) Ext::SetAlpha(*table, kFade, 0.f);
    // The button stays disabled until PutIn has an entry for the slot, which matches work, where
    // an empty slot sends nothing.
    Ext::SetButtonState(*table, kEvaluate, QXUITriggerState::ShowButDisable);
    // The cell goes back to the pool before the reference is dropped, since afterwards nothing
    // here could return it. The null also makes the next PutIn ask for a new cell instead of
    // rebinding this one.
    if (_planItem) _planItem->PoolPush();
    _planItem = nullptr;
    // The cost cells are just hidden. The control stays loaded, so the next PutIn can call Build
    // on it directly.
    if (_consumable)
        for (auto& cell : _consumable->consumableTemplates)
            if (cell) cell->gameObject().SetActive(false);
    // The row is deselected while it is still known. The remembered earlier row is forgotten with
    // it, so that closing a view later cannot bring back a row from before the clear.
    if (_bagItem) {
        _bagItem->ClearSelectItems();
        _bagItem->UnSelectItem();
        _bagItem = nullptr;
        _undeterminedItem = nullptr;
    }
}

void GodheadEvaluationPanel::FillEvaluationInfo(const BuildInfo& info) {
    auto table = RefData();
    // Without info the texts and the bar keep what they showed before. With a name such as Sword
    // the title reads as the prefix followed by (Sword): and a missing name leaves the brackets
    // empty.
    if (!info || !table) return;
    if (table->Exist(kLevelTitle))
        Ext::SetText(*table, kLevelTitle,
                     Text(kTitlePrefix) + "(" + info->get_Name().value_or("") + "):");
    if (table->Exist(kLevelText))
        Ext::SetText(*table, kLevelText, info->get_LevelDesc().value_or(""));
    if (table->Exist(kExpBar))
        Ext::SetSliderValue(*table, kExpBar,
                            godheadeval::Share(info->get_Exp(), info->get_ExpMax()));
}

void GodheadEvaluationPanel::OnFunction(int32_t code) {
    // Until a first answer has arrived no button does anything, not even help, whose text comes
    // with that answer.
    if (!QXThriftData()) return;
    switch (code) {
        case 1:
            DialogMgr::Instance().OpenSubView({int32_t{kLevelList}, _artifactInfo});
            return;
        case kEvaluate:
            // The first argument is the button's element id and the second the operation. They
            // happen to be equal here, both 6, but for the recast they are 7 and 11, so the two
            // must not be swapped.
            return work(kEvaluate, kOpEvaluate);
        case kRecast:
            return work(kRecast, kOpRecast);
        case 100:
            // The shared help pop-up, under the language table's help title.
            sceneviewer::OpenHelp(_helpTxt);
            return;
        default:
            return;
    }
}

// Sends one operation for the item in the slot, after the working animation if the layout has one.
// The item is read from the cell's own response, so what is sent is what the slot shows.
void GodheadEvaluationPanel::work(int32_t button, int8_t op) {
    auto table = RefData();
    auto entry = _planItem ? _planItem->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    if (!table || !entry) return;
    // Disabled before the animation starts, so that a second press during it does not queue a
    // second request.
    Ext::SetButtonState(*table, button, QXUITriggerState::ShowButDisable);
    GodheadBagPanel::SetIsOpertaing(true);
    show(kWorking, true);
    const int32_t instance = entry->get_Instance_id();
    // The id and operation are captured by value and the page is not captured at all, so a slot
    // emptied or refilled during the animation does not change what is sent. The operating flag
    // raised above is lowered here, right after the request, not when the answer comes.
    const auto send = [op, instance] {
        RF::SendQX8_ArtifactMakeRequest(op, 0, instance, QXUserInfo::GameUserId(), nullptr, 0);
        GodheadBagPanel::SetIsOpertaing(false);
    };
    // Without its animation the request goes at once: waiting would never send it.
    if (!table->ProbeEngineElement<nTweenGroup>(kWorking)) return send();
    Ext::StartAnimation(*table, kWorking, true, true, Ext::OnFinish(send));
}

void GodheadEvaluationPanel::onBagPress(const InputPtr& in) {
    if (!in || in->param.size() < 2) return;
    // The pointer form of any_cast gives null for a parameter of another type instead of throwing.
    // A wrong or empty cell ends the call below, whereas a wrong row just leaves _bagItem empty.
    const auto* cellAny = std::any_cast<engine::Ref<ItemData6>>(&in->param[0]);
    const auto* rowAny = std::any_cast<engine::Ref<GodheadBagItem>>(&in->param[1]);
    auto entry =
        cellAny && *cellAny ? (*cellAny)->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
    if (!entry) return;
    auto row = rowAny ? *rowAny : engine::Ref<GodheadBagItem>();
    // The row picked before is kept until the player decides. With row A in use, a click on B
    // makes _undeterminedItem A and _bagItem B; clicking A again while it is current changes
    // neither.
    if (_bagItem && _bagItem != row) _undeterminedItem = _bagItem;
    _bagItem = row;
    engine::Ref<GodheadEvaluationPanel> self(this);
    SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
        GodheadOpertaionView::SceneId, [self, entry](engine::Ref<GodheadOpertaionView> view) {
            if (!view) return;
            RF::SendQX8_ArtifactMakeRequest(kOpLook, 0, entry->get_Instance_id(),
                                            QXUserInfo::GameUserId(), nullptr, 0);
            view->SetItem(entry);
            view->Label102(false);
            view->SetTitle1(Text(6232));
            view->SetTitle2(Text(6231));
            view->Button(11, true);
            // True just for an entry that has a detail and an identify state of 0. The detail is
            // tested first, so an entry without one gives false and is not dereferenced.
            view->Button(6, entry->get_Detail() && entry->get_Detail()->get_IdentifyState() == 0);
            view->Button(7, true);
            view->Button(5, true);
            // Closing without a put-in makes the earlier row current again, B back to A in the
            // case above. PutIn empties _undeterminedItem, so after it the new row stays.
            view->OnCloseInvoke = [self](const GodheadOpertaionView::Entry&) {
                if (self && self->_undeterminedItem) self->_bagItem = self->_undeterminedItem;
            };
        });
}

// Takes over the pop-up's choice. A null entry updates just the odds and the costs and leaves
// slot, rows and buttons as they are; null costs leave the shown cost list as it is.
void GodheadEvaluationPanel::PutIn(const Entry& entry, const Resources& costs,
                                   const std::string& odds) {
    auto table = RefData();
    if (!table) return;
    // Stored before any loading starts, because the callback below builds from this member and not
    // from the costs it was started with.
    consumeList = costs;
    if (table->Exist(kOdds)) Ext::SetText(*table, kOdds, odds);
    if (entry) {
        const auto* d = entry->get_Detail().get();
        if (d && _artifactInfo)
            if (auto it = _artifactInfo->find(d->get_ArmsName().value_or(""));
                it != _artifactInfo->end())
                FillEvaluationInfo(it->second);
        // The earlier row loses its mark first, then the current one is cleared and marked again
        // with the entry's instance id, so the old choice does not stay marked beside the new one.
        if (_undeterminedItem) {
            _undeterminedItem->ClearSelectItems();
            _undeterminedItem->UnSelectItem();
            _undeterminedItem = nullptr;
        }
        if (_bagItem) {
            _bagItem->ClearSelectItems();
            _bagItem->UnSelectItem();
            _bagItem->SelectItem(entry->get_Instance_id(), true);
        } else {
            // Without a clicked row on this page, the bag panel is asked to mark the entry
            // instead.
            GodheadBagPanel::SelectItem(entry);
        }
        if (_planItem) {
            _planItem->SetResponse(entry);
        } else if (table->Exist(kSlot)) {
            engine::Ref<GodheadEvaluationPanel> self(this);
            Ext::InstantiatePoolUnit<ItemData6>(
                *table, kSlot, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                Callback<void(engine::Ref<ItemData6>)>([self, entry](engine::Ref<ItemData6> c) {
                    if (!c) return;
                    // The slot may have been filled while this cell was loading. The late cell
                    // then goes back to the pool, so the slot holds one cell; the same happens
                    // when the page is gone.
                    if (!self || self->_planItem) {
                        c->PoolPush();
                        return;
                    }
                    c->SetMode(ItemData6::Mode::Simple);
                    c->SetResponse(entry);
                    self->_planItem = c;
                }));
        }
        // State 1 offers the recast in place of the evaluation. Any other state, and an entry
        // without a detail, gets the evaluate button enabled.
        if (d && d->get_IdentifyState() == 1) {
            show(kEvaluate, false);
            show(kRecast, true);
            Ext::SetButtonState(*table, kRecast, QXUITriggerState::Normal);
        } else {
            show(kRecast, false);
            Ext::SetButtonState(*table, kEvaluate, QXUITriggerState::Normal);
        }
        show(kPutIn, true);
        Ext::StartAnimation(*table, kPutIn, false, true);
    }
    if (!costs) return;
    if (_consumable) {
        _consumable->Build(costs);
        return;
    }
    // One load at a time: a second put-in during it just replaces consumeList, and the finished
    // load builds that newer list. The flag is lowered even when the load brings no control, so a
    // later put-in can try again.
    if (costLoading_ || !table->Exist(kCost)) return;
    costLoading_ = true;
    engine::Ref<GodheadEvaluationPanel> self(this);
    Utils::LoadConsumable(table->GetEngineElementTransform(kCost),
                          [self](engine::Ref<ConsumableTemplateContrl> c) {
                              if (!self) return;
                              self->costLoading_ = false;
                              if (!c) return;
                              self->_consumable = c;
                              c->StyleColumns(3);
                              c->Build(self->consumeList);
                          });
}

// Shows the changed level and stores it in the map, so the level list opened later gets the new
// value. Just names already in the map are replaced; an unknown one is shown but not added.
void GodheadEvaluationPanel::takeBuildInfo(const msg::QX8_ArtifactMakeResponse& a) {
    const auto& info = a.get_ArtifactBuildInfo();
    if (!info) return;
    FillEvaluationInfo(info);
    if (!_artifactInfo) return;
    const std::string name = info->get_Name().value_or("");
    if (auto it = _artifactInfo->find(name); it != _artifactInfo->end()) it->second = info;
}

void GodheadEvaluationPanel::_OnInit() {
    const auto& a = QXThriftData();
    if (!a) return;
    const int8_t type = a->get_RespType();
    if (type == kOpLevels) {
        _helpTxt = a->get_Desc().value_or("");
        // The map is shared with the answer, not copied. It is kept in a member because later
        // answers replace the page's data but carry a single level.
        _artifactInfo = a->get_ArtifactBuildInfoMap();
        if (_artifactInfo)
            for (const auto& [name, info] : *_artifactInfo)
                if (info) {
                    // The page has room for one level, so the first entry that is not null is
                    // shown until PutIn picks the one matching the item's arms name.
                    FillEvaluationInfo(info);
                    break;
                }
    } else if (type == kOpEvaluate) {
        takeBuildInfo(*a);
        if (auto result = a->get_IdentifyResource()) {
            engine::Ref<GodheadEvaluationPanel> self(this);
            SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
                GodheadOpertaionView::SceneId,
                [self, result](engine::Ref<GodheadOpertaionView> view) {
                    if (!view) return;
                    view->SetTitle1(Text(6232));
                    view->Button10(true);
                    view->Label102(false);
                    view->OnCloseInvoke = [self](const GodheadOpertaionView::Entry& closed) {
                        auto t = self ? self->RefData() : nullptr;
                        if (!closed || !t || !t->Exist(kResult)) return;
                        // One result cell, rebound: a cell per evaluation piled up under it.
                        if (self->resultItem) {
                            self->resultItem->SetResponse(closed);
                            return;
                        }
                        Ext::InstantiatePoolUnit<ItemData6>(
                            *t, kResult, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
                            Callback<void(engine::Ref<ItemData6>)>(
                                [self, closed](engine::Ref<ItemData6> c) {
                                    if (!c) return;
                                    // Two closed views can each have a cell on the way when no
                                    // result cell exists yet. The one that arrives second passes
                                    // its entry to the cell in place and returns itself to the
                                    // pool.
                                    if (!self || self->resultItem) {
                                        if (self && self->resultItem)
                                            self->resultItem->SetResponse(closed);
                                        c->PoolPush();
                                        return;
                                    }
                                    c->SetMode(ItemData6::Mode::Simple);
                                    c->SetResponse(closed);
                                    self->resultItem = c;
                                }));
                    };
                    view->SetItem(result);
                });
        }
        // The evaluated item leaves the slot. The view above is unaffected, since its callback
        // holds the result itself.
        Clear();
    } else if (type == kOpRecast) {
        takeBuildInfo(*a);
        // The old entry is taken from the slot now, as the comparison needs both and the callback
        // below empties the slot. Without either the old or the new entry no comparison opens.
        auto slot = _planItem ? _planItem->GetResponse<msg::QX8_WuQiBagResponse>() : nullptr;
        if (auto fresh = a->get_IdentifyResource(); fresh && slot) {
            auto costs = a->get_ConsumeResource();
            engine::Ref<GodheadEvaluationPanel> self(this);
            SceneMgr::Instance().LoadAsync<GodheadOpertaionView>(
                GodheadOpertaionView::SceneId,
                [self, slot, fresh, costs](engine::Ref<GodheadOpertaionView> view) {
                    if (!view) return;
                    view->SetTitle1(Text(GodheadOpertaionView::kRecastTitle1));
                    view->SetTitle2(Text(GodheadOpertaionView::kRecastTitle2));
                    view->SetItem(slot);
                    view->SetRecastItem(fresh);
                    view->Label102(false);
                    view->SwitchNode2(true);
                    view->SwitchNode301(true);
                    view->SwitchNode300(false);
                    for (int32_t b : {12, 13, 8}) view->Button(b, true);
                    for (int32_t b : {5, 7}) view->Button(b, false);
                    view->OnFunction(5);
                    view->SetBottomConsume(costs, GodheadOpertaionView::kCostMount1);
                    // The slot empties once the comparison is set up.
                    if (self) self->Clear();
                });
        }
    }
    // Runs for these two types even when the answer carries no result. A recast does not refresh
    // the bag here.
    if (type == kOpEvaluate || type == kOpDrop) GodheadBagPanel::RefreshDisplay();
}

void RegisterGodheadEvaluation() {
    // The static flag keeps the message from being registered again when this function is called
    // more than once. The component type has its own once-only call, while the trigger is
    // registered on each call.
    static bool messages = false;
    if (!messages) {
        messages = true;
        engine::Messages::Register<GodheadEvaluationPanel, const std::string&>(
            "ComponentLoadFinish", &GodheadEvaluationPanel::OnComponentLoadFinish);
    }
    engine::ComponentTypes::RegisterOnce<GodheadEvaluationPanel>("GodheadEvaluationPanel");
    QXTriggerDelegate::Register<GodheadEvaluationPanel>("OnFunction",
                                                        &GodheadEvaluationPanel::OnFunction);
}

}  // namespace qx::features::generals
