/*
 * Shows a treasure chest and plays the drops of an opening. Answers come in through `_OnInit`:
 * type 0 describes the chest itself, type 1 brings the result of an opening and hands its drops to
 * `ItemChestEvents`. That class queues them and starts the "Play" animation, which calls
 * `ShowAwards`; from there `Routine` launches a drop per interval until the queue is empty, then
 * goes idle. A `ChestDropItem` follows its path frame by frame, fades out and hands itself back
 * for reuse. The drops share the static `Depth`, which the events component sets back to its base
 * when it wakes and when it is destroyed.
 */
#include "features/shop/chest/ItemChestView.h"

#include <algorithm>
#include <limits>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/Animator.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "framework/QXTickHelper.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/item/ItemTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXColorDict.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/StateSeams.h"
#include "ui/toolkit/ObtainGuide.h"
#include "ui/toolkit/QXLayout.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::shop {

namespace {
namespace msg = com::tolvo::messages;
using Ext = QXRefDataExtension;
using engine::Ref;

// Registering and unregistering both build their handler here, so the two always name the same
// method, view and token.
GameEventHandler CloseHandler(ItemChestView* view) {
    return GameEventHandler::Bind<&ItemChestView::CloseRewardAniView>(view, view->Token());
}

// Reuses the object's tween of this kind, so a new run replaces the one before. The old callbacks
// are cleared first: otherwise the recovery callback of a drop's last fade-out could fire at the
// end of its next fade-in. The values are written before the reset, which starts from them.
template <class Tween, class V>
void TweenTo(engine::GameObject& go, V from, V to, float seconds, float delay = 0,
             std::function<void()> done = nullptr) {
    auto t = go.GetOrAddComponent<Tween>();
    t->from = from;
    t->to = to;
    t->duration = seconds;
    t->delay = delay;
    t->onFinished.clear();
    if (done) t->AddOnFinished(widgets::EventDelegate(std::move(done), true));
    t->ResetToBeginning();
    t->PlayForward();
}
}  // namespace

// ---- helpers

chest::Affordable chest::AffordableCount(
    const ChestResourceList& costs,
    const std::function<int64_t(const msg::QX8_ResourceResponse&)>& owned) {
    // Owning 25 of a cost of 10 and 9 of a cost of 3 allows 2 and 3, so the count is 2 and the
    // cost reported is the second. Owning only 5 of the first ends the loop there, with 0 and the
    // first cost.
    Affordable out;
    if (costs.empty()) return out;
    // Starts at the largest value so that the first cost's allowance replaces it in the `min`
    // below.
    out.count = std::numeric_limits<int64_t>::max();
    for (const auto& cost : costs) {
        if (!cost) continue;
        out.cost = cost;
        const int64_t have = owned(*cost);
        // A price of 0 counts as allowing none, which also keeps it from becoming the divisor.
        const int64_t allows = have < 1 || cost->get_Num() == 0 ? 0 : have / cost->get_Num();
        out.count = std::min(out.count, allows);
        if (allows == 0) {
            out.count = 0;
            return out;
        }
    }
    // A list holding nothing but null entries would still carry the starting maximum here; it
    // gives -1, just as an empty list does.
    if (!out.cost) out.count = -1;
    return out;
}

float chest::Progress(int32_t current, int32_t total) { return Ext::Ratio(current, total); }

// ---- a content row

void ChestItem::Init(const ChestResourcePtr& record) {
    auto table = RefData();
    if (!record || !table) return;
    // The cell is looked up and set up on the first call only. A row that is filled again keeps it
    // and just takes the new record.
    if (!_prizeItem) {
        _prizeItem = table->GetEngineElement<ItemData6>(kCell);
        if (_prizeItem) {
            _prizeItem->SetScale(0.65f);
            _prizeItem->SetMode(ItemData6::Mode::Simple);
            _prizeItem->SetClickEvent(
                ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
        }
    }
    if (_prizeItem) {
        _prizeItem->SetResponse(record);
        // The row names the extra text itself (label 4); the cell's own tag would cover it.
        _prizeItem->ShowExpandStrTag(false);
    }
    Ext::SetText(*table, kName, record->get_Resource().value_or(""));
    Ext::SetText(*table, kNum, std::to_string(record->get_Num()));
    Ext::SetText(*table, kExpand, record->get_ExpandStr().value_or(""));
}

// ---- one drop

void ChestDropItem::Fill(IQXRefData& table, const ChestResourcePtr& record, bool depths) {
    auto& dict = ConstDict::Instance();
    const int32_t trait = record->get_Trait();
    // `Extra_num` serves as the jackpot flag here: `AddDropItem` writes it into the copy of the
    // winning record, and `Init`, `Land` and `Launch` test it the same way.
    Ext::SetVisiable(table, kJackpotMark, record->get_Extra_num() != 0);
    Ext::SetSpriteName(table, kFrame, dict.GetI32DictValue(kFrameSprites, trait, 0));
    Ext::SetSpriteName(table, kIcon, record->get_Icon());
    Ext::SetText(table, kCount, Utils::GetValString(record->get_Num(), 99999));
    Ext::SetText(table, kName, record->get_Resource().value_or(""));
    Ext::SetColor(table, kName, ColorDict::GetColor(kNameColours, trait, 1.f));
    // The jackpot panel passes false, so its parts keep the depths they have and the shared
    // counter does not move.
    if (!depths) return;
    // Each drop takes four depths in a row: with `Depth` at 10 the frame gets 10, the icon 11, the
    // count 12 and the name 13, and the next drop starts at 14. A later drop therefore lies wholly
    // above an earlier one instead of mixing its parts with it.
    int32_t d = Depth;
    for (int32_t id : {kFrame, kIcon, kCount, kName}) Ext::SetDepth(table, id, d++);
    Depth += 4;
}

// Reads a tuning number of the drop from its table; an id the table does not have gives the
// fallback.
float ChestDropItem::Number(int32_t id, float fallback) {
    auto table = RefData();
    if (!table || !table->Exist(id)) return fallback;
    return static_cast<float>(table->GetElement<float>(id));
}

void ChestDropItem::Init(const ChestResourcePtr& record, std::vector<engine::Vector3> points) {
    Record = record;
    auto table = RefData();
    if (!record || !table) return;
    Fill(*table, record, true);
    bPoints = std::move(points);
    if (bPoints.empty()) return;
    const bool jackpot = record->get_Extra_num() != 0;
    // Paths may differ in length, so an index left from another path could lie past the end of
    // this one.
    if (_idx >= static_cast<int32_t>(bPoints.size())) _idx = 0;
    transform().set_position(bPoints[_idx]);
    // With the fallbacks, a drop grows from 0.5 to full size in 0.2 seconds, and a jackpot to 1.5.
    const float start = Number(100, 0.5f);
    transform().set_localScale({start, start, start});
    const float grown = jackpot ? Number(102, 1.5f) : 1.f;
    TweenTo<widgets::TweenScale>(gameObject(), engine::Vector3{start, start, start},
                                 engine::Vector3{grown, grown, grown}, Number(101, 0.2f));
    Ext::SetAlpha(*table, kGlow, jackpot ? Number(103, 1.f) : Number(107, 0.f));
    TweenTo<widgets::TweenAlpha>(gameObject(), 0.f, Number(108, 1.f), Number(104, 0.2f));
    flying_ = true;
    // A drop that is launched again may still hold its earlier frame subscription; two of them
    // would move it two points per frame.
    if (frames_) frames_->Dispose();
    Ref<ChestDropItem> self(this);
    frames_ = QXTickHelper::Update(QXTickHelper::DeltaAction([self](float) {
                                       if (self) self->Step();
                                   }),
                                   this);
}

// Moves one point per call, so the length of a flight depends on the number of points and not on
// seconds: 30 points take 30 calls, and the next call lands the drop.
void ChestDropItem::Step() {
    if (!flying_ || bPoints.empty()) return;
    if (_idx < static_cast<int32_t>(bPoints.size())) {
        transform().set_position(bPoints[_idx]);
        ++_idx;
        return;
    }
    Land();
}

// Ends the flight in a fixed order: stepping stops, a jackpot is reported at once, and only when
// the fade-out has finished does the drop go back for reuse. Handing it back earlier would let a
// new launch take a drop that is still visible.
void ChestDropItem::Land() {
    flying_ = false;
    if (frames_) frames_->Dispose();
    const bool jackpot = Record && Record->get_Extra_num() != 0;
    if (jackpot && OnAnimationEnd) OnAnimationEnd(Record);
    Ref<ChestDropItem> self(this);
    // The fade-out starts from the present alpha, because on a short path the fade-in may still be
    // under way and a fixed start value would make the drop jump.
    auto alpha = gameObject().GetOrAddComponent<widgets::TweenAlpha>();
    TweenTo<widgets::TweenAlpha>(gameObject(), alpha->value(), 0.f,
                                 jackpot ? Number(105, 0.3f) : Number(106, 0.3f), Number(109, 0.f),
                                 [self] {
                                     if (!self) return;
                                     // Set back before the callback, which makes the drop
                                     // available to the next launch.
                                     self->_idx = 0;
                                     if (self->OnRecovery) self->OnRecovery(*self);
                                 });
}

// ---- the opening animation

void ItemChestEvents::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // `Depth` is static and outlives the screen, and each drop raises it, so it has to be set back
    // here.
    if (auto table = RefData(); table && table->Exist(kBaseDepth))
        ChestDropItem::Depth = table->GetElement<int32_t>(kBaseDepth);
}

void ItemChestEvents::_OnDestroy() {
    // Stops the pending step, so no further drop is launched from a destroyed component.
    if (routine_) routine_->Dispose();
    if (auto table = RefData(); table && table->Exist(kBaseDepth))
        ChestDropItem::Depth = table->GetElement<int32_t>(kBaseDepth);
    QXRefBehaviour::_OnDestroy();
}

// Appends the drops to the queue and starts the opening animation unless one is already playing.
// Null entries are left out.
void ItemChestEvents::AddDropItem(const ChestResourceList& dropItem, int32_t jackPotId) {
    ChestResourceList drops;
    bool marked = false;
    for (const auto& d : dropItem) {
        if (!d) continue;
        // Copies: the answer's records stay as the server sent them.
        auto copy = d->DeepCopy();
        // Only the first match is marked: for jackpot id 7 and the drops 3, 7, 7, just the second
        // becomes the jackpot. An id of 0 means there is none.
        if (!marked && jackPotId != 0 && copy->get_Resource_id() == jackPotId) {
            copy->set_Extra_num(jackPotId);
            marked = true;
        }
        drops.push_back(copy);
    }
    _openChestResponseList.insert(_openChestResponseList.end(), drops.begin(), drops.end());
    // While an opening plays, the new drops only join the queue and the running `Routine` picks
    // them up. Playing the animation again would call `ShowAwards` a second time in the middle of
    // the run.
    if (_playDropIteming) return;
    _playDropIteming = true;
    if (auto table = RefData())
        if (auto animator = table->ProbeEngineElement<engine::Animator>(kAnimator))
            animator->Play("Play", -1, 0);
}

void ItemChestEvents::ShowAwards() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kFlying, true);
    // Drops the pending step first, so that only one chain of `Routine` calls is alive; two would
    // launch drops at twice the pace.
    if (routine_) routine_->Dispose();
    Routine();
}

// Launches one drop and schedules itself again. With three drops, an interval of 0.2 and a close
// time of 1, the launches fall at 0, 0.2 and 0.4 seconds; the call at 0.6 finds the queue empty,
// and the chest goes idle at 1.6.
void ItemChestEvents::Routine() {
    Ref<ItemChestEvents> self(this);
    if (_openChestResponseList.empty()) {
        routine_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                             if (!self) return;
                                             // The queue is looked at again after the wait,
                                             // because another answer may have added drops
                                             // meanwhile. `AddDropItem` did not start the
                                             // animation for them, so they have to be launched
                                             // from here.
                                             if (self->_openChestResponseList.empty())
                                                 self->GoIdle();
                                             else
                                                 self->ShowAwards();
                                         }),
                                         WaitCloseTime, this);
        return;
    }
    auto record = _openChestResponseList.front();
    _openChestResponseList.erase(_openChestResponseList.begin());
    Launch(record);
    routine_ = QXTickHelper::Waitfor(QXTickHelper::Action([self] {
                                         if (self) self->Routine();
                                     }),
                                     IntervalItemTime, this);
}

void ItemChestEvents::GoIdle() {
    auto table = RefData();
    if (table)
        if (auto animator = table->ProbeEngineElement<engine::Animator>(kAnimator))
            animator->Play("Idle", -1, 0);
    // Clearing the flag lets the next `AddDropItem` start the animation again.
    _playDropIteming = false;
    if (table) Ext::SetVisiable(*table, kFlying, false);
    startLine = 1;
}

void ItemChestEvents::Launch(const ChestResourcePtr& record) {
    auto table = RefData();
    if (!table) return;
    const int32_t paths = table->Exist(kPathCount) ? table->GetElement<int32_t>(kPathCount) : 2;
    int32_t path = kJackpotPath;
    if (record->get_Extra_num() == 0) {
        // Ordinary drops take the paths in turn, and `paths` is one above the last id used: with 4
        // they take 1, 2, 3 and then 1 again. The jackpot has a path of its own and does not
        // advance the turn.
        path = startLine < paths ? startLine : 1;
        startLine = path + 1;
    }
    paths_.push_back(path);
    std::vector<engine::Vector3> points;
    if (auto curve = table->ProbeEngineElement<BezierCurvePointRenderer>(path))
        points = curve->GetPointsData();
    Ref<ChestDropItem> drop;
    // Drops that have finished their flight are used again; a new one is made from the template
    // only when none is waiting.
    if (!chestDropItems.empty()) {
        drop = chestDropItems.front();
        chestDropItems.erase(chestDropItems.begin());
    } else if (auto parent = table->GetEngineElementSceneObject(kDrops)) {
        if (auto tmpl = table->GetEngineElementSceneObject(kDropTemplate))
            drop = SceneObjectExtension::InstantiateChild<ChestDropItem>(parent, tmpl);
    }
    if (!drop) return;
    drop->gameObject().SetActive(true);
    Ref<ItemChestEvents> self(this);
    // The callbacks are set on every launch and hold a `Ref`, which they test, since a drop may
    // finish after this component has gone.
    drop->OnAnimationEnd = [self](const ChestResourcePtr& r) {
        if (self) self->ShowJackpot(r);
    };
    drop->OnRecovery = [self](ChestDropItem& d) {
        if (self) self->chestDropItems.push_back(Ref<ChestDropItem>(&d));
    };
    drop->Init(record, std::move(points));
}

void ItemChestEvents::ShowJackpot(const ChestResourcePtr& record) {
    auto table = RefData();
    if (!table || !record) return;
    Ext::SetVisiable(*table, kJackpotPanel, true);
    if (auto prize = table->GetEngineElement<QXRefData>(kJackpotPrize))
        ChestDropItem::Fill(*prize, record, false);
    Ext::StartAnimation(*table, kJackpotPanel, false, true);
}

void ItemChestEvents::OnCloseJackpotPanel() {
    if (auto table = RefData()) Ext::SetVisiable(*table, kJackpotPanel, false);
}

// ---- the chest screen

int32_t ItemChestView::Int(int32_t id, int32_t fallback) {
    auto table = RefData();
    return table && table->Exist(id) ? static_cast<int32_t>(table->GetElement<int32_t>(id))
                                     : fallback;
}

float ItemChestView::Float(int32_t id, float fallback) {
    auto table = RefData();
    return table && table->Exist(id) ? static_cast<float>(table->GetElement<float>(id)) : fallback;
}

void ItemChestView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                          CloseHandler(this));
    auto table = RefData();
    if (!table) return;
    const auto& format = ConstDict::Instance().Get(kOpenFormat);
    // The labels use the same table numbers that `OnFunction` passes to `Open`, so each button
    // shows the count it sends.
    Ext::SetButtonText(*table, kOpenFirst, TryFormat(format, Int(kFirstCount, 1)));
    Ext::SetButtonText(*table, kOpenSecond, TryFormat(format, Int(kSecondCount, 10)));
}

void ItemChestView::_OnDestroy() {
    // The manager may already be gone by the time the view is destroyed, so it is asked for first.
    if (GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_REWARD_ANI_VIEWER,
                                                CloseHandler(this));
    QXSceneViewer::_OnDestroy();
}

OutPtr ItemChestView::CloseRewardAniView(const InputPtr&) {
    // An opening may have changed the bag, so the owned count is read again once the reward
    // animation closes.
    SetChestCount();
    return nullptr;
}

void ItemChestView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!answer || !table) return;
    _prepareNum = 1;
    // Parts an answer leaves out keep what an earlier answer set: the rows, the prize and the
    // costs are replaced only when present.
    if (const auto& list = answer->get_ChestList())
        QXRefList::UpdateListRef<ChestItem, ChestResourcePtr>(
            *table, kContents, kRowTemplate, _chestItems, *list,
            QXRefList::SetMethod<ChestItem, ChestResourcePtr>(
                [](const Ref<ChestItem>& row, const ChestResourcePtr& r) {
                    if (row) row->Init(r);
                }),
            nullptr, nullptr, true);
    if (const auto& prize = answer->get_RichItem()) {
        if (!_prizeItem) {
            _prizeItem = table->GetEngineElement<ItemData6>(kPrizeCell);
            if (_prizeItem) {
                _prizeItem->SetMode(ItemData6::Mode::Simple);
                _prizeItem->SetScale(0.8f);
                _prizeItem->SetClickEvent(
                    ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
            }
        }
        if (_prizeItem) _prizeItem->SetResponse(prize);
    }
    if (const auto& costs = answer->get_Consume_responseList()) _consumeResourceResponses = *costs;
    const auto counts = [&] {
        totalNum = answer->get_RichAllNum();
        currentNum = answer->get_RichNum();
        // The difference is taken in 64 bits and clamped, so extreme values cannot overflow: a
        // total of 100 with 35 reached leaves 65.
        needNum = static_cast<int32_t>(std::clamp<int64_t>(
            static_cast<int64_t>(totalNum) - currentNum, std::numeric_limits<int32_t>::min(),
            std::numeric_limits<int32_t>::max()));
    };
    if (answer->get_RespType() == 0) {
        if (const auto& images = answer->get_Chest_image()) {
            // A picture list that does not read leaves the picture as it was.
            if (auto ids = item::ParseChestImages(*images))
                _imgs = *ids;
            else
                XLogger::LogWarning("chest: " + ids.error());
        }
        if (!_imgs.empty()) Ext::SetTexture(*table, kPicture, _imgs.front());
        if (answer->__isset.good_id) _itemId = answer->get_Good_id();
        counts();
    } else if (answer->get_RespType() == 1) {
        counts();
        // Empties the bar without a duration, so that `SetChestCount` below fills it from the
        // start up to the new progress.
        if (answer->__isset.richState) Ext::SetSliderValue(*table, kPrizeBar, 0, false, 0);
        if (auto events = table->ProbeEngineElement<ItemChestEvents>(kEvents)) {
            // The timings are set before the drops are handed over, because `Routine` reads them
            // as soon as the animation starts it.
            events->WaitCloseTime = Float(kCloseWait, 1.f);
            events->IntervalItemTime = Float(kDropInterval, 0.2f);
            events->AddDropItem(answer->get_OpenChestResponseList()
                                    ? *answer->get_OpenChestResponseList()
                                    : ChestResourceList{},
                                answer->get_RichState());
        }
    }
    // Comes last, as it reads the chest id, the prize cell and the counts set above.
    SetChestCount();
    SetUseNum(_prepareNum);
}

void ItemChestView::SetChestCount() {
    auto table = RefData();
    if (!table) return;
    if (_itemId) {
        _chestMaxNum = static_cast<int32_t>(
            std::min<int64_t>(ui::state::BagCount(*_itemId), std::numeric_limits<int32_t>::max()));
        Ext::SetText(*table, kOwned, std::to_string(_chestMaxNum));
    }
    std::string prize;
    // The name is read back from the cell, so it is still there after an answer that brought no
    // prize.
    if (_prizeItem)
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ResourceResponse>(_prizeItem->Response()))
            prize = r->get_Resource().value_or("");
    Ext::SetText(*table, kPrizeText,
                 TryFormat(ConstDict::Instance().Get(kPrizeFormat), needNum, prize));
    // A total of 0 shows an empty bar instead of dividing by it.
    Ext::SetSliderValue(*table, kPrizeBar, chest::Progress(currentNum, totalNum), false,
                        kBarSeconds);
}

int64_t ItemChestView::GetUseNum(ChestResourcePtr& cost) {
    auto got = chest::AffordableCount(
        _consumeResourceResponses,
        [](const msg::QX8_ResourceResponse& r) { return ItemData6::GetQX8_ResourceNum(r); });
    // `cost` stays untouched when there are no costs, so callers pass in a null pointer and test
    // it afterwards.
    if (got.cost) cost = got.cost;
    return got.count;
}

// Shows the count and its costs but does not store it. Callers set `_prepareNum` first, because a
// cost display that is still loading is built from that member.
void ItemChestView::SetUseNum(int32_t n) {
    if (auto table = RefData()) Ext::SetText(*table, kChosen, std::to_string(n));
    BuilderConsumes(n);
}

void ItemChestView::BuilderConsumes(int32_t count) {
    if (_consumeResourceResponses.empty()) return;
    auto copies = std::make_shared<ChestResourceList>();
    for (const auto& c : _consumeResourceResponses) {
        if (!c) continue;
        // The stored costs stay the price of a single chest: 5 for 3 chests gives a copy of 15,
        // and a later change to 2 gives 10. Multiplying them in place would compound from one call
        // to the next.
        auto copy = c->DeepCopy();
        copy->set_Num(static_cast<int32_t>(std::clamp<int64_t>(
            static_cast<int64_t>(c->get_Num()) * count, 0, std::numeric_limits<int32_t>::max())));
        copies->push_back(copy);
    }
    if (_consumableTemplate) {
        _consumableTemplate->Build(copies, ItemData6::UseSixNodeIds);
        return;
    }
    auto table = RefData();
    // One load at a time: changing the count while the display is on its way must not request a
    // second one.
    if (_isLoading || !table || !table->Exist(kCostMount)) return;
    _isLoading = true;
    Ref<ItemChestView> self(this);
    Utils::LoadConsumable(table->GetEngineElementTransform(kCostMount),
                          [self](Ref<ConsumableTemplateContrl> c) {
                              if (!self) return;
                              // Cleared before the null test, so that after a failed load the next
                              // change of the count tries again.
                              self->_isLoading = false;
                              if (!c) return;
                              self->_consumableTemplate = c;
                              // Uses the count chosen by now, which may differ from the one that
                              // started the load.
                              self->BuilderConsumes(self->_prepareNum);
                          });
}

void ItemChestView::Open(int32_t count) {
    // The request goes out whatever the costs allow; a shortage additionally opens the find view
    // for the cost that decides it. Without costs `cost` stays null, so the count of -1 opens
    // nothing.
    RequestFactory::SendQX8_TreasureChestRequest(kOpenRequest, _itemId.value_or(0), count);
    ChestResourcePtr cost;
    if (GetUseNum(cost) < count && cost) FindView::OpenFindView(cost, 0);
}

void ItemChestView::OnFunction(int32_t keyCode) {
    if (!QXThriftData()) return;
    ChestResourcePtr cost;
    switch (keyCode) {
        case 1:
            _prepareNum = std::max(1, _prepareNum - 1);
            SetUseNum(_prepareNum);
            return;
        case 2:
            // Stops at the number owned. With none owned the choice stays where it is.
            if (_prepareNum < _chestMaxNum) ++_prepareNum;
            SetUseNum(_prepareNum);
            return;
        case 3: {
            // A chest without costs is limited only by the chests owned, not by "-1".
            const int64_t affordable = GetUseNum(cost);
            // Affording 12 with 5 owned chooses 5. Affording none chooses 0, and key 1 brings that
            // back to 1.
            _prepareNum = static_cast<int32_t>(
                affordable < 0 ? _chestMaxNum : std::min<int64_t>(affordable, _chestMaxNum));
            SetUseNum(_prepareNum);
            return;
        }
        case 4:
            Open(Int(kFirstCount, 1));
            return;
        case 100:
            Open(Int(kSecondCount, 10));
            return;
        default:
            return;
    }
}

void RegisterItemChestView() {
    // These strings are the keys of the registration, so they have to stay as they are when a
    // class or method is renamed in the code.
    engine::ComponentTypes::RegisterOnce<ItemChestView>("ItemChestView");
    engine::ComponentTypes::RegisterOnce<ChestItem>("ChestItem");
    engine::ComponentTypes::RegisterOnce<ItemChestEvents>("ItemChestEvents");
    engine::ComponentTypes::RegisterOnce<ChestDropItem>("ChestDropItem");
    // The chest's "Play" animation calls this once the lid is open.
    engine::Messages::Register<ItemChestEvents>("ShowAwards", &ItemChestEvents::ShowAwards);
    QXTriggerDelegate::Register<ItemChestView>("OnFunction", &ItemChestView::OnFunction);
    QXTriggerDelegate::Register<ItemChestView>("OnClose", &ItemChestView::OnClose);
    QXTriggerDelegate::Register<ItemChestEvents>("OnCloseJackpotPanel",
                                                 &ItemChestEvents::OnCloseJackpotPanel);
}

}  // namespace qx::features::shop
