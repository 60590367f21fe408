/*
 * Runs the award popups: an opening animation, then one pooled cell per award on a timer, then the
 * close control. SetListResponse fills listResponse and starts the routines, which share that
 * vector as a queue: AddAward takes from its front until it is empty. The tip variant has its own
 * opening but feeds the same queue. OnBack stops the routines before it gives the cells back, and
 * has to keep that order.
 */
#include "ui/framework/RewardViewer.h"

#include "app/IAudioCtrl.h"
#include "app/QXUserInfo.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_WorldDungeonPVPAwardResponse.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Layout.h"
#include "widgets/Scroll.h"

namespace qx {

namespace msg = com::tolvo::messages;
using X = QXRefDataExtension;

namespace {
// Used when the cell layout is neither a Table nor a Grid.
constexpr int kDefaultColumns = 6;
constexpr float kFirstWait = 0.1f;
constexpr float kCellScale = 1.2f;

// Falls back to the unformatted text when the arguments do not fit the format, so a bad text entry
// still shows something and does not break the dialog's opening.
std::string FormatSafe(const std::string& format, const auto&... args) {
    try {
        return Format(format, args...);
    } catch (const FormatException&) {
        return format;
    }
}
}  // namespace

void RewardAniViewer::PlaySound() {
    if (auto audio = QXServices::Instance().GetService<IAudioCtrl>())
        audio->Play(OpenSound, QXAudioType::Sound, false, false);
}

// The awards are read only when the opening animation finishes, so nothing is revealed while the
// dialog is still opening. Without a ref table it stops after the sound.
void RewardAniViewer::_OnInit() {
    AbstractDialogView::_OnInit();
    PlaySound();
    auto table = RefData();
    if (!table) return;
    engine::Ref<RewardAniViewer> self(this);
    X::StartAnimation(
        *table, OpenGroup, true, true,
        X::OnFinish(Token(),
                    [self] {
                        // The animation ends later, so the dialog and its data are tested again
                        // here.
                        if (!self || !self->Data()) return;
                        auto award =
                            std::dynamic_pointer_cast<msg::QX8_AwardResponse>(self->Data()->data);
                        if (!award) return;
                        if (auto t = self->RefData())
                            X::SetText(*t, MessageElement, award->get_Award_msg().value_or(""));
                        auto list = award->get_ListResponse();
                        // A missing list becomes an empty one: the reveal then has nothing to add
                        // and goes straight on to the close control.
                        self->SetListResponse(list ? *list : std::vector<ResourcePtr>{});
                    }),
        1);
}

void RewardAniViewer::SetListResponse(std::vector<ResourcePtr> value) {
    listResponse = std::move(value);
    SetReward();
}

// Reads timing and layout from the ref table and picks the reveal. With 6 columns, 6 awards or
// fewer go through RevealAll, while 7 or more go through RevealRow and then RevealRest, which
// scrolls.
void RewardAniViewer::SetReward() {
    auto table = RefData();
    if (!table) return;
    const float delay = table->GetElement<float>(DelayElement);
    const auto offset = table->GetElement<engine::Vector3>(OffsetElement);
    const int frames = table->GetElement<int32_t>(FramesElement);
    int columns = kDefaultColumns;
    // A Table knows its own column count; for a Grid the count comes from a separate element of
    // the ref table.
    if (auto t = table->ProbeEngineElement<widgets::Table>(CellsElement)) {
        columns = t->columns;
    } else if (table->GetEngineElement<widgets::Grid>(CellsElement)) {
        columns = table->GetElement<int32_t>(ColumnsElement);
    }
    // Must come before the routines start, since they take awards from the front of the list.
    shuffle(columns);
    StartRoutine(RepositionEachFrame());
    if (static_cast<int>(listResponse.size()) > columns) {
        StartRoutine(RevealRow(delay, columns, offset, frames));
    } else {
        StartRoutine(RevealAll(delay));
    }
}

// Has no end of its own; it runs until StopAllRoutines in OnBack, keeping the layout in step while
// cells arrive.
engine::Routine RewardAniViewer::RepositionEachFrame() {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        if (auto table = RefData()) X::Reposition(*table, CellsElement, true, false);
    }
}

// For awards that fit one row. An empty list skips the loop, so the close control appears after
// the first wait.
engine::Routine RewardAniViewer::RevealAll(float delay) {
    co_await engine::WaitForSeconds(kFirstWait);
    while (!listResponse.empty()) {
        co_await engine::WaitForSeconds(delay);
        AddAward();
    }
    ShowDone();
}

// Fills the first row and one cell of the second, then plays the overflow animation and leaves the
// remainder to RevealRest. SetReward starts it only with more awards than columns, so the loop has
// enough to take.
engine::Routine RewardAniViewer::RevealRow(float delay, int columns, engine::Vector3 offset,
                                           int frames) {
    co_await engine::WaitForSeconds(kFirstWait);
    int added = 0;
    while (added < columns + 1) {
        co_await engine::WaitForSeconds(delay);
        AddAward();
        ++added;
    }
    auto table = RefData();
    if (!table) co_return;
    engine::Ref<RewardAniViewer> self(this);
    X::StartAnimation(*table, OverflowGroup, false, true,
                      X::OnFinish(Token(),
                                  [self, delay, columns, added, offset, frames] {
                                      if (self)
                                          self->StartRoutine(self->RevealRest(delay, columns, added,
                                                                              offset, frames));
                                  }),
                      1);
}

// Continues the count from RevealRow, where added is already columns + 1.
engine::Routine RewardAniViewer::RevealRest(float delay, int columns, int added,
                                            engine::Vector3 offset, int frames) {
    while (!listResponse.empty()) {
        co_await engine::WaitForSeconds(delay);
        AddAward();
        ++added;
        auto table = RefData();
        // True for the first cell of a new row. With 6 columns, RevealRow has added 7, so the next
        // scroll comes at the 13th award (13 % 6 == 1), then at the 19th.
        if (columns > 0 && added % columns == 1 && table && table->Exist(ScrollElement))
            StartRoutine(Scroll(offset, frames));
    }
    ShowDone();
}

// Moves the view by the offset once per frame, so the whole distance is offset times frames. The
// table and view are fetched anew each frame because either may be gone after the wait.
engine::Routine RewardAniViewer::Scroll(engine::Vector3 offset, int frames) {
    for (int i = 0; i < frames; ++i) {
        auto table = RefData();
        auto view = table ? table->GetEngineElement<widgets::ScrollView>(ScrollElement)
                          : engine::Ref<widgets::ScrollView>();
        if (view) view->MoveRelative(offset);
        co_await engine::NextFrame();
    }
}

void RewardAniViewer::ShowDone() {
    if (auto table = RefData()) X::SetVisiable(*table, DoneElement, true);
}

// Leaves the order alone when everything fits one row. Otherwise each award of type 8 is put at
// the front: a, S1, b, S2 becomes S2, S1, a, b.
void RewardAniViewer::shuffle(int maxColumn) {
    if (static_cast<int>(listResponse.size()) <= maxColumn) return;
    std::vector<ResourcePtr> ordered;
    ordered.reserve(listResponse.size());
    for (auto& award : listResponse) {
        const auto& detail = award ? award->get_ItemDetail() : nullptr;
        if (detail && detail->get_SingleGoodsType() == 8) {
            ordered.insert(ordered.begin(), award);
        } else {
            ordered.push_back(award);
        }
    }
    listResponse = std::move(ordered);
}

// Takes the next award off the queue before its cell is asked for, so no award is requested twice
// even if the cell comes later.
void RewardAniViewer::AddAward() {
    if (listResponse.empty()) return;
    auto award = listResponse.front();
    listResponse.erase(listResponse.begin());
    engine::Ref<RewardAniViewer> self(this);
    QXRefDataBaseExtension::InstantiatePoolUnitRef<ItemData6, ResourcePtr>(
        *this, CellsElement, ItemData6::TemplateId, QXLResType::TemplateUIComponent, award,
        Callback<void(engine::Ref<ItemData6>, ResourcePtr)>(
            Token(), [self](engine::Ref<ItemData6> cell, ResourcePtr resource) {
                // The cell may arrive after the dialog has gone.
                if (!self || !cell) return;
                self->items.push_back(cell);
                cell->SetMode(ItemData6::Mode::Normal);
                cell->SetScale(kCellScale);
                cell->SetResponse(resource);
                if (auto t = cell->RefData())
                    X::SetText(*t, 1, resource ? resource->get_Resource().value_or("") : "");
            }));
    // Called with other flags than the per-frame routine uses, once for each award taken.
    if (auto table = RefData()) X::Reposition(*table, CellsElement, false, true);
}

void RewardAniViewer::OnBack() {
    // No award is revealed into a closing dialog; every cell it took goes back to its pool.
    StopAllRoutines();
    RemovePoolUnits();
    items.clear();
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_REWARD_ANI_VIEWER);
    OnClose();
}

// Does its own start in place of the viewer's, which expects a QX8_AwardResponse. From
// SetListResponse on, both share the same reveal.
void RewardAniTip::_OnInit() {
    PlaySound();
    auto table = RefData();
    if (!table) return;
    // Hidden until ShowDone turns it on at the end of the reveal.
    X::SetVisiable(*table, DoneElement, false);
    auto award =
        Data() ? std::dynamic_pointer_cast<msg::QX8_WorldDungeonPVPAwardResponse>(Data()->data)
               : nullptr;
    if (!award) return;
    auto& dict = ConstDict::Instance();
    X::SetText(*table, RankingElement,
               FormatSafe(dict.Get(RankingText), award->get_Ranking(),
                          award->get_User_name().value_or("")));
    X::SetText(*table, RankingShortElement,
               FormatSafe(dict.Get(RankingShortText), award->get_Ranking()));
    engine::Ref<RewardAniTip> self(this);
    X::StartAnimation(
        *table, OpenGroup, true, true,
        X::OnFinish(Token(),
                    [self, award] {
                        if (!self) return;
                        auto list = award->get_AwardResource();
                        self->SetListResponse(list ? *list : std::vector<ResourcePtr>{});
                    }),
        1);
    // Set right after the animation is started, not when it ends: the element shows only if the
    // award belongs to another player.
    X::SetVisiable(*table, OtherPlayerElement, award->get_User_id() != QXUserInfo::GameUserId());
}

void RewardAniTip::OnFunction(int32_t code) {
    if (code != 100 && code != 101) return;
    // The answer is given before OnBack closes the dialog; code 100 passes false and 101 passes
    // true. Other codes neither answer nor close.
    if (Data() && Data()->callback) InvokeGuarded(Data()->callback, code == 101);
    OnBack();
}

// Builds at once when the bar exists; otherwise the resource is stored and the bar's arrival
// builds it.
void RewardAniTip::ResoucesItem(ResourcePtr resp) {
    if (contrl) {
        contrl->Build(resp);
        return;
    }
    pendingResource_ = std::move(resp);
    // One bar only: a second call while it loads just replaces what it will show.
    if (contrlLoading_) return;
    auto table = RefData();
    auto mount =
        table ? table->GetEngineElementTransform(BarElement) : engine::Ref<engine::Transform>{};
    // contrlLoading_ is still false here, so a later call tries the mount again.
    if (!mount) {
        XLogger::LogError("award tip without its counter bar mount", "RewardAniTip");
        return;
    }
    contrlLoading_ = true;
    engine::Ref<RewardAniTip> self(this);
    LoadConsumable(mount, Callback<void(engine::Ref<ConsumableTemplateContrl>)>(
                              Token(), [self](engine::Ref<ConsumableTemplateContrl> bar) {
                                  if (!self) return;
                                  self->contrlLoading_ = false;
                                  self->contrl = bar;
                                  bar->itemScale = BarItemScale;
                                  bar->Build(std::move(self->pendingResource_));
                              }));
}

void RegisterRewardViewerComponents() {
    engine::ComponentTypes::Register<RewardAniViewer>("RewardAniViewer");
    engine::ComponentTypes::Register<RewardAniTip>("RewardAniTip");
    QXTriggerDelegate::Register<RewardAniViewer>("OnBack", &RewardAniViewer::OnBack);
    QXTriggerDelegate::Register<RewardAniTip>("OnFunction", &RewardAniTip::OnFunction);
}

}  // namespace qx
