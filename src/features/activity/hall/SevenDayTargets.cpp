/*
 * Shows a list of days beside the quests of the chosen day, and lets the player claim quest
 * awards. A host screen loads the panel by id and hands it a notify id when one is waiting. The
 * panel asks for the whole list on start; the reply fills a store keyed by day, builds the day
 * rows and opens one of them by running its click. A claim sends a request, and the row changes
 * when the reply arrives, through the store, the row and the day's badge. Loads and list updates
 * finish in callbacks, so these recheck their targets.
 */
#include "features/activity/hall/SevenDayTargets.h"

#include <algorithm>
#include <utility>

#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;

constexpr float kAwardScale = 0.9f;
}  // namespace

// ---- the host screen

void PlayerGameTargetView::HandleGotoMsg(const std::string& msg) {
    // An empty message leaves the title and the waiting notify id as they were. A readable one
    // without an id replaces the title but keeps the id.
    QXSceneViewerNoneResponse::HandleGotoMsg(msg);
    if (msg.empty()) return;
    auto read = qx::activity::ParseTitledNotify(msg);
    if (!read) {
        // The title is still the first part; a notify id that does not read is not sent on.
        XLogger::LogWarningFormat("The target screen: {0}", read.error());
        // With no comma, find gives npos and substr returns the whole message, so the title is set
        // either way: "Gifts,x" shows "Gifts", and "Gifts" shows "Gifts".
        if (auto t = RefData()) Ext::SetText(*t, kTitle, msg.substr(0, msg.find(',')));
        return;
    }
    if (auto t = RefData()) Ext::SetText(*t, kTitle, read->title);
    if (read->notifyId) notifyId = *read->notifyId;
}

// The notify id is read when the load completes, not when it starts, so a message handled while
// the panel is still loading counts too.
void PlayerGameTargetView::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    Ref<PlayerGameTargetView> self(this);
    QXLoader::Load<engine::GameObject>(
        extraId, QXLResType::TemplateUIComponent,
        QXLoader::OnLoaded<engine::GameObject>(
            Token(),
            [self, extraId](const Ref<engine::GameObject>& go, bool error) {
                auto t = self ? self->RefData() : nullptr;
                if (!t || error || !go) {
                    // An object that arrives after the screen or its data has gone has no parent
                    // to take it, so it is destroyed here rather than left in the scene.
                    if (!error && go) engine::DestroyImmediate(Ref<engine::Object>(go));
                    XLogger::LogWarningFormat("The target panel {0} did not load", extraId);
                    return;
                }
                TransformExtension::Default(Ref<engine::Transform>(&go->transform()),
                                            t->GetEngineElementTransform(kPanel), true);
                // -1 means that no id is waiting. The id goes to each component on the loaded root
                // that implements the interface, and is then reset so that a later panel does not
                // receive it again.
                if (self->notifyId == -1) return;
                for (const auto& c : go->Components())
                    if (auto* p = dynamic_cast<ISevenDayTargetParam*>(c.Get()))
                        p->ExternalParam(self->notifyId);
                self->notifyId = -1;
            }),
        Ref<engine::Object>(this), 50);
}

// ---- a day

void SevenDayTargetLeftItem::Init(const SevenQuest& quest, int32_t currentDay) {
    // Stored before the early return, so the row holds its quest even when there are no elements
    // to draw into.
    Response = quest;
    auto t = RefData();
    if (!t || !quest) return;
    gameObject().set_name("SevenDay" + std::to_string(quest->get_Group_id()));
    // The current day itself is open: with currentDay 3, day 3 gives false and day 4 gives true.
    // The flag is written in both cases below, so a row reused for an open day loses its grey.
    const bool future = currentDay < quest->get_Group_id();
    Ext::SetTexture(*t, kIcon, quest->get_Quest_icon(), QXLResType::TextureUIImage, nullptr,
                    kIconPriority);
    Ext::SetText(*t, kName, quest->get_QuestName().value_or(std::string()));
    Ext::SetText(*t, kDesc, quest->get_QuestDesc().value_or(std::string()));
    Ext::SetTextureGray(*t, kIcon, future);
    Ext::SetLabelGray(*t, kName, future);
    Ext::SetLabelGray(*t, kDesc, future);
}

void SevenDayTargetLeftItem::ShowRedDot() {
    if (auto t = RefData())
        if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kBadge, false))
            trigger->OnTagNew(1, NewTagInfo{kBadgeTemplate, {}, {}, {}});
}

void SevenDayTargetLeftItem::ClearRedDot() {
    if (auto t = RefData())
        if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kBadge, false))
            trigger->OnTagNew(0, NewTagInfo{kBadgeTemplate, {}, {}, {}});
}

// Reads the state of the badge view itself, not the quests. A missing trigger or a badge view that
// does not exist counts as no dot.
bool SevenDayTargetLeftItem::RedDot() {
    auto t = RefData();
    auto trigger = t ? t->GetEngineElement<QXUIEventTrigger>(kBadge, false) : nullptr;
    auto tag = trigger ? trigger->GetQXNewTagView() : nullptr;
    return tag && tag->gameObject().activeSelf();
}

void SevenDayTargetLeftItem::OnFunction() {
    if (OnClickItem) OnClickItem(Ref<SevenDayTargetLeftItem>(this));
}

// ---- a quest

void SevenDayTargetRighItem::Init(const SevenQuest& quest) {
    // The whole quest is replaced, while the drawing below follows the __isset flags: a field
    // absent from the message leaves its part of the row as last drawn.
    Response = quest;
    auto t = RefData();
    if (!t || !quest) return;
    gameObject().set_name("SevenQuest" + std::to_string(quest->get_QuestID()));
    if (quest->__isset.questTargetProgressDesc)
        Ext::SetText(*t, kProgress, quest->get_QuestTargetProgressDesc().value_or(std::string()));
    if (quest->__isset.resourceList) BuildAwards();
    if (!quest->__isset.questState) return;
    const int8_t state = quest->get_QuestState();
    Ext::SetVisiable(*t, kUnknown, false);
    // State 1 is claimable, 2 shows the button but disabled, and 3 shows the claimed mark. Any
    // other value hides both.
    Ext::SetVisiable(*t, kClaim, state == 1 || state == 2);
    Ext::SetVisiable(*t, kClaimed, state == 3);
    auto trigger = t->GetEngineElement<QXUIEventTrigger>(kClaim, false);
    if (!trigger) return;
    // The badge is cleared before the state is looked at, so a row going from state 1 to 2 or 3
    // does not keep its old one.
    trigger->OnTagNew(0, NewTagInfo{kBadgeTemplate, {}, {}, {}});
    if (state == 1) {
        Ext::SetButtonState(*t, kClaim, QXUITriggerState::Normal);
        trigger->OnTagNew(1, NewTagInfo{kBadgeTemplate, {}, {}, {}});
    } else if (state == 2) {
        Ext::SetButtonState(*t, kClaim, QXUITriggerState::ShowButDisable);
    }
}

// The award grid is loaded once per row and kept in ctrl; later calls rebuild that grid, passing
// null if the quest has no list. Before the first load, a quest without awards starts nothing.
void SevenDayTargetRighItem::BuildAwards() {
    if (ctrl) {
        ctrl->Build(Response ? Response->get_ResourceList() : nullptr);
        return;
    }
    if (!Response || !Response->get_ResourceList()) return;
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(kAwards) : nullptr;
    if (!mount) return;
    Ref<SevenDayTargetRighItem> self(this);
    Utils::LoadAwards(mount, loadingAwards_, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->ctrl = grid;
        // The scale is set before the first build and not repeated on later builds, which reuse
        // the same grid.
        grid->StyleItemScale(kAwardScale);
        // The item may hold another quest by now.
        grid->Build(self->Response ? self->Response->get_ResourceList() : nullptr);
    });
}

void SevenDayTargetRighItem::OnFunction() {
    if (OnAward) OnAward(Ref<SevenDayTargetRighItem>(this));
}

// ---- the panel

void SevenDayTargetPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Registered on awake so that the handler is in place before _OnStart sends the request it
    // answers. _OnDestroy unregisters the same response id.
    _OnRegistResponseHandler(kResponse);
}

void SevenDayTargetPanel::_OnStart() {
    QXRefThriftBehaviour::_OnStart();
    RequestFactory::SendQX8_SevenTargetRequest(kLoad, 0, opration_notify_id);
}

void SevenDayTargetPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

namespace {
void LayOutDays(IQXRefData& t) {
    if (auto grid = t.GetEngineElement<widgets::Grid>(SevenDayTargetPanel::kDays, false))
        grid->Reposition();
}
}  // namespace

void SevenDayTargetPanel::_OnInit() {
    QXRefThriftBehaviour::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // Replies carry the same type value as the request: a load rebuilds everything, a claim
    // updates one quest, and other types are ignored.
    if (r->get_RespType() == kLoad)
        FullLoad(*r);
    else if (r->get_RespType() == kClaim)
        QuestChanged(*r);
}

// Lower states come first, so claimable quests lead and claimed ones end the list; ids break ties.
// As (state, id), the quests (2,5), (1,9), (1,4) become (1,4), (1,9), (2,5). Entries must not be
// null, since the comparison dereferences them.
void SevenDayTargetPanel::SortQuests(std::vector<SevenQuest>& quests) {
    std::stable_sort(quests.begin(), quests.end(), [](const SevenQuest& a, const SevenQuest& b) {
        if (a->get_QuestState() != b->get_QuestState())
            return a->get_QuestState() < b->get_QuestState();
        return a->get_QuestID() < b->get_QuestID();
    });
}

// Clears first and then decides, so it can be called again after any change. Days beyond groupId
// get no dot even with a claimable quest: with groupId 3, day 4 stays bare.
void SevenDayTargetPanel::ShowDots(SevenDayTargetLeftItem& item) {
    item.ClearRedDot();
    auto at = dict.find(item.Day());
    if (at == dict.end() || item.Day() > groupId) return;
    if (std::any_of(at->second.begin(), at->second.end(),
                    [](const SevenQuest& q) { return q && q->get_QuestState() == 1; }))
        item.ShowRedDot();
}

void SevenDayTargetPanel::FullLoad(const msg::QX8_SevenTargetResponse& r) {
    auto t = RefData();
    if (!t) return;
    dict.clear();
    if (r.__isset.time)
        Ext::SetText(
            *t, kTime,
            ConstDict::Instance().Get(kTimePrefix) + Utils::GetTimeResidue(r.get_Time(), true));
    if (r.__isset.day) groupId = r.get_Day();
    std::vector<SevenQuest> heads;
    if (const auto& list = r.get_SevenTargetMsgResponseList())
        for (const auto& q : *list) {
            if (!q) continue;
            auto& day = dict[q->get_Group_id()];
            // An empty entry means this is the first quest seen for its day, and that quest stands
            // for the day in the left list. Quests of days 2, 1, 2 give two heads, sorted below to
            // 1, 2.
            if (day.empty()) heads.push_back(q);
            day.push_back(q);
        }
    std::stable_sort(heads.begin(), heads.end(), [](const SevenQuest& a, const SevenQuest& b) {
        return a->get_Group_id() < b->get_Group_id();
    });
    Ref<SevenDayTargetPanel> self(this);
    // Copied by value, so the callbacks use this reply's days and do not refer to the response
    // after it has gone.
    const int32_t today = groupId, chosen = r.get_Day();
    Ext::UpdateListRef<SevenDayTargetLeftItem, SevenQuest>(
        *this, kDays, kDay, leftItems, heads,
        Ext::SetMethod<SevenDayTargetLeftItem, SevenQuest>(
            [self, today](const Ref<SevenDayTargetLeftItem>& item, const SevenQuest& q) {
                if (!item || !self) return;
                item->OnClickItem = [self](const Ref<SevenDayTargetLeftItem>& i) {
                    if (self) self->OnClickLeftItem(i);
                };
                item->Init(q, today);
                self->ShowDots(*item);
            }),
        Ext::OnFinish([self, chosen] {
            auto tt = self ? self->RefData() : nullptr;
            if (!tt) return;
            Ext::RepositionAll(*tt, kDays, true);
            // The scroll below measures the days where they stand: laid out now, not next frame.
            LayOutDays(*tt);
            for (auto& item : self->leftItems)
                if (item && item->gameObject().activeSelf() && item->Day() == chosen) {
                    // Goes through the row's own click, so opening the first day takes the same
                    // path as a tap: OnClickItem, then OnClickLeftItem. The handler was attached
                    // in the set method above.
                    item->OnFunction();
                    Ext::MovePanelTo(*tt, kDayPanel, Ref<engine::Transform>(&item->transform()),
                                     true);
                    break;
                }
        }));
}

// Replaces one stored quest and refreshes what shows it. A quest whose day or id is not in the
// store is dropped without any change on screen.
void SevenDayTargetPanel::QuestChanged(const msg::QX8_SevenTargetResponse& r) {
    const auto& changed = r.get_QX8_SevenTargetMsgResponse();
    if (!changed) return;
    auto day = dict.find(changed->get_Group_id());
    if (day == dict.end()) return;
    auto& quests = day->second;
    auto stored = std::find_if(quests.begin(), quests.end(), [&](const SevenQuest& q) {
        return q && q->get_QuestID() == changed->get_QuestID();
    });
    if (stored == quests.end()) return;
    // This copy outlives the erase, which invalidates the iterator, and is what finds the rows
    // still holding the replaced quest.
    const SevenQuest old = *stored;
    quests.erase(stored);
    // Appending loses the old position in the day, which is harmless to the display because
    // OnClickLeftItem sorts its own copy each time.
    quests.push_back(changed);
    for (auto& item : rightItems)
        if (item && item->Response == old) {
            item->Init(changed);
            StartCollectAnimation(item);
            break;
        }
    for (auto& item : leftItems)
        if (item && item->gameObject().activeSelf() && item->Day() == changed->get_Group_id()) {
            // The day row may be holding the replaced quest as its head. The handle is swapped
            // without Init, so its icon and texts are not redrawn.
            if (item->Response == old) item->Response = changed;
            ShowDots(*item);
        }
}

void SevenDayTargetPanel::OnClickLeftItem(const Ref<SevenDayTargetLeftItem>& item) {
    auto t = RefData();
    if (!t || !item || item == current) return;
    // A future day shows a hint and returns before current is changed, so the open day and its
    // quests stay in place.
    if (groupId < item->Day()) {
        DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kFutureHint), 0, 0, true, 2, 0);
        return;
    }
    current = item;
    Ext::RepositionAll(*t, kDays, true);
    LayOutDays(*t);
    if (auto frame = t->GetEngineElementTransform(kFrame))
        TransformExtension::Default(frame, Ref<engine::Transform>(&item->transform()), true);
    if (auto panel = t->GetEngineElement<widgets::Panel>(kDayPanel, false);
        panel && Utils::ScrollViewDragLimit(&leftItems, item, panel))
        Ext::MovePanelTo(*t, kDayPanel, Ref<engine::Transform>(&item->transform()), true);
    // A copy, so that removing nulls and sorting leave the stored order alone. Nulls have to go
    // before SortQuests runs. A day missing from the store yields an empty list.
    std::vector<SevenQuest> quests = dict[item->Day()];
    quests.erase(std::remove(quests.begin(), quests.end(), nullptr), quests.end());
    SortQuests(quests);
    Ref<SevenDayTargetPanel> self(this);
    Ext::UpdateListRef<SevenDayTargetRighItem, SevenQuest>(
        *this, kQuests, kQuest, rightItems, quests,
        Ext::SetMethod<SevenDayTargetRighItem, SevenQuest>(
            [self](const Ref<SevenDayTargetRighItem>& row, const SevenQuest& q) {
                if (!row) return;
                row->OnAward = [self](const Ref<SevenDayTargetRighItem>& r) {
                    if (self) self->GetAward(r);
                };
                row->Init(q);
            }),
        Ext::OnFinish([self] {
            if (auto tt = self ? self->RefData() : nullptr) {
                // Rows are laid out before the scroll is reset, so that the reset works with the
                // new day's positions.
                Ext::RepositionAll(*tt, kQuests, true);
                if (auto scroll = tt->GetEngineElement<widgets::ScrollView>(kQuestScroll, false))
                    scroll->ResetPosition();
            }
        }));
}

// Sends the request and changes nothing locally; the row, badge and animation wait for the claim
// reply handled by QuestChanged.
void SevenDayTargetPanel::GetAward(const Ref<SevenDayTargetRighItem>& item) {
    if (item && item->Response)
        RequestFactory::SendQX8_SevenTargetRequest(kClaim, item->Response->get_QuestID(),
                                                   opration_notify_id);
}

// playCount is the number of rows still animating, and a set restoreSteps marks a row already
// counted. The list is laid out again when the last one ends: with two running, the first finish
// takes 2 to 1 and returns, the second reaches 0 and repositions. A row without a tween group is
// left where it is.
void SevenDayTargetPanel::StartCollectAnimation(const Ref<SevenDayTargetRighItem>& item) {
    auto group = item ? item->gameObject().GetComponent<nTweenGroup>() : nullptr;
    if (!group) return;
    // A row claimed again while its animation runs restarts it: counted once, its steps first
    // given back their own values.
    if (item->restoreSteps)
        item->restoreSteps();
    else
        ++playCount;
    // The position steps are written about the row's place: they run from where the row stands
    // now, and get their own values back afterwards so a row rebound to another quest starts
    // afresh.
    item->restoreSteps = group->ShiftPositionSteps({1, 2}, item->transform().localPosition());
    Ref<SevenDayTargetPanel> self(this);
    // Cleared before adding, so a restarted row does not carry two finish callbacks and lower the
    // count twice.
    group->onFinished.clear();
    group->onFinished.push_back(widgets::EventDelegate(
        [self, item] {
            if (!item) return;
            // Emptied before it is called, so the next claim on this row is counted as new. This
            // comes before the panel check because the steps belong to the row and need restoring
            // even if the panel has gone.
            if (auto restore = std::exchange(item->restoreSteps, nullptr)) restore();
            if (!self) return;
            item->transform().SetAsLastSibling();
            if (--self->playCount > 0) return;
            self->playCount = 0;
            auto& rows = self->rightItems;
            auto at = std::find(rows.begin(), rows.end(), item);
            // Moves the row to the end and keeps the order of the rest: [A, B, C, D] with B
            // finished becomes [A, C, D, B].
            if (at != rows.end()) std::rotate(at, at + 1, rows.end());
            if (auto t = self->RefData()) Ext::RepositionAll(*t, kQuests, true);
        },
        true));
    group->ResetToBegin();
    group->OnSafeStart(true, 1);
}

// Binds type and handler names to the classes here. "OnFunction" is registered per type, so the
// same name reaches the day row's click in one case and the quest row's claim in the other.
void RegisterSevenDayTargets() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<PlayerGameTargetView>("PlayerGameTargetView");
    ComponentTypes::RegisterOnce<SevenDayTargetPanel>("SevenDayTargetPanel");
    ComponentTypes::RegisterOnce<SevenDayTargetLeftItem>("SevenDayTargetLeftItem");
    ComponentTypes::RegisterOnce<SevenDayTargetRighItem>("SevenDayTargetRighItem");
    QXTriggerDelegate::Register<PlayerGameTargetView>("OnClose", &PlayerGameTargetView::OnClose);
    QXTriggerDelegate::Register<SevenDayTargetLeftItem>("OnFunction",
                                                        &SevenDayTargetLeftItem::OnFunction);
    QXTriggerDelegate::Register<SevenDayTargetRighItem>("OnFunction",
                                                        &SevenDayTargetRighItem::OnFunction);
}

}  // namespace qx::features::activity
