/*
 * Runs the biography screen: a left list of events, and a right list of the sub-events of the
 * chosen one. Data arrives as answers to requests, and _OnInit sends each answer to its handler by
 * response type. The list answer fills the left rows and selects one, the selection asks for its
 * sub-events, and that answer fills the right rows. Claimed or expired rows slide out first and
 * are hidden when the slide ends; a counter for each list holds back the new layout until the last
 * slide is over. A fight opens the formation panel, and leaving it without a fight loads the
 * screens below and the biography again.
 */
#include "features/generals/biography/GeneralBiographyView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/SecondUpdater.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "features/generals/detail/GeneralInfomationView.h"
#include "features/generals/list/GeneralListView.h"
#include "framework/QXServices.h"
#include "framework/XLogger.h"
#include "requests/BattleRequests.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"

namespace qx::features::generals {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
namespace RF = RequestFactory;

const std::string& Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The screens under the biography when a fight was set up: the formation panel opens at the
// roster's level, which closes the roster, the detail screen and the biography.
struct WayBack {
    bool roster = false;
    std::vector<GeneralRecordPtr> generals;
    // Null when the detail screen was not open; Reopen then skips that screen and goes straight to
    // the biography.
    GeneralRecordPtr shown;
};

// Reads the scenes that are open at this moment, so it has to run before the formation panel opens
// and closes them. The cast gives null when the detail scene is absent or of another type, and the
// generals then stay empty.
WayBack WayBackNow() {
    WayBack way;
    auto& scenes = SceneMgr::Instance();
    way.roster = scenes.Contain(QXGeneralListView::SceneId);
    if (auto* detail = dynamic_cast<GeneralInfomationView*>(
            scenes.Get(GeneralInfomationView::SceneId).Get())) {
        way.generals = detail->_GeneralResponses;
        way.shown = detail->currentGeneral;
    }
    return way;
}

// Reopened lowest level first, each over the last.
void Reopen(const WayBack& way) {
    // The loads are chained through callbacks: the roster's callback starts the detail screen,
    // whose callback starts the biography. With roster false and no shown general, only the
    // biography is loaded.
    auto& scenes = SceneMgr::Instance();
    auto biography = [] {
        SceneMgr::Instance().LoadAsync(GeneralBiographyView::SceneId, nullptr, false, false);
    };
    auto detail = [way, biography] {
        if (!way.shown) return biography();
        SceneMgr::Instance().LoadAsync(
            GeneralInfomationView::SceneId,
            [way, biography](SceneMgr::Viewer viewer) {
                // The detail screen gets its generals back before the biography is loaded over it.
                if (auto* screen = dynamic_cast<IGeneralInformationScreen*>(viewer.Get()))
                    screen->Init(way.generals, way.shown, true, 0);
                biography();
            },
            false, false);
    };
    if (way.roster)
        scenes.LoadAsync(
            QXGeneralListView::SceneId, [detail](SceneMgr::Viewer) { detail(); }, false, false);
    else
        detail();
}

// The key is the address of one static, the same on each call. The action built with a null
// function in _OnDestroy therefore carries the same token and key as the one registered in
// _OnAwake.
SecondUpdater::Action Tick(const std::weak_ptr<const void>& token, std::function<void()> fn) {
    static const int key = 0;
    return SecondUpdater::Action(std::weak_ptr<const void>(token), std::move(fn), &key);
}

// A missing list gives an empty result and null entries are dropped, so callers can use each
// element without a check.
std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> Awards(const msg::BiographiesEvent& e) {
    std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> out;
    if (const auto& list = e.get_ResourceList())
        for (const auto& r : *list)
            if (r) out.push_back(r);
    return out;
}

// Copies the pointers, not the events: a row bound to one of them shares the record with the
// answer, and a change made through the row shows in both. Null entries are dropped.
std::vector<BiographyEvent> Events(
    const std::shared_ptr<std::vector<std::shared_ptr<msg::BiographiesEvent>>>& list) {
    std::vector<BiographyEvent> out;
    if (list)
        for (const auto& e : *list)
            if (e) out.push_back(e);
    return out;
}
}  // namespace

// ---- the rules

namespace biography {

// Negative input counts as 0. Up to and including 86400 seconds the time is formatted without a
// day part. Above that the days come first: 90061 gives 90061 / 86400 = 1 day, and the remaining
// 3661 seconds go to the time format.
std::string Countdown(int64_t s) {
    s = std::max<int64_t>(s, 0);
    if (s < 86401) return Utils::GetTimeHHMMSS(static_cast<int32_t>(s), false, 1);
    return Format(Text(7003), s / 86400) +
           Utils::GetTimeHHMMSS(static_cast<int32_t>(s % 86400), false, 1);
}

// Each part needs both its set flag and a value; with neither present only the label and a space
// are returned.
std::string Restrictions(const msg::BiographiesEvent& e) {
    std::string out = Text(6060) + " ";
    if (e.__isset.not_soldiers_type && e.get_Not_soldiers_type())
        out += *e.get_Not_soldiers_type() + ", ";
    if (e.__isset.not_clan && e.get_Not_clan()) out += *e.get_Not_clan();
    return out;
}

// Rounds up, so a started second still counts: deadline 100 at time 97.4 gives 3. The 1e-6 absorbs
// rounding noise, so a difference of 3.0000000001 gives 3 and not 4. At or past the deadline the
// result is 0.
int64_t SecondsLeft(double deadline, double now) {
    const double left = std::ceil(deadline - now - 1e-6);
    return left <= 0 ? 0 : static_cast<int64_t>(left);
}

namespace {
// Moves x, y and z and leaves w as it is.
TweenVector4 Shifted(TweenVector4 v, const engine::Vector3& by) {
    return {v.x + by.x, v.y + by.y, v.z + by.z, v.w};
}
}  // namespace

// Keeps the original ends of tweeners 1 and 2. Only the first call stores anything: after Play the
// tweeners hold shifted ends, and saving those would add one row's offset to the next slide. A
// tweener that is not a position tween is left out, and Play and Reset do not touch it.
void RowSlide::Save(IQXRefData& table) {
    if (saved_) return;
    saved_ = true;
    auto group = table.ProbeEngineElement<nTweenGroup>(kGroup);
    if (!group) return;
    if (auto* t = group->GetTweener(1); t && t->nStyle == nTweenStyle::Position) {
        has1_ = true;
        v1 = t->tweener.from;
        v2 = t->tweener.to;
    }
    if (auto* t = group->GetTweener(2); t && t->nStyle == nTweenStyle::Position) {
        has2_ = true;
        v3 = t->tweener.from;
        v4 = t->tweener.to;
    }
}

// Writes the saved ends back, undoing the shift of an earlier Play. Before Save it does nothing.
void RowSlide::Reset(IQXRefData& table) const {
    auto group = saved_ ? table.ProbeEngineElement<nTweenGroup>(kGroup) : nullptr;
    if (!group) return;
    if (auto* t = has1_ ? group->GetTweener(1) : nullptr) {
        t->tweener.from = v1;
        t->tweener.to = v2;
    }
    if (auto* t = has2_ ? group->GetTweener(2) : nullptr) {
        t->tweener.from = v3;
        t->tweener.to = v4;
    }
}

// Plays the slide from where the row stands by adding its position to the saved ends. If tweener 1
// was saved as x 0 to 500 and the row is at y -120, it runs from (0, -120) to (500, -120). The sum
// starts from the saved values each time, so repeated slides do not add up. Without a tween group,
// then runs at once, and callers must be ready for that.
void RowSlide::Play(IQXRefData& table, const engine::Vector3& at, std::function<void()> then) {
    Save(table);
    auto group = table.ProbeEngineElement<nTweenGroup>(kGroup);
    if (!group) {
        if (then) then();
        return;
    }
    Reset(table);
    if (auto* t = has1_ ? group->GetTweener(1) : nullptr) {
        t->tweener.from = Shifted(v1, at);
        t->tweener.to = Shifted(v2, at);
    }
    if (auto* t = has2_ ? group->GetTweener(2) : nullptr) {
        t->tweener.from = Shifted(v3, at);
        t->tweener.to = Shifted(v4, at);
    }
    // Set before the start, so that a finish arriving during the call is not overwritten by it.
    running_ = true;
    Ext::StartAnimation(table, kGroup, true, true, Ext::OnFinish([this, then = std::move(then)] {
                            // The flag drops before then runs, so code in it sees the slide as
                            // over.
                            running_ = false;
                            if (then) then();
                        }));
}

// Does not call the slide's then itself, so an owner that counts running slides has to reset its
// count too, as onList and onSubs do.
void RowSlide::Stop(IQXRefData& table) {
    running_ = false;
    if (auto group = table.ProbeEngineElement<nTweenGroup>(kGroup)) group->Clear();
}

}  // namespace biography

// ---- a left row

void GeneralBiographyItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Saved on waking, before any slide has moved the tween ends.
    if (auto table = RefData()) slide_.Save(*table);
    SecondUpdater::Regist(Tick(Token(), [this] { TimeTick(); }));
}

void GeneralBiographyItem::_OnDestroy() {
    SecondUpdater::Unregist(Tick(Token(), nullptr));
    QXRefBehaviour::_OnDestroy();
}

// Binds the row to an event, also when the row showed another one before. Response is replaced
// before the null check, so after a null event the ticks and buttons find nothing to act on.
void GeneralBiographyItem::Init(const BiographyEvent& e) {
    Response = e;
    auto table = RefData();
    if (!e || !table) return;
    // Absent text is written as an empty string, or a reused row would keep the words of its
    // former event.
    const auto text = [&](int32_t id, const std::optional<std::string>& v) {
        if (table->Exist(id)) Ext::SetText(*table, id, v.value_or(""));
    };
    if (table->Exist(kIcon)) {
        // The general's icon, as every general icon is drawn: through the icon loader.
        engine::Ref<GeneralBiographyItem> self(this);
        // The texture may come after the row has been given another event; comparing with the
        // event it was asked for drops such a late icon.
        const BiographyEvent shown = e;
        QXGeneralIconLoader::LoadIconTexture(
            e->get_Icon(), [self, shown](engine::Ref<engine::Texture2D> texture, bool error) {
                if (!self || error || !texture || self->Response != shown) return;
                if (auto t = self->RefData(); t && t->Exist(kIcon))
                    Ext::SetTexture(*t, kIcon, texture);
            });
    }
    text(kName, e->get_EventName());
    text(kProgress, e->get_ProgressDesc());
    text(kDesc, e->get_EventDesc());
    if (table->Exist(kCountdown)) Ext::SetText(*table, kCountdown, "");
    // Events without the times field never count down, and their countdown text stays empty.
    counting_ = e->__isset.times;
    // The end is kept as a point on the clock: 90 seconds received at 1000.0 end at 1090.0. Each
    // tick measures from that point, so a late or skipped tick causes no drift.
    deadline_ = engine::Time::realtimeSinceStartupAsDouble() + static_cast<double>(e->get_Times());
    if (counting_) showCountdown();
    // Shown again in state 2: a claim hid it, and a later reward of the event waits as well.
    if (table->Exist(kWaiting)) Ext::SetVisiable(*table, kWaiting, e->get_State() == 2);
    if (e->get_State() == 2 && table->ProbeEngineElement<nTweenGroup>(kWaiting))
        Ext::StartAnimation(*table, kWaiting, true, true);
}

void GeneralBiographyItem::showCountdown() {
    auto table = RefData();
    if (table && Response && table->Exist(kCountdown))
        Ext::SetText(*table, kCountdown, biography::Countdown(Response->get_Times()));
}

// Rewrites the remaining seconds in the event itself, which showCountdown then reads. With the end
// at 1090.0, a tick at 1089.5 shows 1 and one at 1090.0 shows 0 and reports the event. An event
// that arrives with less than 1 second is not counted and not reported here.
void GeneralBiographyItem::TimeTick() {
    if (!Response || !counting_ || Response->get_Times() < 1) return;
    Response->set_Times(
        biography::SecondsLeft(deadline_, engine::Time::realtimeSinceStartupAsDouble()));
    showCountdown();
    if (Response->get_Times() == 0) {
        // Cleared before the callback, so the end is reported once for each Init.
        counting_ = false;
        if (OnTickDelete) OnTickDelete(Response->get_EventId());
    }
}

// Selecting hands the row to the screen's callback. The claim button depends on the state: in 2 it
// sends the claim, in any other it only shows the awards.
void GeneralBiographyItem::OnFunction(int32_t key) {
    if (key == kSelect) {
        if (OnCallBack) OnCallBack(*this);
        return;
    }
    if (key != kClaim || !Response) return;
    if (Response->get_State() == 2) {
        RF::SendQX8_BiographiesEventRequest(GeneralBiographyView::kOpClaim,
                                            Response->get_EventId());
        // Hidden without waiting for the answer; when onClaimed finds the event in the answer,
        // Init decides anew whether it shows.
        if (auto table = RefData(); table && table->Exist(kWaiting))
            Ext::SetVisiable(*table, kWaiting, false);
        return;
    }
    AwardReview::Review(Awards(*Response), "");
}

// Slides the row out from its current place and then calls onFinish. Without a table there is
// nothing to play, and onFinish runs at once so that the screen's count still comes out even.
void GeneralBiographyItem::DeleteItem(std::function<void()> onFinish) {
    auto table = RefData();
    if (!table) {
        if (onFinish) onFinish();
        return;
    }
    slide_.Play(*table, transform().localPosition(), std::move(onFinish));
}

void GeneralBiographyItem::StopNTweenAnimation() {
    if (auto table = RefData()) slide_.Stop(*table);
}

void GeneralBiographyItem::FillBackgroundImage(int32_t textureId) {
    if (auto table = RefData(); table && table->Exist(kBack))
        Ext::SetTexture(*table, kBack, textureId, QXLResType::TextureUIImage);
}

// ---- a right row

void GeneralBiographyOpertaionItem::Init(const BiographyEvent& e) {
    // Set before UpdateData, which then finds the same record and has no state to copy.
    Response = e;
    auto table = RefData();
    if (!e || !table) return;
    UpdateData(e);
    if (table->Exist(kName)) Ext::SetText(*table, kName, e->get_EventName().value_or(""));
    // A reused row may still be in its delete animation, which must not go on under the new event.
    if (Ext::IsPlayingAnimation(*table, kDelete)) Ext::StopAnimation(*table, kDelete, true);
    const auto awards = Awards(*e);
    // The award grid is loaded once and then kept; later events only rebuild its contents.
    if (contrl)
        contrl->Build(awards);
    else
        loadAwards(*table);
    // The last slide left the tween ends shifted to the row's old place.
    ResetAnimation();
}

// Loads the award grid and fills it in the callback. The awards are taken from Response at that
// time, not from the event that started the load, so a row bound anew in between shows the right
// ones.
void GeneralBiographyOpertaionItem::loadAwards(IQXRefData& table) {
    auto mount = table.Exist(kAwards) ? table.GetEngineElementTransform(kAwards) : nullptr;
    if (!mount) return;
    engine::Ref<GeneralBiographyOpertaionItem> self(this);
    Utils::LoadAwards(mount, awardsLoading_, [self](const engine::Ref<ResourceTemplateContrl>& c) {
        if (!self || !c) return;
        self->contrl = c;
        c->StyleItemScale(kAwardScale);
        if (self->Response) c->Build(Awards(*self->Response));
    });
}

// Takes over only the state when the event is a different record, so the row keeps the rest of its
// own data. State 0 shows the challenge button disabled, 1 shows it enabled, 2 replaces it with
// the claim button, and 3 shows neither.
void GeneralBiographyOpertaionItem::UpdateData(const BiographyEvent& e) {
    if (!e) return;
    if (Response && Response != e) Response->set_State(e->get_State());
    auto table = RefData();
    if (!table || !Response) return;
    const int8_t state = Response->get_State();
    if (table->Exist(kClaim)) Ext::SetVisiable(*table, kClaim, state == 2);
    if (table->Exist(kChallenge)) {
        Ext::SetButtonState(
            *table, kChallenge,
            state == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
        Ext::SetVisiable(*table, kChallenge, state < 2);
    }
}

void GeneralBiographyOpertaionItem::OnFunction(int32_t key) {
    if (!Response) return;
    // Copied out because onSend runs later, when the row may hold another event or be gone.
    const int32_t id = Response->get_EventId();
    if (key == kTake) {
        RF::SendQX8_BiographiesEventRequest(GeneralBiographyView::kOpClaim, id);
        // Hidden at once, so the reward cannot be asked for again from this button while the
        // answer is on its way.
        if (auto table = RefData(); table && table->Exist(kClaim))
            Ext::SetVisiable(*table, kClaim, false);
        return;
    }
    if (key != kFight) return;
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogWarning("GeneralBiographyOpertaionItem: no formation panel to fight with");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = kEmbattleType;
    setup.conditionText = Response->get_Prohibit_json().value_or("");
    setup.onSend = [id] {
        RF::SendQX8_BiographiesEventRequest(GeneralBiographyView::kOpFight, id);
    };
    // Left without a fight, the panel leads back to the biography the player came from.
    setup.onBack = [way = WayBackNow()](bool isSend, bool) {
        // A fight was sent, so the earlier screens are not brought back.
        if (isSend) return;
        // Once the panel has finished closing. A coroutine lambda: clang 14 fails to emit this
        // wait as a named coroutine of this file under -O2 ("difference across sections").
        engine::StartRoutine([](WayBack back) -> engine::Routine {
            // The way back is a parameter and so lives in the coroutine's own frame across the
            // wait. A capture would belong to the lambda object, which is gone once the starting
            // statement ends.
            co_await engine::NextFrame();
            Reopen(back);
        }(way));
    };
    opener->Open(std::move(setup));
}

void GeneralBiographyOpertaionItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (auto table = RefData()) slide_.Save(*table);
}

// Works as in the left row: onFinish is called even when there is no table, since the screen has
// already counted this slide.
void GeneralBiographyOpertaionItem::DeleteItem(std::function<void()> onFinish) {
    auto table = RefData();
    if (!table) {
        if (onFinish) onFinish();
        return;
    }
    slide_.Play(*table, transform().localPosition(), std::move(onFinish));
}

void GeneralBiographyOpertaionItem::ResetAnimation() {
    if (auto table = RefData()) slide_.Reset(*table);
}

void GeneralBiographyOpertaionItem::StopNTweenAnimation() {
    if (auto table = RefData()) slide_.Stop(*table);
}

// ---- the screen

void GeneralBiographyView::_OnStart() {
    QXSceneViewer::_OnStart();
    // An answer that is already bound is used as it is; only without one is the list requested.
    if (!QXThriftData()) RF::SendQX8_BiographiesEventRequest(kOpList, 0);
}

void GeneralBiographyView::_OnInit() {
    // Every handler below reads the answer again through QXThriftData and relies on this null
    // check.
    const auto& answer = QXThriftData();
    if (!answer) return;
    switch (answer->get_RespType()) {
        case kOpList:
            return onList();
        case kOpClaim:
            return onClaimed();
        case kOpSubs:
            return onSubs();
        case kOpFight:
            // Matches by event id and updates just those rows; the others and the list's order
            // stay as they are.
            for (const auto& e : Events(answer->get_SubList()))
                for (auto& row : biographyOpertaionItems)
                    if (row && row->Response && row->Response->get_EventId() == e->get_EventId())
                        row->UpdateData(e);
            return;
        default:
            return;
    }
}

// Fills the left list and selects a row, which in turn requests the right list. An answer without
// a parent list leaves the screen unchanged.
void GeneralBiographyView::onList() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!table || !answer->get_ParentList() || !table->Exist(kLeft)) return;
    const auto events = Events(answer->get_ParentList());
    // Rows are bound anew: a slide still running would hide whichever event its row gets now.
    for (auto& row : biographyItems)
        if (row) row->StopNTweenAnimation();
    // The slides counted here were just stopped; a leftover count would keep later ones from
    // reaching zero.
    leftDeleteCount = 0;
    engine::Ref<GeneralBiographyView> self(this);
    // Counts 0 to 3 and starts over, so four backgrounds alternate and the fifth row looks like
    // the first. The setter holds it by reference and may therefore run only during this call.
    int32_t k = 0;
    using Set = QXRefList::SetMethod<GeneralBiographyItem, BiographyEvent>;
    Ext::UpdateListRef<GeneralBiographyItem, BiographyEvent>(
        *table, kLeft, kLeftTemplate, biographyItems, events,
        Set([self, &k](const engine::Ref<GeneralBiographyItem>& row, const BiographyEvent& e) {
            if (!row) return;
            row->FillBackgroundImage(kFirstBack + kBackStep * k);
            k = (k + 1) % 4;
            // The row callbacks hold the screen as a checked reference, because a click or tick
            // may come after it is gone.
            row->OnCallBack = [self](GeneralBiographyItem& r) {
                if (self) self->LeftItemClick(r);
            };
            row->OnTickDelete = [self](int32_t id) {
                if (self) self->DeleteLeftItem(id);
            };
            row->Init(e);
        }));
    // Picks the first active row in state 1: with states 0, 2, 1, 1 that is the third. If there is
    // none, the first row is taken, provided there are events at all.
    engine::Ref<GeneralBiographyItem> pick;
    for (const auto& row : biographyItems)
        if (row && row->gameObject().activeSelf() && row->Response &&
            row->Response->get_State() == 1) {
            pick = row;
            break;
        }
    if (!pick && !events.empty() && !biographyItems.empty()) pick = biographyItems.front();
    // Goes through the same path as a tap, so the details, the marker and the sub-event request
    // all follow.
    if (pick) pick->OnFunction(GeneralBiographyItem::kSelect);
    // Nothing to follow yet: the screen says so rather than standing empty.
    if (events.empty() && table->Exist(kEmpty)) Ext::SetText(*table, kEmpty, Text(kNoStoriesText));
    QXRefLayout::RepositionAll(*table, kLeft, true, true);
}

// Writes the text only when no right row is active, so it can be called after each removal.
void GeneralBiographyView::emptyRightText() {
    for (const auto& row : biographyOpertaionItems)
        if (row && row->gameObject().activeSelf()) return;
    if (auto table = RefData(); table && table->Exist(kEmpty))
        Ext::SetText(*table, kEmpty, Text(kEmptyText));
}

// Refreshes the left rows named in the answer, then removes the row whose reward was taken. The
// event id is looked for among the active right rows first; if none has it, it is treated as a
// left event.
void GeneralBiographyView::onClaimed() {
    const auto& answer = QXThriftData();
    for (const auto& e : Events(answer->get_ParentList()))
        for (auto& row : biographyItems)
            if (row && row->Response && row->Response->get_EventId() == e->get_EventId())
                row->Init(e);
    // Without an event id the answer only refreshes rows and nothing is removed.
    if (!answer->__isset.eventId) return;
    const int32_t id = answer->get_EventId();
    engine::Ref<GeneralBiographyOpertaionItem> gone;
    for (auto& row : biographyOpertaionItems)
        if (row && row->gameObject().activeSelf() && row->Response &&
            row->Response->get_EventId() == id)
            gone = row;
    if (!gone) {
        DeleteLeftItem(id);
        return;
    }
    // Going already (a repeated answer): a second slide would leave the count unmatched.
    if (gone->Deleting()) return;
    // Raised before DeleteItem, which may finish within the call and lower it again.
    ++rightDeleteCount;
    engine::Ref<GeneralBiographyView> self(this);
    gone->DeleteItem([self, gone] {
        if (!self) return;
        if (gone) gone->gameObject().SetActive(false);
        // Only the last slide lays the list out. With two rows leaving, the first end takes the
        // count from 2 to 1 and moves nothing, so the other row is not shifted in mid-slide.
        if (--self->rightDeleteCount == 0)
            if (auto table = self->RefData())
                QXRefLayout::RepositionAll(*table, kRight, true, true);
        self->emptyRightText();
    });
}

// Fills the right list for the chosen event. An answer without the list hides all right rows and
// shows the empty text.
void GeneralBiographyView::onSubs() {
    const auto& answer = QXThriftData();
    auto table = RefData();
    if (!table) return;
    // Clears the message of an earlier selection before anything new is shown.
    if (table->Exist(kEmpty)) Ext::SetText(*table, kEmpty, "");
    if (!answer->get_SubList()) {
        for (auto& row : biographyOpertaionItems)
            if (row) row->gameObject().SetActive(false);
        if (table->Exist(kEmpty)) Ext::SetText(*table, kEmpty, Text(kEmptyText));
        return;
    }
    // Starts again together with the rows: slides stopped below may never report their end, and a
    // count above zero would block the layout after later ones.
    rightDeleteCount = 0;
    for (auto& row : biographyOpertaionItems)
        if (row) row->StopNTweenAnimation();
    if (!table->Exist(kRight)) return;
    using Set = QXRefList::SetMethod<GeneralBiographyOpertaionItem, BiographyEvent>;
    Ext::UpdateListRef<GeneralBiographyOpertaionItem, BiographyEvent>(
        *table, kRight, kRightTemplate, biographyOpertaionItems, Events(answer->get_SubList()),
        Set([](const engine::Ref<GeneralBiographyOpertaionItem>& row, const BiographyEvent& e) {
            if (row) row->Init(e);
        }),
        nullptr, nullptr, true);
}

// Shows the event's own details at once from the data in the row and requests its sub-events,
// which onSubs fills in later.
void GeneralBiographyView::LeftItemClick(GeneralBiographyItem& item) {
    auto table = RefData();
    const auto& e = item.Response;
    if (!table || !e) return;
    selected_ = engine::Ref<GeneralBiographyItem>(&item);
    // The chosen row reads as chosen (its group's one toggle on), not only by the marker on it.
    if (auto chosen = item.gameObject().GetComponent<widgets::Toggle>()) chosen->Set(true, false);
    if (table->Exist(kPassName))
        Ext::SetText(*table, kPassName, e->get_EventPassName().value_or(""));
    if (table->Exist(kPortrait)) {
        // Hidden until an event is chosen: no empty frame before.
        Ext::SetTexture(*table, kPortrait, e->get_Icon(), QXLResType::TextureRoleHalfImage);
        Ext::SetVisiable(*table, kPortrait, true);
    }
    if (table->Exist(kRestrictions))
        Ext::SetText(*table, kRestrictions, biography::Restrictions(*e));
    RF::SendQX8_BiographiesEventRequest(kOpSubs, e->get_EventId());
    // One marker serves all rows and becomes a child of the chosen one. Local position and scale
    // are set anew so that it sits at that row's origin in normal size.
    if (auto marker = table->Exist(kMarker) ? table->GetEngineElementTransform(kMarker) : nullptr) {
        marker->SetParent(&item.transform(), false);
        marker->set_localPosition({0, 0, 0});
        marker->set_localScale({1, 1, 1});
        // Hidden until a row is chosen: no lone frame on an empty screen.
        marker->gameObject().SetActive(true);
    }
}

// Slides a left row out and selects a neighbour. It is reached from a countdown that ended and
// from a claim answer that matches no active right row, so the same event may be asked for twice.
void GeneralBiographyView::DeleteLeftItem(int32_t eventId) {
    engine::Ref<GeneralBiographyItem> row;
    for (const auto& r : biographyItems)
        if (r && r->Response && r->Response->get_EventId() == eventId) row = r;
    // A row already gone or going (its countdown ended and then its claim was answered) is left:
    // a second slide would leave the count unmatched and the list never laid out again.
    if (!row || !row->gameObject().activeSelf() || row->Deleting()) return;
    // Counted before the slide starts, because DeleteItem may call back immediately.
    ++leftDeleteCount;
    engine::Ref<GeneralBiographyView> self(this);
    row->DeleteItem([self, row] {
        if (!self) return;
        if (row) row->gameObject().SetActive(false);
        // With several rows leaving, the layout and the new selection wait for the last of them.
        if (--self->leftDeleteCount != 0) return;
        auto table = self->RefData();
        if (table) QXRefLayout::RepositionAll(*table, kLeft, true, true);
        const auto& rows = self->biographyItems;
        const auto at = std::find(rows.begin(), rows.end(), row);
        const auto shown = [](const engine::Ref<GeneralBiographyItem>& r) {
            return r && r->gameObject().activeSelf();
        };
        // Looks below the removed row first and then upwards, nearest first. In A, B, C, D with C
        // removed, D is taken; if D is hidden too, B is.
        engine::Ref<GeneralBiographyItem> next;
        if (at != rows.end()) {
            for (auto it = at + 1; it != rows.end() && !next; ++it)
                if (shown(*it)) next = *it;
            // The iterator steps back before it is read, so the removed row itself is not tested
            // and the first row still is.
            for (auto it = at; it != rows.begin() && !next;)
                if (shown(*--it)) next = *it;
        }
        if (next) {
            next->OnFunction(GeneralBiographyItem::kSelect);
            return;
        }
        // Reached when no neighbour was found, which includes a removed row that is no longer in
        // the list. Any row still active keeps the screen open; otherwise it goes back.
        for (const auto& r : rows)
            if (shown(r)) return;
        self->OnBack();
    });
}

// Ties the screen, both row types and their handlers to names given as strings. The compiler does
// not check these against the C++ names, so a rename has to consider both.
void RegisterBiography() {
    engine::ComponentTypes::RegisterOnce<GeneralBiographyView>("GeneralBiographyView");
    engine::ComponentTypes::RegisterOnce<GeneralBiographyItem>("GeneralBiographyItem");
    engine::ComponentTypes::RegisterOnce<GeneralBiographyOpertaionItem>(
        "GeneralBiographyOpertaionItem");
    QXTriggerDelegate::Register<GeneralBiographyView>("OnBack", &GeneralBiographyView::OnBack);
    QXTriggerDelegate::Register<GeneralBiographyItem>("OnFunction",
                                                      &GeneralBiographyItem::OnFunction);
    QXTriggerDelegate::Register<GeneralBiographyOpertaionItem>(
        "OnFunction", &GeneralBiographyOpertaionItem::OnFunction);
}

}  // namespace qx::features::generals
