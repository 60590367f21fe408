/*
 * Takes the player through repeating a dungeon: a tip with cost and drops, a chooser for the
 * number of sweeps, and a list of results with totals. SuppressTipView picks a normal or elite tip
 * from the record's state, and the tip leaves its next step in OnClose, which the view runs once
 * its closing animation is over. The chooser then sends the count, and SuppressResultsTip reveals
 * the result rows through a chain of timed waits that a tap can cut short. Chooser and results
 * share GameCache::findTarget, the item being hunted, and both refresh its number from the bag.
 * Food is read from the player's attributes at each check, while the chooser's display works from
 * a copy taken when it opens.
 */
#include "features/campaign/challenges/Sweeping.h"

#include <algorithm>
#include <unordered_map>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"

namespace qx::features::campaign {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;
namespace msg = com::tolvo::messages;
constexpr int32_t kPveEmbattle = 1;

int32_t PlayerFood() {
    return PlayerMgr::Instance().GetAttributeI32(SuppressSendTip::kFoodAttribute);
}

void ShowNotEnoughFood() {
    DialogMgr::Instance().OpenMessage(SuppressTipBase::NotEnoughFood, false,
                                      SuppressTipBase::MessageDialog, 60);
}

int32_t BagCount(int32_t itemId) {
    return static_cast<int32_t>(PlayerBagMgr::Instance().GetItemNumByK2(itemId));
}
}  // namespace

// ---- the pure parts

int32_t SweepStartCount(const SweepNeed& n) {
    // A drop that adds nothing can never close the gap, and the division below needs a divisor
    // above zero, so the answer is a single sweep.
    if (n.perSweep < 1) return 1;
    const int64_t missing = static_cast<int64_t>(n.needed) - n.owned;
    // Rounds up. With 10 needed, 3 owned and 3 per sweep, 7 are missing: 7 / 3 gives 2 and the
    // remainder adds one, so 3 sweeps. If more is owned than needed, the missing number is
    // negative, no remainder is added and the result ends as 1.
    int64_t count = missing / n.perSweep + (missing % n.perSweep > 0 ? 1 : 0);
    // Food lowers the count to what can be paid for: 3 sweeps at 20 cost 60, so 50 food leaves 2.
    // With 10 food this gives 0, which the return line lifts to 1; being able to pay is checked
    // again when sending.
    if (n.foodPerSweep > 0 && n.food < count * n.foodPerSweep) count = n.food / n.foodPerSweep;
    return count >= 2 ? static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)) : 1;
}

// Adds up the drops of all rows by their resource text, keeping the order in which each text first
// appears. Rows holding A 2, B 1 and then A 3 give A 5, B 1. Null rows, missing lists and null
// entries are skipped.
std::vector<ResourcePtr> SweepTotals(const std::vector<ResultPtr>& rows) {
    std::vector<ResourcePtr> totals;
    // By text, not by a search through the totals: many rows of many drops stay linear.
    std::unordered_map<std::string, size_t> at;
    for (const auto& row : rows) {
        if (!row || !row->get_OutputList()) continue;
        for (const auto& entry : *row->get_OutputList()) {
            if (!entry) continue;
            const std::string key = entry->get_Resource().value_or(std::string());
            // The size before the push is the index the new total will get, so the map and the
            // vector stay in step.
            auto [it, added] = at.try_emplace(key, totals.size());
            if (added) {
                // A copy, so that adding to the total leaves the row's own entry as it was; the
                // result rows display those entries.
                totals.push_back(std::make_shared<msg::QX8_ResourceResponse>(*entry));
            } else {
                auto& total = *totals[it->second];
                total.set_Num(
                    static_cast<int32_t>(static_cast<int64_t>(total.get_Num()) + entry->get_Num()));
            }
        }
    }
    return totals;
}

// ---- the tips

void SuppressTipBase::OpenCountChooser(const ClearPtr& data) {
    // The record travels inside the callback because the chooser arrives later, when the tip that
    // asked for it may already have unloaded.
    SceneMgr::Instance().LoadAsync(
        CountScreen,
        [data](const SceneMgr::Viewer& viewer) {
            if (auto* chooser = dynamic_cast<SuppressSendTip*>(viewer.Get()))
                chooser->SetQXThriftData(data);
        },
        false, false);
}

// Fills the tip and ends by setting its follow-up. The record is stored first, since the food
// check and the follow-up read it later, long after this call.
void SuppressTipBase::SetData(const ClearPtr& record) {
    Data = record;
    auto table = RefData();
    if (!table || !record) return;
    Ext::SetText(*table, kCost, std::to_string(record->get_Food()));
    Ext::SetText(*table, kTitle,
                 record->get_Dungeon_general_name().value_or(std::string()) +
                     ConstDict::Instance().Get(TitleSuffix()));
    const auto drops = record->get_OutputList();
    // A tip filled a second time reuses the grid it has; the first fill has to load one and
    // finishes in the callback.
    if (contrl) {
        contrl->Build(drops);
    } else if (auto mount = table->GetEngineElementTransform(kResources)) {
        Ref<SuppressTipBase> self(this);
        Utils::LoadAwards(mount, loading_, [self, drops](const Ref<ResourceTemplateContrl>& grid) {
            if (!self || !grid) return;
            self->contrl = grid;
            // The layout settings go in before Build, so the cells are created under the right
            // column limit and scale.
            grid->StyleColumns(self->LimitItemNum);
            grid->StyleItemScale(1);
            grid->StylePivot(4);
            grid->Build(drops);
        });
    }
    SetFollowUp();
}

// The order matters: the check also records the choice, the click callback marks the close as one
// with a follow-up, and OnBack then starts the closing that reads both. With too little food
// nothing has changed and the tip stays open.
void SuppressTipBase::DoSuppress() {
    if (!CheckFood()) return;
    if (OnClickButton) OnClickButton(true);
    if (ParentView) ParentView->OnBack();
}

// More than a test: passing it also sets clickType to 2, the choice that SetFollowUp's closure
// turns into the count chooser. On failure the earlier choice stands. A tip without a record
// passes.
bool SuppressNormalTip::CheckFood() {
    if (Data && PlayerFood() < Data->get_Food()) {
        ShowNotEnoughFood();
        return false;
    }
    clickType = 2;
    return true;
}

void SuppressNormalTip::OnClickKillBandit() {
    // Choice 1 leads to the formation panel instead of the chooser. Food is not looked at on this
    // path.
    clickType = 1;
    if (OnClickButton) OnClickButton(true);
    if (ParentView) ParentView->OnBack();
}

void SuppressNormalTip::SetFollowUp() {
    Ref<SuppressNormalTip> self(this);
    // Runs after the closing animation and reads clickType at that moment, so the closure can be
    // set before the player has chosen. A value other than 1 or 2 does nothing.
    OnClose = [self] {
        if (!self || !self->Data) return;
        const auto data = self->Data;
        if (self->clickType == 2) {
            OpenCountChooser(data);
        } else if (self->clickType == 1) {
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) return;
            FormationPanelSetup setup;
            setup.embattleType = kPveEmbattle;
            // The ids are copied out so that the send callback, which fires after the player has
            // arranged the formation, depends on neither the tip nor its record.
            const int32_t region = data->get_Dungeon_id(), map = data->get_Dungeon_map_id();
            setup.onSend = [region, map] {
                RequestFactory::Send_QX8_DungeonRequest(kFightKind, region, map, 0, 0, 0, 0, 0, 0);
            };
            opener->Open(std::move(setup));
        }
    };
}

void SuppressEliteTip::SetFollowUp() {
    Ref<SuppressEliteTip> self(this);
    // An elite tip has one way forward, so no click type is needed: a close with follow-up opens
    // the chooser.
    OnClose = [self] {
        if (self && self->Data) OpenCountChooser(self->Data);
    };
}

// ---- the tip screen

void SuppressTipView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    FillData(r ? r->get_DungeonGeneralClearResponse() : nullptr);
}

void SuppressTipView::FillData(const ClearPtr& record) {
    auto table = RefData();
    if (!record || !table) return;
    // State 0 is the normal tip, and every other value the elite one. The two live side by side in
    // the screen, and one of them is hidden.
    const bool elite = record->get_State() != 0;
    Ext::SetVisiable(*table, kNormal, !elite);
    Ext::SetVisiable(*table, kElite, elite);
    auto t = table->GetEngineElementTransform(elite ? kElite : kNormal);
    tip_ = t ? Ref<SuppressTipBase>(t->gameObject().GetComponent<SuppressTipBase>())
             : Ref<SuppressTipBase>{};
    if (!tip_) return;
    tip_->ParentView = Ref<IQXSceneViewer>(this);
    // Has to be set before SetData, whose grid callback reads it. A table without a number here
    // gives 0.
    tip_->LimitItemNum =
        table->IsThat<int32_t>(kColumns) ? table->GetElement<int32_t>(kColumns) : 0;
    tip_->SetData(record);
    // Copied after SetData, because that call is what assigns the tip's OnClose. Taken earlier, it
    // would be empty or belong to the previous record.
    OnChildClose = tip_->OnClose;
    Ref<SuppressTipView> self(this);
    tip_->OnClickButton = [self](bool close) {
        if (self) self->isChildClose = close;
    };
}

void SuppressTipView::SetTip(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kTip, text);
}

// The close ends with the chosen follow-up, not with the caller's step: the follow-up runs while
// the tip is still on the stack (its record still held), then the tip unloads.
void SuppressTipView::PlayAnimOff(std::function<void()>) {
    Ref<SuppressTipView> self(this);
    QXSceneViewer::PlayAnimOff([self] {
        if (!self) return;
        // Leaving by the back button never sets isChildClose, so the screen then closes with no
        // follow-up. The function is copied to a local, so it stays whole while it runs.
        auto follow = self->isChildClose ? self->OnChildClose : nullptr;
        if (follow) follow();
        // Checked again because the follow-up opens other screens and may have taken this one
        // down.
        if (!self) return;
        self->isChildClose = false;
        self->OnUnload();
    });
}

// ---- the count chooser

int32_t SuppressSendTip::MaxCount() {
    // Zero stands for not read yet; afterwards the first answer is kept for the life of the
    // screen.
    if (_maxCount != 0) return _maxCount;
    auto table = RefData();
    _maxCount =
        table && table->IsThat<int32_t>(kMax) ? table->GetElement<int32_t>(kMax) : kDefaultMax;
    return _maxCount;
}

void SuppressSendTip::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto table = RefData();
    if (!r || !table) return;
    // Listeners are handed this screen before any count is worked out, which gives them the chance
    // to set OnSend.
    GameEventManager::Instance().Dispatch(
        GameEventConst::SUPPRESS_SEND_TIP,
        std::make_shared<InputEventParam>(std::vector<std::any>{Ref<SuppressSendTip>(this)}),
        nullptr, true);
    addNum = 0;
    int32_t start = 1;
    auto& target = GameCache::findTarget;
    auto cell = table->GetEngineElement<ItemData6>(kItem, true);
    if (target) {
        // The bag is the source of truth for the owned number. The target is updated before the
        // cell receives it, and the cell must have it before ItemNumReq is asked for the starting
        // count below.
        oldNum = BagCount(target->get_Resource_id());
        target->set_Num(oldNum);
        if (cell) cell->SetResponse(target);
        const int32_t doubled = ConstDict::Instance().GetI32(kDoubleMark, -1);
        if (const auto& drops = r->get_OutputList())
            for (const auto& d : *drops)
                if (d && d->get_Resource_id() == target->get_Resource_id()) {
                    // A drop bearing the double mark counts twice: 3 of them add 6 per sweep. The
                    // first drop that matches the target decides, and later ones are ignored.
                    addNum = d->get_Num() * (d->get_FootMarkId() == doubled ? 2 : 1);
                    break;
                }
        // If the record's drops do not hold the target, addNum stays 0 and the chooser starts at
        // 1.
        if (addNum >= 1)
            start = SweepStartCount({cell ? cell->ItemNumReq() : target->get_Extra_num(), oldNum,
                                     addNum, PlayerFood(), r->get_Food()});
        Ext::SetVisiable(*table, kNoItem, false);
        Ext::SetVisiable(*table, kItem, true);
    } else {
        Ext::SetVisiable(*table, kNoItem, true);
        Ext::SetVisiable(*table, kItem, false);
    }
    count = std::min(start, MaxCount());
    // A snapshot for the cost display. Sending reads the food afresh, so a change while the screen
    // is open is still noticed there.
    selfFood = PlayerFood();
    Ext::SetText(*table, kFood, Utils::GetValString(selfFood, kShownLimit));
    if (MaxCount() <= 10) Ext::SetVisiable(*table, kTenRow, false);
    updateState();
}

// Every change of the count ends here, which lets the buttons add or subtract freely: with a
// maximum of 15, a count of 8 plus ten becomes 18 and is brought back to 15.
void SuppressSendTip::updateState() {
    auto table = RefData();
    const auto& r = QXThriftData();
    if (!table || !r) return;
    // The inner max keeps the upper bound from falling below 1, as std::clamp requires ordered
    // bounds.
    count = std::clamp(count, 1, std::max(1, MaxCount()));
    if (GameCache::findTarget)
        if (auto cell = table->GetEngineElement<ItemData6>(kItem, true)) {
            // What the player would own after the sweeps: 4 in the bag, 3 sweeps and 2 per sweep
            // show 10. The number turns green once that meets the requirement, and is white below
            // it.
            const int64_t owned =
                static_cast<int64_t>(oldNum) + static_cast<int64_t>(count) * addNum;
            cell->SetItemNum(owned);
            const bool done = owned >= cell->ItemNumReq();
            if (auto part = cell->RefData())
                Ext::SetColor(*part, 6,
                              done ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1));
        }
    Ext::SetText(*table, kCount, std::to_string(count));
    // Multiplied in 64 bits, since count times food could pass the 32-bit range.
    const int64_t cost = static_cast<int64_t>(count) * r->get_Food();
    std::string text = Utils::GetValString(cost, kShownLimit);
    if (selfFood < cost) text = TryFormat(ConstDict::Instance().Get(kShortFormat), text);
    Ext::SetText(*table, kCost, text);
    Ext::SetButtonState(
        *table, kAdd,
        count >= MaxCount() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
    Ext::SetButtonState(*table, kMinus,
                        count < 2 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void SuppressSendTip::OnClickMinutes() {
    --count;
    updateState();
}
void SuppressSendTip::OnClickAdd() {
    ++count;
    updateState();
}
void SuppressSendTip::OnClickAddTen() {
    count += 10;
    updateState();
}

void SuppressSendTip::OnClickSend() {
    const auto& r = QXThriftData();
    if (!r) return;
    if (PlayerFood() < static_cast<int64_t>(count) * r->get_Food()) {
        ShowNotEnoughFood();
        return;
    }
    // A caller that set OnSend takes over the sending, and the dungeon request is left out.
    // Closing the screens below happens either way.
    if (OnSend)
        OnSend(count);
    else
        RequestFactory::Send_QX8_DungeonRequest(kSweepKind, r->get_Dungeon_id(),
                                                r->get_Dungeon_map_id(), 0, count, 0, 0, 0, 0);
    auto& stack = SceneMgr::Instance();
    if (stack.Contain(FindScreen)) stack.Remove(FindScreen, true, true);
    OnBack();
}

// ---- the results

void SuppressResultInventoryItem::SetData(const ResourcePtr& entry) {
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kUpMark, false);
    if (auto cell = table->GetEngineElement<ItemData6>(kItem, true)) {
        // A drop shows its name and count, as the totals below the rows do.
        cell->SetMode(ItemData6::Mode::Normal);
        cell->SetResponse(entry);
    }
}

// Meant for a freshly made row: cells are appended and the background grows from its current
// height, so filling the same row twice would stack both.
void SuppressResultItem::SetData(const ResultPtr& row, int32_t number) {
    auto table = RefData();
    if (!table || !row) return;
    Ext::SetText(*table, kTitle, TryFormat(ConstDict::Instance().Get(kTitleFormat), number));
    auto grid = table->GetEngineElementTransform(kTable);
    auto cellTemplate = table->GetEngineElementSceneObject(kCell);
    size_t entries = 0;
    if (grid && cellTemplate && row->get_OutputList())
        for (const auto& entry : *row->get_OutputList()) {
            auto obj = TransformExtension::InstantiateChild(grid, cellTemplate);
            if (!obj) continue;
            obj->SetActive(true);
            if (auto cell = obj->GetComponent<SuppressResultInventoryItem>()) cell->SetData(entry);
            ++entries;
        }
    auto layout = grid ? grid->gameObject().GetComponent<widgets::Table>() : Ref<widgets::Table>{};
    // A missing table or a column count of 0 falls back to 1, which also keeps the division below
    // valid.
    const int columns = layout && layout->columns > 0 ? layout->columns : 1;
    // Rounds up to whole lines: 7 entries in 4 columns give (7 + 3) / 4 = 2. The background
    // already has room for one line, so it grows by the extra ones.
    const int lines = static_cast<int>((entries + columns - 1) / columns);
    if (auto back = table->GetEngineElement<widgets::Widget>(kBackground, true); back && lines > 1)
        back->set_height(back->height() + kItemHeight * (lines - 1));
    if (auto title = table->GetEngineElementTransform(kTitleObj))
        title->set_localPosition(engine::Vector3(0, entries > 4 ? 100.0f : 50.0f, 0));
    if (layout) layout->Reposition();
}

void SuppressResultsTip::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto table = RefData()) Ext::SetVisiable(*table, kFoundMark, false);
}

void SuppressResultsTip::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    std::vector<ResultPtr> list;
    if (r && r->get_DungeonGeneralClearResultList()) list = *r->get_DungeonGeneralClearResultList();
    SetData(list);
}

void SuppressResultsTip::SetData(const std::vector<ResultPtr>& list) {
    // Two copies with different fates: datas is the queue that empties as rows appear, datas1
    // stays complete for the totals.
    datas.insert(datas.end(), list.begin(), list.end());
    datas1.insert(datas1.end(), list.begin(), list.end());
    if (auto table = RefData())
        if (auto drag = table->GetEngineElement<engine::Behaviour>(kDrag, true))
            drag->set_enabled(false);
    addAward();
}

void SuppressResultsTip::Reposition() {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
    if (auto layout = t ? t->gameObject().GetComponent<widgets::Table>() : Ref<widgets::Table>{})
        layout->Reposition();
}

// The offset along y that would bring obj entirely into the scroll view's clip region.
float SuppressResultsTip::Shortfall(engine::GameObject& obj) {
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kScroll) : Ref<engine::Transform>{};
    auto panel = t ? t->gameObject().GetComponent<widgets::Panel>() : Ref<widgets::Panel>{};
    // No panel counts as no shortfall, so rows are treated as visible and the reveal continues
    // without scrolling.
    if (!panel) return 0;
    const auto b = widgets::CalculateRelativeWidgetBounds(panel->transform(), obj.transform());
    return QXRefLayout::CalculateHotAreaOffset(*panel, b.min, b.max, 0.0f).y;
}

bool SuppressResultsTip::Visible(engine::GameObject& obj) {
    // Works in both directions, so an object above the region is not visible either, although
    // StepToward will not move for it.
    return std::abs(Shortfall(obj)) <= 0.1f;
}

bool SuppressResultsTip::StepToward(engine::GameObject& obj) {
    // Only an object below the region comes closer by moving up.
    if (Shortfall(obj) <= 0.1f) return false;
    auto table = RefData();
    auto t = table ? table->GetEngineElementTransform(kScroll) : Ref<engine::Transform>{};
    auto scroll =
        t ? t->gameObject().GetComponent<widgets::ScrollView>() : Ref<widgets::ScrollView>{};
    if (!scroll) return false;
    // A tenth of a world unit of a screen 720 high and 2 units tall, in the panel's units.
    const auto before = t->localPosition();
    scroll->MoveRelative(engine::Vector3(0, kStep, 0));
    // Bounds are applied before the positions are compared, since they may pull back all of the
    // step just made.
    scroll->RestrictWithinBounds(true, false, true);
    // At the view's end nothing moves: that ends the scrolling.
    return std::abs(t->localPosition().y - before.y) > 1e-4f;
}

// Scrolls a step at a time until obj shows entirely, a skip stops it, or the view is at its end
// (a row taller than the view, the last row at the bottom), then runs `then` unless skipped.
void SuppressResultsTip::ScrollUntilVisible(const Ref<engine::GameObject>& obj,
                                            const std::function<void()>& then) {
    Ref<SuppressResultsTip> self(this);
    // Each step books the next wait instead of looping, and pending_ holds the latest one so that
    // a skip can dispose of it.
    pending_ = QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self, obj, then] {
                                 if (!self) return;
                                 if (self->isForceStop) return;
                                 // The order of the tests counts: StepToward moves the view, and
                                 // is reached just when the object exists and is not fully shown.
                                 // If the object is gone, the chain still goes on to its next
                                 // part.
                                 if (!obj || self->Visible(*obj) || !self->StepToward(*obj)) {
                                     if (then) then();
                                     return;
                                 }
                                 self->ScrollUntilVisible(obj, then);
                             }),
        repeatDuration, this);
}

// One link of the reveal chain: takes the next row, and AddRow books the call that comes back
// here. When the queue is empty, the totals and the check of the hunted item close the chain.
void SuppressResultsTip::addAward() {
    if (isForceStop) return;
    if (datas.empty()) {
        AddTag(true);
        EndCheck();
        return;
    }
    auto row = datas.front();
    // Removed before it is shown, so datas holds nothing but the rows still to come; ForceStopAnim
    // relies on that.
    datas.erase(datas.begin());
    ++index;
    AddRow(row, index, true);
}

void SuppressResultsTip::AddRow(const ResultPtr& row, int32_t number, bool scrolling) {
    auto table = RefData();
    auto parent = table ? table->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
    auto templ =
        table ? table->GetEngineElementSceneObject(kRowTemplate) : Ref<engine::GameObject>{};
    if (!parent || !templ) return;
    auto obj = TransformExtension::InstantiateChild(parent, templ);
    if (!obj) return;
    obj->SetActive(true);
    if (auto item = obj->GetComponent<SuppressResultItem>()) item->SetData(row, number);
    rows_.push_back(obj);
    // During a skip the caller lays out everything once at the end, so the row is left where it is
    // and no wait is booked.
    if (!scrolling) return;
    // Visibility is measured from the row's place in the table, so the table must be laid out
    // first.
    Reposition();
    Ref<SuppressResultsTip> self(this);
    auto next = [self] {
        if (self && !self->isForceStop) self->addAward();
    };
    if (Visible(*obj)) {
        pending_ = QXTickHelper::Waitfor(QXTickHelper::Action(Token(), next), interval, this);
        return;
    }
    pending_ =
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                                   [self, obj, next] {
                                                       if (self && !self->isForceStop)
                                                           self->ScrollUntilVisible(obj, next);
                                                   }),
                              interval, this);
}

// With scrolling on, the tag is filled, laid out and scrolled to here. Without it, the caller does
// those steps itself, after its own layout.
Ref<engine::GameObject> SuppressResultsTip::AddTag(bool scrolling) {
    auto table = RefData();
    auto parent = table ? table->GetEngineElementTransform(kTable) : Ref<engine::Transform>{};
    auto templ =
        table ? table->GetEngineElementSceneObject(kTagTemplate) : Ref<engine::GameObject>{};
    if (!parent || !templ) return {};
    auto obj = TransformExtension::InstantiateChild(parent, templ);
    if (!obj) return {};
    obj->SetActive(true);
    // Stored before the totals are requested, because a cell arriving after a skip centres the
    // view on it.
    tag_ = obj;
    if (scrolling) {
        FillTotals(*obj);
        Reposition();
        if (!Visible(*obj)) ScrollUntilVisible(obj, nullptr);
    }
    if (auto drag = table->GetEngineElement<engine::Behaviour>(kDrag, true))
        drag->set_enabled(true);
    return obj;
}

void SuppressResultsTip::FillTotals(engine::GameObject& tag) {
    // Complete before the first cell is requested: the callback compares the cells received with
    // this size to recognise the last one.
    totals_ = SweepTotals(datas1);
    auto tagTable = tag.GetComponent<IQXRefData>();
    Ref<engine::Transform> grid =
        tagTable ? tagTable->GetEngineElementTransform(kTotalsGrid) : Ref<engine::Transform>{};
    if (!grid || totals_.empty()) return;
    Ref<SuppressResultsTip> self(this);
    for (const auto& total : totals_)
        QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ResourcePtr>(
            *this, kTagTemplate, kTotalCell, QXLResType::TemplateUIComponent, total,
            qx::Callback<void(Ref<ItemData6>, ResourcePtr)>([self, grid](const Ref<ItemData6>& cell,
                                                                         const ResourcePtr& r) {
                if (!self || !cell) return;
                // The tag may be gone by the time a cell arrives; the cell then returns to its
                // pool instead of being left without a parent.
                if (!grid) {
                    if (auto unit = cell->gameObject().GetComponent<IPoolUnit>()) unit->PoolPush();
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&cell->transform()), grid, true);
                cell->gameObject().SetActive(true);
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetResponse(r);
                self->totalCells_.push_back(cell);
                if (auto layout = grid->gameObject().GetComponent<widgets::Grid>())
                    layout->Reposition();
                // The outer table follows the inner grid, whose new cell may have changed the
                // height of the tag.
                self->Reposition();
                // After a skip the tag is centred again once its cells have all come.
                if (self->isForceStop && self->totalCells_.size() == self->totals_.size())
                    self->CentreTag();
            }));
}

void SuppressResultsTip::CentreTag() {
    auto table = RefData();
    // Does nothing when the tag is already in view, so it can be called both right after a skip
    // and again with the last cell.
    if (table && tag_ && !Visible(*tag_))
        QXRefLayout::MovePanelTo(*table, kScroll, Ref<engine::Transform>(&tag_->transform()), true,
                                 nullptr, true, 6);
}

void SuppressResultsTip::EndCheck() {
    auto& target = GameCache::findTarget;
    if (!target) return;
    const int32_t owned = BagCount(target->get_Resource_id());
    target->set_Num(owned);
    // The count is read again from the bag, and the mark appears when it reaches the target: with
    // 10 wanted, 10 owned is enough and 9 is not.
    if (owned >= target->get_Extra_num())
        if (auto table = RefData()) Ext::SetVisiable(*table, kFoundMark, true);
}

void SuppressResultsTip::OnClickScreen() { ForceStopAnim(); }

void SuppressResultsTip::ForceStopAnim() {
    // With no rows waiting there is nothing to skip, so the tap closes the screen. That is also
    // why a second tap after a skip closes it.
    if (datas.empty()) {
        OnBack();
        return;
    }
    // The flag stops any callback that still gets to run, and disposing of the wait drops the one
    // already booked.
    isForceStop = true;
    if (pending_) pending_->Dispose();
    auto rest = std::move(datas);
    // A moved-from vector has no promised content, so it is emptied explicitly; the next tap
    // depends on finding it empty.
    datas.clear();
    // Numbering carries on from the rows already shown: after 3 of 5, the rest become 4 and 5.
    for (const auto& row : rest) AddRow(row, ++index, false);
    auto tag = AddTag(false);
    // One layout for all new rows and the tag, needed before CentreTag can measure where the tag
    // stands.
    Reposition();
    if (!tag) return;
    FillTotals(*tag);
    CentreTag();
}

// The strings are the keys for components and triggers, so renaming a C++ method does not change
// them. Handlers are registered per class, which is why OnClickSuppress appears for both the
// normal and the elite tip.
void RegisterSweeping() {
    engine::ComponentTypes::RegisterOnce<SuppressTipView>("SuppressTipView");
    engine::ComponentTypes::RegisterOnce<SuppressNormalTip>("SuppressNormalTip");
    engine::ComponentTypes::RegisterOnce<SuppressEliteTip>("SuppressEliteTip");
    engine::ComponentTypes::RegisterOnce<SuppressSendTip>("SuppressSendTip");
    engine::ComponentTypes::RegisterOnce<SuppressResultsTip>("SuppressResultsTip");
    engine::ComponentTypes::RegisterOnce<SuppressResultItem>("SuppressResultItem");
    engine::ComponentTypes::RegisterOnce<SuppressResultInventoryItem>(
        "SuppressResultInventoryItem");
    QXTriggerDelegate::Register<SuppressNormalTip>("OnClickKillBandit",
                                                   &SuppressNormalTip::OnClickKillBandit);
    QXTriggerDelegate::Register<SuppressNormalTip>("OnClickSuppress",
                                                   &SuppressNormalTip::OnClickSuppress);
    QXTriggerDelegate::Register<SuppressEliteTip>("OnClickSuppress",
                                                  &SuppressEliteTip::OnClickSuppress);
    QXTriggerDelegate::Register<SuppressSendTip>("OnClickMinutes",
                                                 &SuppressSendTip::OnClickMinutes);
    QXTriggerDelegate::Register<SuppressSendTip>("OnClickAdd", &SuppressSendTip::OnClickAdd);
    QXTriggerDelegate::Register<SuppressSendTip>("OnClickAddTen", &SuppressSendTip::OnClickAddTen);
    QXTriggerDelegate::Register<SuppressSendTip>("OnClickSend", &SuppressSendTip::OnClickSend);
    QXTriggerDelegate::Register<SuppressResultsTip>("OnClickScreen",
                                                    &SuppressResultsTip::OnClickScreen);
    QXTriggerDelegate::Register<SuppressResultsTip>("OnBack", &SuppressResultsTip::OnBack);
    QXTriggerDelegate::Register<SuppressTipView>("OnBack", &SuppressTipView::OnBack);
    QXTriggerDelegate::Register<SuppressSendTip>("OnBack", &SuppressSendTip::OnBack);
}

}  // namespace qx::features::campaign
