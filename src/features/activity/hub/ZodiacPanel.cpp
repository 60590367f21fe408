/*
 * Runs the collection panel as a loop of requests and replies. OnData stores the quest id and asks
 * for the full load; _OnInit then reads the reply's kind and either rebuilds the panel or
 * refreshes the part the reply is about. Boxes and goods send nothing themselves: they call
 * OnClickItem, which the panel sets, and the panel sends the request with its questId. maxPro,
 * boxItems and reviewAwards come from the full load, so later replies depend on it having run.
 */
#include "features/activity/hub/ZodiacPanel.h"

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ItemDetailResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Tween.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Award = std::shared_ptr<msg::ZodiacAwardResponse>;
using Goods = std::shared_ptr<msg::SpecialGoodsResponse>;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
}  // namespace

// ---- a box on the bar

void TreasureBoxItem::Init(const Award& award) {
    auto t = RefData();
    if (!t || !award) return;
    Response = award;
    Ext::SetSpriteName(*t, kIcon, award->get_AwardBoxIcon());
    Ext::SetText(*t, kThreshold,
                 Format(ConstDict::Instance().Get(kThresholdFormat), award->get_Required_num()));
    if (auto go = t->GetEngineElementSceneObject(kIcon))
        go->set_name("ZodiacBox" + std::to_string(award->get_Required_num()));
    UpdateData(award);
}

// Takes over just the state and keeps the award from Init, so the threshold and award list that
// clicks use stay as loaded. State 2 starts the opened animation, state 1 the ready one, and other
// values start none. Before Init there is no Response and nothing happens.
void TreasureBoxItem::UpdateData(const Award& award) {
    auto t = RefData();
    if (!t || !award || !Response) return;
    Response->set_State(award->get_State());
    if (award->get_State() == 2) {
        // The effect's tweens are destroyed, not paused, so an opened box can't resume them; a
        // full load builds fresh boxes.
        if (auto go = t->GetEngineElementSceneObject(kEffect))
            for (auto& tw : go->GetComponents<widgets::Tweener>())
                engine::DestroyImmediate(Ref<engine::Object>(tw.Get()));
        Ext::StartAnimation(*t, kOpened, false, true);
    } else if (award->get_State() == 1) {
        Ext::StartAnimation(*t, kReady, false, true);
    }
}

// Acts on the state, whatever the key: at state 1 the click goes to the panel, otherwise it
// previews the box's awards if there is a list.
void TreasureBoxItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (!Response) return;
    if (Response->get_State() == 1) {
        if (OnClickItem) OnClickItem(Ref<TreasureBoxItem>(this));
        return;
    }
    if (const auto& awards = Response->get_ListAward()) AwardReview::Review(*awards, std::string());
}

// ---- a goods item

void OperationalActivityCollectItem::Init(const Goods& goods) {
    auto t = RefData();
    if (!t || !goods) return;
    Response = goods;
    const auto& res = goods->get_Resource();
    if (auto go = t->GetEngineElementSceneObject(kCell))
        go->set_name("ZodiacGoods" + std::to_string(goods->get_Id()));
    BindItemCellsHiding(*this, kCell, itemData,
                        res ? std::vector<Resource>{res} : std::vector<Resource>{},
                        {3, 4, 5, 6, 7, 8, 9, 11, 15, 16});
    std::string name;
    if (res && res->get_ItemDetail()) name = res->get_ItemDetail()->get_GoodsName().value_or("");
    Ext::SetText(*t, kName, name);
    Ext::SetText(*t, kCount,
                 Format(ConstDict::Instance().Get(kCountFormat), res ? res->get_Num() : 0,
                        res ? res->get_Extra_num() : 0));
    // The countdown field has three cases: not sent shows kNoCountdown, above 0 shows kCountdown,
    // and sent as 0 or less shows kOver. Both paths set all three elements, since an item is
    // initialised again on later replies and would otherwise keep its old look.
    Ext::SetVisiable(*t, kNoCountdown, !goods->__isset.countdown);
    // Stop the previous timer before any early return; two timers on one item would take 2 a
    // second off residueTime.
    if (tick_) tick_->Dispose();
    if (!goods->__isset.countdown) {
        Ext::SetVisiable(*t, kOver, false);
        Ext::SetVisiable(*t, kCountdown, false);
        return;
    }
    const bool running = goods->get_Countdown() > 0;
    Ext::SetVisiable(*t, kCountdown, running);
    Ext::SetVisiable(*t, kOver, !running);
    if (!running) return;
    residueTime = goods->get_Countdown();
    Ref<OperationalActivityCollectItem> self(this);
    tick_ = QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                      [self] {
                                                          if (self) self->TickTime();
                                                      }),
                                 0.f, 1.f, this);
}

// Shows the remaining seconds, then takes one off. A countdown of 3 shows 3, 2 and 1 on successive
// ticks; the fourth finds 0, stops the timer and reports kCountdownOver to the panel.
void OperationalActivityCollectItem::TickTime() {
    if (residueTime > 0) {
        if (auto t = RefData())
            Ext::SetText(*t, kCountdown, Utils::GetTimeHHMMSS(residueTime, false, 1, false));
        --residueTime;
        return;
    }
    if (tick_) tick_->Dispose();
    if (OnClickItem) OnClickItem(Ref<OperationalActivityCollectItem>(this), kCountdownOver);
}

void OperationalActivityCollectItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (!Response) return;
    if (keyEvent == 100) {
        if (OnClickItem) OnClickItem(Ref<OperationalActivityCollectItem>(this), kButton);
    } else if (keyEvent == 101) {
        FindView::OpenFindView(Response->get_Resource(), 0);
    }
}

void OperationalActivityCollectItem::_OnDestroy() {
    // Stop the timer before the base tears down, so no tick reaches the item afterwards.
    if (tick_) tick_->Dispose();
    QXRefBehaviour::_OnDestroy();
}

// ---- the panel

void OperationalActivityPanelFive::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
}

void OperationalActivityPanelFive::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// Uses the first entry of the group and ignores the rest. An empty group or a null first entry
// sends no request and leaves the earlier questId in place.
void OperationalActivityPanelFive::OnData(const QuestGroup& entries) {
    if (!entries || entries->empty() || !entries->front()) return;
    questId = entries->front()->get_QuestID();
    RequestFactory::SendQX8_ZodiacRequset(kLoad, questId, 0);
}

// Sorts replies by kind, with the same numbers the requests use: 0 load, 1 exchange, 2 and 4 for a
// goods item's button and its run-out countdown, 3 for a box. Unknown kinds change nothing.
void OperationalActivityPanelFive::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    switch (r->get_RespType()) {
        case kLoad:
            FullLoad(*r);
            break;
        case kExchangeKind: {
            Ext::SetSliderValue(*t, kBar, Ext::Ratio(r->get_ProgressNum(), maxPro));
            ShowProgress(*r);
            if (r->get_SpecialGoodsList()) BindGoods(*r, false);
            UpdateBoxes(*r);
            // The callback gets its own copy of the list, so it doesn't need the panel and isn't
            // affected when a later full load clears reviewAwards.
            auto awards = reviewAwards;
            Ext::StartAnimation(*t, kExchangeAnim, true, true, [awards] {
                auto award = std::make_shared<msg::QX8_AwardResponse>();
                auto list = std::make_shared<std::vector<Resource>>();
                for (const auto& a : awards)
                    if (a) list->push_back(a->DeepCopy());
                award->set_ListResponse(list);
                DialogMgr::Instance().Response(award);
            });
            break;
        }
        case 2:
        case 4: {
            // Only the first goods entry is used: the item with the same Id is initialised again,
            // which also restarts its countdown. Its OnClickItem stays, since Init doesn't touch
            // it.
            const auto& goods = r->get_SpecialGoodsList();
            if (!goods || goods->empty() || !goods->front()) break;
            for (auto& item : collectItems)
                if (item && item->Response &&
                    item->Response->get_Id() == goods->front()->get_Id()) {
                    item->Init(goods->front());
                    break;
                }
            break;
        }
        case 3:
            UpdateBoxes(*r);
            break;
        default:
            break;
    }
}

void OperationalActivityPanelFive::ShowProgress(const msg::QX8_ZodiacResponse& r) {
    if (auto t = RefData())
        Ext::SetText(*t, kOwned, Format(ConstDict::Instance().Get(kOwnedFormat), r.get_HaveNum()));
}

void OperationalActivityPanelFive::FullLoad(const msg::QX8_ZodiacResponse& r) {
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kName, r.get_Name().value_or(std::string()));
    if (const auto& awards = r.get_ZodiacAwardList()) {
        // Old boxes go first because new ones are instantiated below; a second load would
        // otherwise double them.
        for (auto& box : boxItems)
            if (box) engine::DestroyImmediate(Ref<engine::Object>(&box->gameObject()));
        boxItems.clear();
        Ext::SetVisiable(*t, kBoxes, true);
        // The last award's threshold is the full length of the bar, which relies on the list
        // ending with the largest. With thresholds 10, 20 and 40 the ratios are 0.25, 0.5 and 1.
        // An empty list or a null last award gives 0.
        maxPro = !awards->empty() && awards->back() ? awards->back()->get_Required_num() : 0;
        auto bar = t->GetEngineElement<widgets::Slider>(kBar, false);
        auto thumb = t->GetEngineElementTransform(kThumb);
        auto parent = t->GetEngineElementTransform(kBoxes);
        Ref<OperationalActivityPanelFive> self(this);
        for (const auto& award : *awards) {
            if (!award) continue;
            // A last threshold of 0 or less gives no scale: every box sits at the bar's start.
            Ext::SetSliderValue(*t, kBar, Ext::Ratio(award->get_Required_num(), maxPro));
            if (bar && thumb) {
                // Turns the slider's value into a place counted from the bar's middle: at value
                // 0.25 and fullWidth 400 the thumb moves by (0.25 - 0.5) * 400 = -100 on x.
                auto at = bar->transform().position();
                at.x += (bar->value() - 0.5f) * static_cast<float>(bar->fullWidth);
                thumb->set_position(at);
            }
            auto go = parent ? QXRefDataBaseExtension::Instantiate(*t, parent, kBox)
                             : Ref<engine::GameObject>();
            auto box = go ? go->GetComponent<TreasureBoxItem>() : Ref<TreasureBoxItem>();
            if (!box) continue;
            if (thumb) go->transform().set_position(thumb->position());
            // A click sends the box's threshold, which is also what identifies the box in
            // UpdateBoxes.
            box->OnClickItem = [self](const Ref<TreasureBoxItem>& b) {
                if (self && b && b->Response)
                    RequestFactory::SendQX8_ZodiacRequset(kOpenBox, self->questId,
                                                          b->Response->get_Required_num());
            };
            box->Init(award);
            boxItems.push_back(box);
        }
        // The loop above uses the slider as a ruler and leaves it at a threshold, so the true
        // progress has to be set after it.
        Ext::SetSliderValue(*t, kBar, Ext::Ratio(r.get_ProgressNum(), maxPro));
    } else {
        Ext::SetVisiable(*t, kBoxes, false);
    }
    if (r.get_SpecialGoodsList()) BindGoods(r, true);
    Ext::SetText(*t, kAwardName, r.get_AwardName().value_or(std::string()));
    Ext::SetSpriteName(*t, kAwardIcon, r.get_AwardIcon());
    Ext::SetButtonText(*t, kExchange, r.get_ButtonName().value_or(std::string()));
    ShowProgress(r);
    reviewAwards.clear();
    if (const auto& list = r.get_AwardList()) reviewAwards.assign(list->begin(), list->end());
}

// The caller must have checked that the goods list is there, as it is dereferenced here. A full
// load sets the callback on every item again; an exchange passes false, so just items without one,
// such as newly made ones, get it.
void OperationalActivityPanelFive::BindGoods(const msg::QX8_ZodiacResponse& r, bool withCallbacks) {
    Ref<OperationalActivityPanelFive> self(this);
    Ext::UpdateListRef<OperationalActivityCollectItem, Goods>(
        *this, kGoods, kGoodsItem, collectItems, *r.get_SpecialGoodsList(),
        Ext::SetMethod<OperationalActivityCollectItem, Goods>(
            [self, withCallbacks](const Ref<OperationalActivityCollectItem>& item, const Goods& g) {
                if (!item) return;
                if (withCallbacks || !item->OnClickItem)
                    item->OnClickItem = [self](const Ref<OperationalActivityCollectItem>& i,
                                               int8_t kind) {
                        if (self && i && i->Response)
                            RequestFactory::SendQX8_ZodiacRequset(kind, self->questId,
                                                                  i->Response->get_Id());
                    };
                item->Init(g);
            }),
        Ext::OnFinish([self] {
            if (auto t = self ? self->RefData() : nullptr) Ext::RepositionAll(*t, kGoods, true);
        }));
}

// Matches awards to boxes by threshold and passes on the state. An award with no matching box is
// skipped; adding or removing boxes takes a full load.
void OperationalActivityPanelFive::UpdateBoxes(const msg::QX8_ZodiacResponse& r) {
    const auto& awards = r.get_ZodiacAwardList();
    if (!awards) return;
    for (const auto& award : *awards)
        for (auto& box : boxItems)
            if (award && box && box->Response &&
                box->Response->get_Required_num() == award->get_Required_num())
                box->UpdateData(award);
}

// The exchange waits until a reply has arrived, and the preview needs a non-empty award list.
void OperationalActivityPanelFive::_OnFunction(int keyEvent) {
    QXRefThriftBehaviour::_OnFunction(keyEvent);
    if (keyEvent == 101 && QXThriftData()) {
        RequestFactory::SendQX8_ZodiacRequset(kExchangeKind, questId, 0);
    } else if (keyEvent == 100 && !reviewAwards.empty()) {
        AwardReview::Review(reviewAwards, std::string());
    }
}

void RegisterZodiacPanel() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<OperationalActivityPanelFive>("OperationalActivityPanelFive");
    ComponentTypes::RegisterOnce<TreasureBoxItem>("TreasureBoxItem");
    ComponentTypes::RegisterOnce<OperationalActivityCollectItem>("OperationalActivityCollectItem");
    // The public OnFunction is registered because the handler behind it is protected and can't be
    // named from this free function.
    QXTriggerDelegate::Register<OperationalActivityPanelFive>(
        "OnFunction", &OperationalActivityPanelFive::OnFunction);
    QXTriggerDelegate::Register<TreasureBoxItem>("OnFunction", &TreasureBoxItem::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityCollectItem>(
        "OnFunction", &OperationalActivityCollectItem::OnFunction);
}

}  // namespace qx::features::activity
