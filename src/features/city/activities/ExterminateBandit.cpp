/*
 * Runs the bandit marker's countdown, fills the bandit rows and turns presses on them into server
 * requests. An answer enters through ExterminateBanditView::_OnInit, which first stores the shared
 * award state and dungeon id, then rebuilds or updates the rows by answer type. A press travels
 * back from the row's OnFunction through its OnOpertaion callback to the view, which adds the
 * stored dungeon id and sends the request. Until an answer has brought a dungeon id, the row
 * operations do nothing. RegisterBandits ties the classes and their trigger methods to the names
 * they are found by.
 */
#include "features/city/activities/ExterminateBandit.h"

#include "battle/presentation/results/FightResultView.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/embattle/EmbattleMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
// One name registers, starts, queries and cancels the tick, so all four uses have to share this
// constant.
constexpr const char* kTick = "TickTime";
}  // namespace

// ---- the marker

void ExterminateBanditBuilding::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The callback holds a Ref and tests it before each use instead of relying on a bare this.
    engine::Ref<ExterminateBanditBuilding> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TickTime();
    });
}

// Zero or a negative time is ignored and leaves a running countdown as it was. Otherwise the first
// tick runs at once: with 3 the marker shows 3 immediately, then 2, 1 and 0 at one-second steps,
// and hides on the 0. Cancelling first keeps a second call from stacking two repeats, which would
// count twice as fast.
void ExterminateBanditBuilding::SetTickTime(int32_t time) {
    if (time <= 0) return;
    _time = time;
    CancelInvoke(kTick);
    TickTime();
    // An inactive marker gets its text from the tick above but starts no repeat.
    if (IsInvoking(kTick) || !gameObject().activeSelf()) return;
    InvokeRepeating(kTick, 1.f, 1.f);
}

void ExterminateBanditBuilding::TickTime() {
    if (auto table = RefData()) Ext::SetText(*table, kTime, Utils::GetTimeHHMMSS(_time, true));
    if (_time < 1) {
        CancelInvoke(kTick);
        gameObject().SetActive(false);
        // Runs after the timer is cancelled and the marker hidden, so a listener that shows it
        // again with a new time is not undone. Calling a copy lets the listener replace
        // TickTimeInvoke while it runs.
        if (auto f = TickTimeInvoke) f();
        return;
    }
    --_time;
}

// Only 1 shows the icon; 0 and other values hide it. ShowAwardIcon follows the same rule.
void ExterminateBanditBuilding::ShowFightIcon(int8_t isFight) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kFight, isFight == 1);
}

void ExterminateBanditBuilding::ShowAwardIcon(int8_t isAward) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kAward, isAward == 1);
}

// ---- one bandit

void ExterminateBanditItem::Init(const Robber& robber) {
    // Stored before the checks, so a null robber also clears the row's record and OnFunction then
    // ignores presses, while the widgets keep their last contents.
    Resp = robber;
    auto table = RefData();
    if (!table || !robber) return;
    auto& t = *table;
    const auto& r = *robber;
    const std::string title = r.get_Title().value_or("");
    // Escaping makes markup characters in a name appear as plain text instead of styling the
    // label. The title gets the same treatment.
    Ext::SetText(t, kName, widgets::EscapeMarkup(r.get_Name().value_or("")));
    Ext::SetText(t, kPower, Utils::GetValString(r.get_Fighting(), 99999));
    Ext::SetText(t, kTitle, widgets::EscapeMarkup(title));
    Ext::SetVisiable(t, kTitleFrame, !title.empty());
    // State 2 greys the portrait and shows both defeat marks, and state 1 shows the fight mark.
    // Another value, such as 0, shows neither.
    const bool defeated = r.get_FightState() == 2;
    Ext::SetTexture(t, kPortrait, r.get_Icon(), QXLResType::TextureRoleHalfImage, nullptr, 50);
    Ext::SetTextureGray(t, kPortrait, defeated);
    Ext::SetVisiable(t, kDefeatedMark, defeated);
    Ext::SetVisiable(t, kDefeated, defeated);
    Ext::SetVisiable(t, kMayFight, r.get_FightState() == 1);
    // Award state 1 shows the box with the claimable mark and 2 shows it with the claimed mark;
    // other values hide all three.
    const int8_t award = r.get_AwardState();
    Ext::SetVisiable(t, kAwardBox, award == 1 || award == 2);
    Ext::SetVisiable(t, kClaimed, award == 2);
    Ext::SetVisiable(t, kClaimable, award == 1);
    // Init runs again on a living row after a claim, so the animation from the claimable state has
    // to be cleared when the award is no longer 1.
    if (award == 1)
        Ext::StartAnimation(t, kAwardAnim, false, true);
    else
        Ext::ClearAnimation(t, kAwardAnim);
    // FillGenerals dereferences the list without a test, so this check is its precondition. A
    // record without a list leaves the earlier slots standing.
    if (r.get_GeneralList()) FillGenerals();
}

// Rebuilds the row of slots from Resp. Generals with a positive instance id get full cards; only
// when there are none do the remaining entries appear, as plain icons.
void ExterminateBanditItem::FillGenerals() {
    auto table = RefData();
    if (!table) return;
    auto parent = table->GetEngineElementSceneObject(kSlots);
    auto slotTemplate = table->GetEngineElementSceneObject(kSlotTemplate);
    if (!parent || !slotTemplate) return;
    // The old slots must be gone at once, or the Reposition at the end could lay them out beside
    // the new ones. This comes after the template check, so a missing template does not empty the
    // row.
    for (auto& s : slots_)
        if (s) engine::DestroyImmediate(engine::Ref<engine::Object>(s.Get()));
    slots_.clear();
    std::vector<std::shared_ptr<msg::QX8_GeneralResponse>> real, all;
    for (const auto& g : *Resp->get_GeneralList()) {
        if (!g) continue;
        all.push_back(g);
        // With instance ids 0, 12, 0 and 15, real holds two generals: two cards are placed, three
        // slots stay empty and the entries with 0 are not drawn. With all four at 0, four icons
        // are drawn instead.
        if (g->get_General_instance_id() > 0) real.push_back(g);
    }
    const float scale = table->IsThat<float>(kCardScale)
                            ? static_cast<float>(table->GetElement<float>(kCardScale))
                            : 1.f;
    // Only a successful copy enters slots_, so its size is the number of places really made and
    // can serve as the limit in the loops below.
    auto slot = [&]() {
        auto s = SceneObjectExtension::InstantiateChild(parent, slotTemplate);
        if (s) slots_.push_back(s);
        return s;
    };
    // Five places: the generals first, then empty ones.
    if (!real.empty()) {
        for (const auto& g : real) {
            if (static_cast<int32_t>(slots_.size()) >= kSlotCount) break;
            auto s = slot();
            if (!s) continue;
            // The callback may run after this method has returned, so it captures the general's
            // shared pointer and the scale by value, not references to locals.
            Utils::LoadComponent<QXGeneralCard>(kCardTemplate,
                                                engine::Ref<engine::Transform>(&s->transform()),
                                                [g, scale](const engine::Ref<QXGeneralCard>& card) {
                                                    card->SetGeneral(g, false);
                                                    card->SetScale(scale);
                                                });
        }
    } else {
        for (const auto& g : all) {
            if (static_cast<int32_t>(slots_.size()) >= kSlotCount) break;
            auto s = slot();
            if (!s) continue;
            if (auto inner = s->GetComponent<QXRefData>())
                if (auto sprite = inner->GetEngineElement<widgets::Sprite>(1, true))
                    QXGeneralIconLoader::Load(sprite, g->get_Icon(), 2);
        }
    }
    // Without the break, a failed copy would leave the size unchanged and the loop would never
    // end.
    while (static_cast<int32_t>(slots_.size()) < kSlotCount)
        if (!slot()) break;
    Ext::Reposition(*table, kSlots, true);
}

// Fight and claim pass the bandit's user id, but replay passes the fight id, so the receiver must
// read the number according to the operation. The callback is copied first so that it can be
// replaced during its own call.
void ExterminateBanditItem::OnFunction(int32_t code) {
    if (!Resp || !OnOpertaion) return;
    auto op = OnOpertaion;
    switch (code) {
        case kFightCode:
            op(kOpFight, Resp->get_UserId());
            break;
        case kReplayCode:
            op(kOpReplay, Resp->get_Fight_id());
            break;
        case kClaimCode:
            op(kOpClaim, Resp->get_UserId());
            break;
        default:
            break;
    }
}

// ---- the bandit screen

void ExterminateBanditView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    // Must come before the switch: OpenResult copies _dungeonId, which this same answer may have
    // just set. Answers of an unlisted type still update the shared state here.
    Common(*r);
    switch (r->get_RespType()) {
        case kList:
            FullList(*r);
            break;
        case kFought:
            UpdateRows(*r);
            OpenResult(r);
            break;
        case kClaimed:
            UpdateRows(*r);
            break;
        default:
            break;
    }
}

void ExterminateBanditView::Common(const Record& r) {
    // A field the answer does not carry keeps its earlier value, so a short answer after a fight
    // does not wipe the awards or the dungeon. The state is stored even without a reference table,
    // since OnFunction depends on it.
    if (r.__isset.allAwardState) {
        _awardsState = r.get_AllAwardState();
        if (auto table = RefData()) {
            Ext::SetVisiable(*table, kAllClaimed, *_awardsState == 2);
            Ext::SetVisiable(*table, kAllClaimable, *_awardsState == 1);
            // Shown for each state but 2, so in state 1 it appears together with the claimable
            // mark.
            Ext::SetVisiable(*table, kAllOpen, *_awardsState != 2);
        }
    }
    if (r.__isset.dungeonId) _dungeonId = r.get_DungeonId();
    if (r.__isset.allAward) _awards = r.get_AllAward();
}

void ExterminateBanditView::FullList(const Record& r) {
    const auto& list = r.get_RobberInfoList();
    auto table = RefData();
    if (!list || !table) return;
    // Rows are hidden, not destroyed. The search below includes inactive children, so each place
    // gets its old row back and a new one is made only where none is found.
    for (auto& item : _items)
        if (item) item->gameObject().SetActive(false);
    _items.clear();
    auto rowTemplate = table->GetEngineElementSceneObject(kRowTemplate);
    engine::Ref<ExterminateBanditView> self(this);
    for (size_t i = 0; i < list->size(); ++i) {
        // Elements 5 and up are the award marks, the row template and the list animation, not
        // places: a fifth bandit would land under the award mark.
        if (static_cast<int32_t>(i) + 1 >= kAllClaimed) break;
        const auto& robber = (*list)[i];
        auto parent = table->GetEngineElementSceneObject(static_cast<int32_t>(i) + 1);
        // Places follow the index in the list, so a null entry leaves its own place empty instead
        // of moving the later bandits up.
        if (!parent || !robber) continue;
        auto row = parent->GetComponentInChildren<ExterminateBanditItem>(true);
        if (!row && rowTemplate)
            row =
                SceneObjectExtension::InstantiateChild<ExterminateBanditItem>(parent, rowTemplate);
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->OnOpertaion = [self](int32_t code, int64_t id) {
            if (self) self->OnOpertaion(code, id);
        };
        _items.push_back(row);
        row->Init(robber);
    }
    Ext::StartAnimation(*table, kListAnim, false, true);
}

// Refreshes the rows whose user id appears in the answer. Rows that are not named stay as they
// are, and a bandit without a row is skipped, since only FullList creates rows.
void ExterminateBanditView::UpdateRows(const Record& r) {
    const auto& list = r.get_RobberInfoList();
    if (!list) return;
    for (const auto& robber : *list) {
        if (!robber) continue;
        for (auto& item : _items)
            if (item && item->Resp && item->Resp->get_UserId() == robber->get_UserId())
                item->Init(robber);
    }
}

void ExterminateBanditView::OpenResult(const std::shared_ptr<Record>& r) {
    // The replay is of this fight, whatever answer the screen holds when the button is pressed.
    const int64_t fight = r->get_Fight_id();
    // Copied, like the fight id, so the replay button needs nothing from this view once the result
    // page has opened.
    const std::optional<int32_t> dungeon = _dungeonId;
    SceneMgr::Instance().LoadAsync(
        battle::presentation::results::FightResultView::SceneId,
        [r, fight, dungeon](SceneMgr::Viewer viewer) {
            // The cast gives null if loading failed or produced another kind of viewer, and then
            // nothing is filled in.
            auto* page =
                viewer ? dynamic_cast<battle::presentation::results::FightResultView*>(viewer.Get())
                       : nullptr;
            if (!page) return;
            page->OnClickButton = [fight, dungeon] {
                if (dungeon)
                    RequestFactory::SendQX8_AnnihilateRobberRequest(kReqReplay, *dungeon, 0, fight);
            };
            // The captured answer keeps this list alive while Init reads it through a plain
            // pointer; a missing list is passed as null.
            const auto& generals = r->get_GeneralList();
            page->Init(r->get_State(), r->get_UserId(), r->get_UserName().value_or(""),
                       generals ? generals.get() : nullptr);
        },
        false, false);
}

void ExterminateBanditView::OnFunction(int32_t code) {
    // Both values arrive with answers, so a press before then does nothing. States 0 and 3 preview
    // the awards, 1 claims them, and 2 or another value is ignored.
    if (code != kAwardCode || !_awards || !_awardsState) return;
    switch (*_awardsState) {
        case 0:
        case 3:
            AwardReview::Review(*_awards, std::string());
            break;
        case 1:
            if (_dungeonId)
                RequestFactory::SendQX8_AnnihilateRobberRequest(kReqClaimAll, *_dungeonId, 0, 0);
            break;
        default:
            break;
    }
}

void ExterminateBanditView::OnOpertaion(int32_t code, int64_t id) {
    if (!_dungeonId) return;
    const int32_t dungeon = *_dungeonId;
    switch (code) {
        case ExterminateBanditItem::kOpFight: {
            // If no opener service is registered, the press ends with a warning and no request is
            // sent.
            auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
            if (!opener) {
                XLogger::LogWarning("ExterminateBanditView: no formation panel to fight with");
                return;
            }
            FormationPanelSetup setup;
            setup.embattleType = static_cast<int32_t>(EmbattleType::FamousGeneralFight);
            const auto user = static_cast<int32_t>(id);
            // Opening the panel sends nothing by itself; the fight request goes out when this
            // callback is run. It captures the two numbers by value, so it does not depend on the
            // view still existing.
            setup.onSend = [dungeon, user] {
                RequestFactory::SendQX8_AnnihilateRobberRequest(kReqFight, dungeon, user, 0);
            };
            opener->Open(std::move(setup));
            break;
        }
        case ExterminateBanditItem::kOpReplay:
            RequestFactory::SendQX8_AnnihilateRobberRequest(kReqReplay, dungeon, 0, id);
            break;
        case ExterminateBanditItem::kOpClaim:
            RequestFactory::SendQX8_AnnihilateRobberRequest(kReqClaim, dungeon,
                                                            static_cast<int32_t>(id), 0);
            break;
        default:
            break;
    }
}

// The names are plain strings, so renaming a class or method does not change them and the compiler
// reports no mismatch.
void RegisterBandits() {
    engine::ComponentTypes::RegisterOnce<ExterminateBanditBuilding>("ExterminateBanditBuilding");
    engine::ComponentTypes::RegisterOnce<ExterminateBanditItem>("ExterminateBanditItem");
    engine::ComponentTypes::RegisterOnce<ExterminateBanditView>("ExterminateBanditView");
    QXTriggerDelegate::Register<ExterminateBanditItem>("OnFunction",
                                                       &ExterminateBanditItem::OnFunction);
    QXTriggerDelegate::Register<ExterminateBanditView>("OnFunction",
                                                       &ExterminateBanditView::OnFunction);
    QXTriggerDelegate::Register<ExterminateBanditView>("OnClose", &ExterminateBanditView::OnClose);
}

}  // namespace qx::features::city
