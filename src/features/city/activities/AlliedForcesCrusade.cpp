/*
 * Drives a shared battle screen from server replies and, between them, from a local simulation.
 * _OnInit sorts the replies by type: the first full one builds award items and rank rows, later
 * ones update them, and others change award states, show awards or start a march. The rows and the
 * screen work on the same shared records, so a kill count advanced by a row is what the sorting,
 * the bars and the totals then read. Update runs the rows, the current target point and the stage
 * bars every frame, and ticks countdowns and ranks at a slower interval. The player's own row
 * passes its changes to the header through callbacks, and button presses go out as requests whose
 * replies come back to _OnInit.
 */
#include "features/city/activities/AlliedForcesCrusade.h"

#include <algorithm>
#include <cmath>

#include "app/QXUserInfo.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Sprite.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
namespace msg = com::tolvo::messages;
// Ties the callback registered in _OnAwake to the InvokeRepeating call in FirstData; both must use
// the same name.
constexpr const char* kRepeat = "RepeatRequest";
// Serves as first delay and as interval, so the first refresh goes out a minute after the first
// data and not at once.
constexpr float kRepeatSeconds = 60.f;

// "RRGGBB" or "RRGGBBAA"; anything else is white.
engine::Color HexColour(std::string_view hex) {
    // Gives 0 to 15, or -1 for a character that is no hex digit; one such character turns the
    // whole colour white.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() != 6 && hex.size() != 8) return engine::Color::white();
    // Alpha starts at 1 and is overwritten only by an eight-digit string. "373737" runs the loop
    // three times: 3 * 16 + 7 = 55, and 55 / 255 is about 0.216 for red, green and blue.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return engine::Color::white();
        v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    return {v[0], v[1], v[2], v[3]};
}

bool IsPlayer(int32_t userId) { return userId == QXUserInfo::GameUserId(); }

// Lets callers loop without a null check. The result refers either to the caller's own list or to
// one static empty vector per element type, so it must not be used after the record holding the
// list is gone.
template <typename T>
const std::vector<std::shared_ptr<T>>& OrEmpty(
    const std::shared_ptr<std::vector<std::shared_ptr<T>>>& list) {
    static const std::vector<std::shared_ptr<T>> empty;
    return list ? *list : empty;
}
}  // namespace

// ---- a fortified point

void FortifiedPointItem::SetState(PointState state) {
    // The state is stored before the table check, so that Update, which compares CurrentState,
    // sees the change even when there is nothing to draw on.
    CurrentState = state;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kStanding, state != PointState::Destroy);
    Ext::SetVisiable(*table, kDestroyed, state == PointState::Destroy);
    Ext::SetVisiable(*table, kFire, state == PointState::Fighting);
    // A destroyed point loses its arrow here, but no state brings the arrow up; that is left to
    // ShowArrow, called from SetFightingItem.
    if (state == PointState::Destroy) Ext::SetVisiable(*table, kArrow, false);
}

void FortifiedPointItem::ShowArrow(bool show) {
    if (auto table = RefData()) Ext::SetVisiable(*table, kArrow, show);
}

// Has the same effect as SetState with Destroy. Update calls it every frame on the points once the
// total has reached the last threshold, so it must stay harmless when repeated.
void FortifiedPointItem::EndFight() {
    CurrentState = PointState::Destroy;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kStanding, false);
    Ext::SetVisiable(*table, kDestroyed, true);
    Ext::SetVisiable(*table, kFire, false);
    Ext::SetVisiable(*table, kArrow, false);
}

// ---- a stage award

void AlliedForcesCrusadeAwardItem::Init(const Stage& stage) {
    Resp = stage;
    auto table = RefData();
    if (!table || !stage) return;
    Ext::SetSpriteName(*table, kIcon, stage->get_Icon());
    Ext::SetText(*table, kThreshold, Utils::GetValString(stage->get_ProgressNum(), 99999));
    SetAwardState(stage->get_State());
}

// Writes the state into the shared stage record too, because OnFunction later decides from that
// record what a press does. State 1 shows the claimed mark, state 2 plays the claimable animation,
// and any other value shows neither.
void AlliedForcesCrusadeAwardItem::SetAwardState(int8_t state) {
    if (Resp) Resp->set_State(state);
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kClaimed, state == 1);
    if (state == 2)
        Ext::StartAnimation(*table, kClaimableAnim, false, true);
    else
        Ext::ClearAnimation(*table, kClaimableAnim);
}

// A press on a stage in state 2 asks the server for the award and changes nothing locally; the new
// state arrives with reply type 2. In other states it opens a preview of the awards. Without an
// award list the press does nothing, whatever the state.
void AlliedForcesCrusadeAwardItem::OnFunction(int32_t) {
    if (!Resp || !Resp->get_AwardList()) return;
    if (Resp->get_State() == 2) {
        RequestFactory::SendQX8_HunsRequest(AlliedForcesCrusadeView::kReqClaim, Resp->get_Id());
        return;
    }
    AwardReview::Review(*Resp->get_AwardList(), std::string());
}

// ---- a rank tag

void AlliedForcesCrusadeRankTagItem::Init(int32_t number) {
    // Numbers up to 3 show a medal sprite and larger ones show text: 3 looks up the medal for key
    // 3, while 4 hides the medal and writes "4".
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kMedal, number < 4);
    Ext::SetVisiable(*table, kNumber, number > 3);
    if (number < 4)
        Ext::SetSpriteName(*table, kMedal,
                           ConstDict::Instance().GetI32DictValue(kMedalDict, number, 0));
    else
        Ext::SetText(*table, kNumber, std::to_string(number));
}

// ---- a rank row

void AlliedForcesCrusadeRankItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // Starts the bar empty, so that MoveBar lets it grow from zero and not from whatever value the
    // template holds.
    if (auto table = RefData()) Ext::SetSliderValue(*table, kBar, 0);
}

bool AlliedForcesCrusadeRankItem::IsMine() const { return Resp && IsPlayer(Resp->get_User_id()); }

// Also used to refresh an existing row with a new record. For a running fight it changes the
// shared record: with Num 100 and KillNum 7 the row shows 100 while the record already holds 107.
// Code that reads the record afterwards gets the advanced number.
void AlliedForcesCrusadeRankItem::Init(const Ranking& record) {
    Resp = record;
    if (!record) return;
    // While fighting, the record runs one second ahead of the number shown.
    if (record->get_Countdown() > 0) {
        _currentNum = static_cast<float>(record->get_Num());
        record->set_Num(record->get_Num() + record->get_KillNum());
    } else {
        _currentNum = static_cast<float>(record->get_Num());
    }
    SetRank(record->get_Rank());
    auto table = RefData();
    if (!table) return;
    // The name is text chosen by a player, so it is escaped; otherwise markup inside it could be
    // taken for formatting by the label.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(record->get_Name().value_or("")));
    Ext::SetColor(*table, kName, IsMine() ? engine::Color(0, 1, 0) : engine::Color::white());
    Ext::SetText(*table, kKills, std::to_string(static_cast<int64_t>(_currentNum)));
}

void AlliedForcesCrusadeRankItem::SetSoliderColor(engine::Color color) {
    auto table = RefData();
    if (!table) return;
    if (auto slider = table->GetEngineElement<widgets::Slider>(kBar, true))
        if (auto fg = slider->foreground) fg->set_color(color);
}

// Turning _alignScale on lets a row whose fight is over move its bar again. SetMaxVal calls this
// each frame for the rows in view, so they keep following a changing maximum.
void AlliedForcesCrusadeRankItem::SetScale(int64_t scale) {
    _scaleNum = scale;
    _alignScale = true;
}

// Keeps the record's rank in step with the order worked out by Update. The callback is set just
// for the player's own row, where it updates the header.
void AlliedForcesCrusadeRankItem::SetRank(int32_t rank) {
    if (Resp) Resp->set_Rank(rank);
    if (auto f = OnRank) f(rank);
}

float AlliedForcesCrusadeRankItem::BarValue() {
    auto table = RefData();
    return table ? Ext::GetSliderValue(*table, kBar) : 0.f;
}

// Called once per sort interval from Update. With countdown 3, Num 100 and KillNum 7, Init makes
// it 107, the ticks to 2 and 1 make it 114 and 121, and the tick to 0 adds nothing: three steps of
// 7 in all. The countdown goes on below zero, so callbacks must accept negative values.
void AlliedForcesCrusadeRankItem::TickTime() {
    if (!Resp) return;
    Resp->set_Countdown(Resp->get_Countdown() - 1);
    if (Resp->get_Countdown() > 0) {
        Resp->set_Num(Resp->get_Num() + Resp->get_KillNum());
    } else if (Resp->get_Countdown() == 0) {
        // At zero the eased number may still lag behind, and CalculateData stops updating the text
        // from here on, so the exact final count is written once.
        _currentNum = static_cast<float>(Resp->get_Num());
        if (auto table = RefData()) Ext::SetText(*table, kKills, std::to_string(Resp->get_Num()));
        if (auto f = OnKillNum) f(Resp->get_Num());
    }
    if (auto f = OnTime) f(Resp->get_Countdown(), Resp->get_FightNum());
}

// Moves the bar a part of the way to its share of the scale. With deltaTime 0.02 the part is 0.1,
// so a bar at 0 with 50 kills on a scale of 100 goes to 0.05. From 0.2 seconds a frame upward the
// part is 1 and the bar lands on the target at once.
void AlliedForcesCrusadeRankItem::MoveBar(float deltaTime, bool* settled) {
    auto table = RefData();
    if (!table || !Resp) return;
    const float t = std::clamp(5.f * deltaTime, 0.f, 1.f);
    const float v = Ext::GetSliderValue(*table, kBar);
    // No scale yet (nobody in view has kills): an empty bar, never a division by zero.
    const float target = Ext::Ratio(Resp->get_Num(), _scaleNum, 0.f);
    const float step = (target - v) * t;
    // The bar is kept at 0.001 or above, so after the first move it is never quite zero.
    Ext::SetSliderValue(*table, kBar, std::max(0.001f, v + step));
    // Settled means that the step became too small to see or the bar was already full. The flag
    // stays untouched when the method returns early, which is why the caller sets it to false
    // first.
    if (settled) *settled = std::fabs(step) < 1e-4f || v >= 1.f;
}

// Runs every frame. A fighting row eases both bar and number toward the record, while a finished
// row touches just the bar, and that only until it settles.
void AlliedForcesCrusadeRankItem::CalculateData(float deltaTime) {
    if (!Resp) return;
    if (Resp->get_Countdown() > 0) {
        MoveBar(deltaTime, nullptr);
        _currentNum = static_cast<float>(Resp->get_Num());
        // Zero stands for "nothing shown yet" and jumps straight to the real count. After that the
        // number eases: 100 shown, 107 in the record and deltaTime 0.02 give 100.14, which is cut
        // to 100 for the label.
        if (_showCurrentNum == 0)
            _showCurrentNum = _currentNum;
        else
            _showCurrentNum += (_currentNum - _showCurrentNum) * std::clamp(deltaTime, 0.f, 1.f);
        const auto shown = static_cast<int32_t>(_showCurrentNum);
        if (auto table = RefData()) Ext::SetText(*table, kKills, std::to_string(shown));
        // Sends the eased number and not the record's, so the header's kill count runs in step
        // with the row.
        if (auto f = OnKillNum) f(shown);
    } else if (_alignScale) {
        bool settled = false;
        MoveBar(deltaTime, &settled);
        if (settled) _alignScale = false;
    }
}

// ---- the general panel

void AlliedForcesCrusadeGeneralPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    // Must be cleared on each enable, or a panel shown again after a send would ignore the send
    // button.
    closing_ = false;
    auto table = RefData();
    if (!table) return;
    Ext::StartAnimation(*table, kOpen, false, true);
    // Cards from an earlier opening are destroyed before new ones are requested, so that reopening
    // doesn't list the generals twice.
    for (auto& c : cards_)
        if (c) engine::Destroy(engine::Ref<engine::Object>(c.Get()));
    cards_.clear();
    totalPower = 0;
    auto list = table->GetEngineElementSceneObject(kList);
    for (const auto& g : GeneralMgr::Instance().GetGenerals()) {
        if (!g) continue;
        // The power is added before the check for the list holder, so the sum covers all the
        // generals even if no cards can be made.
        totalPower += g->get_General_fighting_capacity_long();
        if (!list) continue;
        // The callback holds a reference to the panel and tests it, since the panel may be gone
        // when a card is ready. The list is laid out again after each card because they are
        // delivered one by one.
        Utils::LoadComponent<QXGeneralCard>(
            kCardTemplate, engine::Ref<engine::Transform>(&list->transform()),
            [g, self = engine::Ref<AlliedForcesCrusadeGeneralPanel>(this)](
                const engine::Ref<QXGeneralCard>& card) {
                card->SetGeneral(g, false);
                if (self) {
                    self->cards_.emplace_back(&card->gameObject());
                    if (auto t = self->RefData()) Ext::Reposition(*t, kList, true);
                }
            });
    }
    Ext::SetText(*table, kPower, Utils::GetValString(totalPower, 99999));
}

// The closing_ flag makes a second press during the close animation do nothing, so one opening
// sends one request.
void AlliedForcesCrusadeGeneralPanel::OnFunction(int32_t code) {
    if (code != AlliedForcesCrusadeView::kSendCode || closing_) return;
    closing_ = true;
    RequestFactory::SendQX8_HunsRequest(AlliedForcesCrusadeView::kReqSend, 0);
    auto table = RefData();
    engine::Ref<AlliedForcesCrusadeGeneralPanel> self(this);
    // Shared by both ways of closing: it runs at the end of the animation, or directly if there is
    // no animation or it can't be started. Without the second way the panel would stay open with
    // its button dead.
    auto gone = [self] {
        if (self) engine::Destroy(engine::Ref<engine::Object>(&self->gameObject()));
    };
    auto anim = table ? table->GetEngineElement<nTweenGroup>(kClose, true) : nullptr;
    if (!anim || !nTweenGroup::StartAnimation(anim, false, true, gone)) gone();
}

// ---- the screen

void AlliedForcesCrusadeView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    engine::Ref<AlliedForcesCrusadeView> self(this);
    // Registered before the table check, so the name is known by the time FirstData starts the
    // repetition. The reference is tested on each run because the screen may have been destroyed.
    RegisterInvokable(kRepeat, [self] {
        if (self) RequestFactory::SendQX8_HunsRequest(kReqRefresh, 0);
    });
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    // Each setting is read only if the table holds a value of the expected type; otherwise the
    // member keeps its default.
    if (t.IsThat<int32_t>(kAwardCount)) _awardNodeCount = t.GetElement<int32_t>(kAwardCount);
    if (t.IsThat<int32_t>(kFirstBar)) _stageIndex = t.GetElement<int32_t>(kFirstBar);
    if (t.IsThat<float>(kMinRate)) _minRate = t.GetElement<float>(kMinRate);
    if (t.IsThat<float>(kMaxRate)) _maxRate = t.GetElement<float>(kMaxRate);
    if (auto holder = t.GetEngineElementSceneObject(kBubbles)) {
        _feedbackContrl = holder->GetComponent<FeedbackInformationContrl>();
        if (!_feedbackContrl) _feedbackContrl = holder->AddComponent<FeedbackInformationContrl>();
    }
    if (auto grid = t.GetEngineElement<widgets::Grid>(kRows, true)) {
        grid->sorting = widgets::LayoutSorting::Custom;
        // Puts the row with more kills first and counts a child without a rank item as 0. The
        // comparison is strict, so two equal rows don't each claim to precede the other.
        grid->onCustomSort = [](const engine::Transform& a, const engine::Transform& b) {
            auto ra = a.gameObject().GetComponent<AlliedForcesCrusadeRankItem>();
            auto rb = b.gameObject().GetComponent<AlliedForcesCrusadeRankItem>();
            return (ra ? ra->KillTotalNum() : 0) > (rb ? rb->KillTotalNum() : 0);
        };
    }
    // FillMineDataState overwrites this colour with grey while sending isn't possible, so the
    // original has to be remembered before the first reply.
    if (auto label = t.GetEngineElement<widgets::Label>(kStateLabel, true))
        _effectColor = label->effectColor;
    // Looks through 29 consecutive ids and keeps those that have a point. The id minus
    // FORTIFIEDPOINTINDEX is the zero-based stage that Point and SetPoint take.
    for (int32_t id = FORTIFIEDPOINTINDEX; id < FORTIFIEDPOINTINDEX + 29; ++id)
        if (auto go = t.GetEngineElementSceneObject(id))
            if (auto point = go->GetComponent<FortifiedPointItem>()) _fortifiedPoints[id] = point;
}

engine::Ref<FortifiedPointItem> AlliedForcesCrusadeView::Point(int32_t stage) const {
    auto it = _fortifiedPoints.find(FORTIFIEDPOINTINDEX + stage);
    return it == _fortifiedPoints.end() ? engine::Ref<FortifiedPointItem>() : it->second;
}

void AlliedForcesCrusadeView::SetPoint(int32_t stage, PointState state) {
    if (auto p = Point(stage)) p->SetState(state);
}

// isInit becomes true only at the end of a completed FirstData, so if that returns early for lack
// of a table, the next type 0 reply tries the full build again.
void AlliedForcesCrusadeView::_OnInit() {
    const auto& r = QXThriftData();
    if (!r) return;
    switch (r->get_RespType()) {
        case 0:
            if (!isInit)
                FirstData(*r);
            else
                DataOvveride(*r);
            break;
        case 1:
            March();
            break;
        case 2:
        case 6: {
            // Replies to single and to collective claims list the changed stages; they are matched
            // to the items by id, so their order and number don't matter.
            for (const auto& stage : OrEmpty(r->get_HunsProgressAwardList())) {
                if (!stage) continue;
                for (auto& item : crusadeAwardItems)
                    if (item && item->Resp && item->Resp->get_Id() == stage->get_Id())
                        item->SetAwardState(stage->get_State());
            }
            // After claiming everything there is nothing left for the button to do. A single claim
            // leaves it as it is, since other stages may still be open.
            if (r->get_RespType() == 6)
                if (auto table = RefData())
                    Ext::SetButtonState(*table, kOneKey, QXUITriggerState::ShowButDisable);
            break;
        }
        case 5: {
            const auto& awards = r->get_AwardList();
            if (!awards) break;
            auto& dict = ConstDict::Instance();
            // Uses the rank stored when the request was sent, because _mineRank may have changed
            // by the time the reply arrives.
            AwardReview::Review(*awards, std::to_string(tempRank) + dict.Get(kRankAwardText1) +
                                             " " + dict.Get(kRankAwardText2));
            break;
        }
        default:
            break;
    }
}

// Finds the player's record when its rank is negative, or also 0 if zeroToo is set, and removes it
// from the reply's own list so that no row is made for it. A record with rank 5 stays in the list
// and becomes a normal row.
AlliedForcesCrusadeView::Ranking AlliedForcesCrusadeView::TakeMine(const Record& r, bool zeroToo) {
    const auto& list = r.get_HunsRankingList();
    if (!list) return nullptr;
    for (auto it = list->begin(); it != list->end(); ++it) {
        const auto& rec = *it;
        if (!rec || !IsPlayer(rec->get_User_id())) continue;
        if (rec->get_Rank() < 0 || (zeroToo && rec->get_Rank() == 0)) {
            // The pointer is copied before the erase because rec refers to the very slot being
            // removed. The erase also ends the use of the iterator, hence the immediate return.
            auto mine = rec;
            list->erase(it);
            return mine;
        }
    }
    return nullptr;
}

void AlliedForcesCrusadeView::SetOneKeyButton(bool any) {
    if (auto table = RefData())
        Ext::SetButtonState(*table, kOneKey,
                            any ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void AlliedForcesCrusadeView::FirstData(const Record& r) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const auto& stages = OrEmpty(r.get_HunsProgressAwardList());
    auto awardTemplate = t.GetEngineElementSceneObject(kAwardTemplate);
    bool claimable = false;
    // k is both the id of the parent node and the one-based stage number, and _awardNodeCount is
    // an exclusive limit: a count of 6 with eight stages fills nodes 1 to 5.
    for (int32_t k = 1; k < _awardNodeCount && k <= static_cast<int32_t>(stages.size()); ++k) {
        const auto& stage = stages[static_cast<size_t>(k - 1)];
        auto parent = t.GetEngineElementSceneObject(k);
        if (!parent || !awardTemplate || !stage) continue;
        auto item = SceneObjectExtension::InstantiateChild<AlliedForcesCrusadeAwardItem>(
            parent, awardTemplate);
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->Index = k - 1;
        item->Init(stage);
        crusadeAwardItems.push_back(item);
        // State 1 or higher means the stage's threshold has been reached, so its point is shown as
        // destroyed; the others wait until Update picks the one being fought over.
        SetPoint(k - 1, stage->get_State() >= 1 ? PointState::Destroy : PointState::Stoping);
        claimable = claimable || stage->get_State() == 2;
    }
    SetOneKeyButton(claimable);

    // The player's own record outside the list (rank 0 or less): his time, his sendings, and
    // the send button by the sendings alone.
    if (auto mine = TakeMine(r, true)) {
        Ext::SetText(t, kTime, Utils::GetTimeHHMMSS(mine->get_Countdown(), true, 1, true));
        Ext::SetText(
            t, kSendings,
            ConstDict::Instance().Get(kSendingsText) + std::to_string(mine->get_FightNum()));
        sendDisabled_ = mine->get_FightNum() < 1;
        Ext::SetButtonState(
            t, kSend, sendDisabled_ ? QXUITriggerState::GrayButEnable : QXUITriggerState::Normal);
    }
    // This is a copy of the list, so sorting leaves the reply's order alone, while the records
    // inside are still shared. The player's record must have been taken out before this. Records
    // of equal rank keep the server's order.
    auto sorted = OrEmpty(r.get_HunsRankingList());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ranking& a, const Ranking& b) {
        return (a ? a->get_Rank() : 0) < (b ? b->get_Rank() : 0);
    });
    for (const auto& rec : sorted)
        if (rec) NewRow(rec);
    FillItemColor();
    Reposition();

    Ext::SetText(t, kSumPower, Utils::GetValString(r.get_HunsSumFightingPower(), 99999));
    // The flag keeps a second repetition from being started, which would double the refresh
    // requests.
    if (!repeating_) {
        repeating_ = true;
        InvokeRepeating(kRepeat, kRepeatSeconds, kRepeatSeconds);
    }
    // Summed after the rows are built, so it includes the step by which Init moves fighting
    // records ahead. From then on Update replaces the total each frame with the sum over the rows.
    totalKillNum = 0;
    for (const auto& rec : sorted)
        if (rec) totalKillNum += rec->get_Num();
    Ext::SetText(t, kTotalKills, Utils::GetValString(totalKillNum, 99999));
    isInit = true;
}

// Returns an empty reference if the table, grid or template is missing. The row joins rankItems
// for good, and DataOvveride later finds it there by user id.
engine::Ref<AlliedForcesCrusadeRankItem> AlliedForcesCrusadeView::NewRow(const Ranking& record) {
    auto table = RefData();
    if (!table) return {};
    auto grid = table->GetEngineElementSceneObject(kRows);
    auto tmpl = table->GetEngineElementSceneObject(kRowTemplate);
    if (!grid || !tmpl) return {};
    auto row = SceneObjectExtension::InstantiateChild<AlliedForcesCrusadeRankItem>(grid, tmpl);
    if (!row) return {};
    row->gameObject().SetActive(true);
    rankItems.push_back(row);
    InitRankItem(row, record);
    return row;
}

void AlliedForcesCrusadeView::DataOvveride(const Record& r) {
    // Called just for its removal: a negative-rank record of the player is dropped from the list,
    // while one with rank 0 stays and is treated as a row.
    TakeMine(r, false);
    const auto& stageList = r.get_HunsProgressAwardList();
    bool claimable = false;
    for (const auto& stage : OrEmpty(stageList)) {
        if (!stage) continue;
        claimable = claimable || stage->get_State() == 2;
        for (auto& item : crusadeAwardItems) {
            if (!item || !item->Resp || item->Resp->get_Id() != stage->get_Id()) continue;
            item->Init(stage);
            SetPoint(item->Index,
                     stage->get_State() >= 1 ? PointState::Destroy : PointState::Stoping);
        }
    }
    const auto& rankings = r.get_HunsRankingList();
    if (!rankings) {
        // A reply without a ranking list hides the rows but keeps them, so a later reply can show
        // them again with their tags and callbacks.
        for (auto& row : rankItems)
            if (row) row->gameObject().SetActive(false);
    } else {
        for (const auto& rec : *rankings) {
            if (!rec) continue;
            // Rows are matched by user id. Because a new row is added to rankItems at once, a
            // second record with the same id in one list updates that row and doesn't create
            // another.
            auto it = std::find_if(rankItems.begin(), rankItems.end(), [&](const auto& row) {
                return row && row->Resp && row->Resp->get_User_id() == rec->get_User_id();
            });
            if (it != rankItems.end()) {
                (*it)->gameObject().SetActive(true);
                (*it)->Init(rec);
            } else {
                NewRow(rec);
            }
        }
        FillItemColor();
    }
    Reposition();
    // A reply that carries no stage list says nothing about claims, so the button keeps its state.
    if (stageList) SetOneKeyButton(claimable);
}

// Sets up a new row together with a rank tag. The tags sit in a container of their own and are
// numbered by creation, so tag 3 still marks the third place when the rows change order.
void AlliedForcesCrusadeView::InitRankItem(const engine::Ref<AlliedForcesCrusadeRankItem>& row,
                                           const Ranking& record) {
    row->Init(record);
    if (auto table = RefData()) {
        auto tags = table->GetEngineElementSceneObject(kTags);
        auto tmpl = table->GetEngineElementSceneObject(kTagTemplate);
        if (tags && tmpl)
            if (auto tag = SceneObjectExtension::InstantiateChild<AlliedForcesCrusadeRankTagItem>(
                    tags, tmpl)) {
                tag->gameObject().SetActive(true);
                tag->Init(_rankCount);
            }
    }
    ++_rankCount;
    if (!row->IsMine()) return;
    FillMineData(record);
    engine::Ref<AlliedForcesCrusadeView> self(this);
    // The callbacks are set once, on the player's own row. They hold the screen by a tested
    // reference, and other rows leave them empty, so only this player's changes reach the header.
    if (!row->OnTime)
        row->OnTime = [self](int32_t cd, int32_t n) {
            if (self) self->FillMineDataState(cd, n);
        };
    if (!row->OnRank)
        row->OnRank = [self](int32_t rank) {
            if (self) self->FillMineDataRank(rank);
        };
    if (!row->OnKillNum)
        row->OnKillNum = [self](int32_t kills) {
            if (self) self->FillMineDataKillNumber(kills);
        };
    if (auto table = RefData()) Ext::SetVisiable(*table, kMine, true);
}

void AlliedForcesCrusadeView::FillMineData(const Ranking& record) {
    if (!record) return;
    FillMineDataRank(record->get_Rank());
    if (auto table = RefData())
        Ext::SetText(*table, kMyName, widgets::EscapeMarkup(record->get_Name().value_or("")));
    FillMineDataKillNumber(record->get_Num());
    FillMineDataState(record->get_Countdown(), record->get_FightNum());
}

// Works out the arrows by comparing with the rank now in the label: 7 shown and 4 arriving means a
// rise, as smaller is better. Called again with the same rank, it hides both arrows.
void AlliedForcesCrusadeView::FillMineDataRank(int32_t rank) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    const std::string shown = Ext::GetText(t, kMyRank);
    bool rose = false, fell = false;
    char* end = nullptr;
    const long old = std::strtol(shown.c_str(), &end, 10);
    // The whole text must parse as a number, so a label that is empty or still holds other text
    // gives no arrow on the first fill.
    if (!shown.empty() && end && *end == '\0' && old != rank) {
        fell = old < rank;
        rose = old > rank;
    }
    Ext::SetVisiable(t, kRankDown, fell);
    Ext::SetVisiable(t, kRankUp, rose);
    if (fell) Ext::StartAnimation(t, kRankDown, false, true);
    if (rose) Ext::StartAnimation(t, kRankUp, false, true);
    Ext::SetText(t, kMyRank, std::to_string(rank));
    auto& dict = ConstDict::Instance();
    Ext::SetSpriteName(t, kMyMedal, dict.GetI32DictValue(kMedalDict, rank, 0));
    int32_t sprite = dict.GetI32DictValue(kRankDict, rank, 0);
    if (sprite == 0) {
        // Ranks without an entry take the sprite of the highest key: with keys 1, 2, 3 and 10,
        // rank 57 uses the one for 10. The key is searched once and then kept.
        if (!lastKey)
            if (auto d = dict.GetI32Dict(kRankDict))
                for (const auto& [key, value] : *d)
                    if (!lastKey || key > *lastKey) lastKey = key;
        if (lastKey) sprite = dict.GetI32DictValue(kRankDict, *lastKey, 0);
    }
    Ext::SetSpriteName(t, kMyRankSprite, sprite);
    // OnFunction sends this value when the player asks for the rank award.
    _mineRank = rank;
}

void AlliedForcesCrusadeView::FillMineDataKillNumber(int32_t kills) {
    if (auto table = RefData()) Ext::SetText(*table, kMyKills, std::to_string(kills));
}

// Sending needs a finished countdown and at least one sending left: countdown 0 with 2 left is
// ready, while countdown 5 with 2 left, or 0 with none, is not.
void AlliedForcesCrusadeView::FillMineDataState(int32_t countdown, int32_t fightNum) {
    auto table = RefData();
    if (!table) return;
    auto& t = *table;
    Ext::SetVisiable(t, kMyFighting, countdown > 0);
    // Countdowns go on below zero after a fight, so a negative value leaves the last written time
    // in place.
    if (countdown >= 0) Ext::SetText(t, kTime, Utils::GetTimeHHMMSS(countdown, true, 1, true));
    Ext::SetText(t, kSendings, ConstDict::Instance().Get(kSendingsText) + std::to_string(fightNum));
    sendDisabled_ = !(countdown < 1 && fightNum > 0);
    // Grey but live, so that a press on the grey button reaches the busy hint.
    Ext::SetButtonState(t, kSend,
                        sendDisabled_ ? QXUITriggerState::GrayButEnable : QXUITriggerState::Normal);
    const bool ready = fightNum >= 1 && countdown <= 0;
    Ext::ApplyGradientColor(t, kStateLabel, ready, engine::Color::white());
    if (auto label = t.GetEngineElement<widgets::Label>(kStateLabel, true)) {
        label->effectColor = ready ? _effectColor : HexColour("373737");
        label->set_color(ready ? engine::Color::white() : HexColour("676767"));
    }
    for (int32_t id : {302, 303, 304}) Ext::SetSpriteGray(t, id, !ready);
    if (countdown == 0 && fightNum >= 1)
        Ext::StartAnimation(t, kReadyAnim, false, true);
    else
        Ext::StopAnimation(t, kReadyAnim);
}

// Colours go round by position in rankItems: with four colours, row index 5 gets colour 1. That
// position is the order of creation and not the rank, so a player's bar keeps its colour as the
// ranking changes.
void AlliedForcesCrusadeView::FillItemColor() {
    auto colours = ConstDict::Instance().GetStringList(kColours);
    if (!colours || colours->empty()) return;
    for (size_t i = 0; i < rankItems.size(); ++i)
        if (rankItems[i]) rankItems[i]->SetSoliderColor(HexColour((*colours)[i % colours->size()]));
}

// Rows and tags are separate layouts that must line up side by side, so they are always laid out
// together.
void AlliedForcesCrusadeView::Reposition() {
    auto table = RefData();
    if (!table) return;
    Ext::Reposition(*table, kRows, true);
    Ext::Reposition(*table, kTags, true);
}

// The old arrow goes before the new one appears, so that passing the same point twice leaves it
// shown. An empty point just clears the current target.
void AlliedForcesCrusadeView::SetFightingItem(const engine::Ref<FortifiedPointItem>& point) {
    if (_fightingItem) _fightingItem->ShowArrow(false);
    _fightingItem = point;
    if (point) point->ShowArrow(true);
}

void AlliedForcesCrusadeView::March() {
    auto table = RefData();
    if (!table) return;
    auto parent = table->GetEngineElementSceneObject(kMarch);
    auto tmpl = table->GetEngineElementSceneObject(kMarchTemplate);
    if (!parent || !tmpl) return;
    auto generals = GeneralMgr::Instance().GetGenerals();
    // At most five generals march, starting 0.2 seconds apart, so the fifth sets off after 0.8
    // seconds. An empty entry keeps its time slot, which leaves a gap.
    const size_t n = std::min<size_t>(generals.size(), 5);
    engine::Ref<AlliedForcesCrusadeView> self(this);
    for (size_t i = 0; i < n; ++i) {
        auto g = generals[i];
        if (!g) continue;
        StartRoutineWaitForSeconds(0.2f * static_cast<float>(i), [self, parent, tmpl, g] {
            // The screen or its nodes may have been destroyed during the delay, so they are tested
            // again before anything is created.
            if (!self || !parent || !tmpl) return;
            auto go = SceneObjectExtension::InstantiateChild(parent, tmpl);
            if (!go) return;
            go->SetActive(true);
            if (auto sprite = go->GetComponentInChildren<widgets::Sprite>(true))
                QXGeneralIconLoader::Load(sprite, g->get_Image(), 2);
            if (auto group = go->GetComponent<nTweenGroup>())
                nTweenGroup::StartAnimation(group, false, true, nullptr);
        });
    }
}

// Shows the panel if it exists, does nothing while one is loading, and otherwise loads it; without
// the loading flag, two quick presses would give two panels.
void AlliedForcesCrusadeView::OpenGeneralPanel() {
    if (panel_) {
        panel_->gameObject().SetActive(true);
        return;
    }
    if (panelLoading_) return;
    auto table = RefData();
    auto mount = table ? table->GetEngineElementSceneObject(kPanelMount) : nullptr;
    if (!mount) return;
    // Set before the load is started, so that a callback running at once can clear it. Success and
    // failure both clear it, otherwise one failed load would block the panel for good.
    panelLoading_ = true;
    engine::Ref<AlliedForcesCrusadeView> self(this);
    Utils::LoadComponent<AlliedForcesCrusadeGeneralPanel>(
        AlliedForcesCrusadeGeneralPanel::TemplateId,
        engine::Ref<engine::Transform>(&mount->transform()),
        [self](const engine::Ref<AlliedForcesCrusadeGeneralPanel>& p) {
            if (!self) return;
            self->panelLoading_ = false;
            self->panel_ = p;
        },
        QXLResType::TemplateUIComponent, {},
        [self] {
            if (self) self->panelLoading_ = false;
        });
}

void AlliedForcesCrusadeView::OnFunction(int32_t code) {
    if (!isInit) return;
    auto table = RefData();
    if (!table) return;
    switch (code) {
        case kSendCode:
            // The grey button still sends its press, so the refusal has to happen here.
            if (sendDisabled_) {
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kHintBusy), 0, 0, true, 2);
                return;
            }
            OpenGeneralPanel();
            break;
        case kRankAwardCode:
            tempRank = _mineRank;
            RequestFactory::SendQX8_HunsRequest(kReqRankAward, _mineRank);
            break;
        default:
            break;
    }
}

void AlliedForcesCrusadeView::OnClickOneKey() {
    if (!isInit) return;
    RequestFactory::SendQX8_HunsRequest(kReqClaimAll, 0);
}

// Makes a few random numbers around the total, which at this point still comes from the previous
// frame. With a total of 1000 and rates of 0.2 and 0.3 they lie between 800 and 1300.
void AlliedForcesCrusadeView::Bubbles() {
    if (!_feedbackContrl || !_fightingItem) return;
    const int n = engine::Random::Range(3, 6);
    const auto total = static_cast<float>(totalKillNum);
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) {
        const float v = engine::Random::Range(total - _minRate * total, total + _maxRate * total);
        texts.push_back("-" + std::to_string(static_cast<int64_t>(v)));
    }
    // A new second's kills take the place of those still waiting: the numbers float one by one,
    // clear of each other (the holder's own pace), and show the fight as it is now.
    _feedbackContrl->ClearInfos();
    _feedbackContrl->AddInfo(texts, engine::Ref<engine::Transform>(&_fightingItem->transform()),
                             std::string("[FF0000]"));
}

// Gives the rows in view a common scale, namely their largest kill count: with 40 and 100 in view,
// the bars aim at 0.4 and 1. Rows scrolled out keep their old scale, and without a clip panel all
// active rows count.
void AlliedForcesCrusadeView::SetMaxVal() {
    auto table = RefData();
    auto clip = table ? table->GetEngineElement<widgets::Panel>(kClip, true) : nullptr;
    std::vector<engine::Ref<AlliedForcesCrusadeRankItem>> list;
    for (auto& row : rankItems) {
        if (!row || !row->gameObject().activeInHierarchy()) continue;
        if (clip) {
            // The clip test gets coordinates local to the panel, so the row's world position is
            // converted first.
            const auto local = clip->transform().InverseTransformPoint(row->transform().position());
            if (!clip->IsVisible({local.x, local.y})) continue;
        }
        list.push_back(row);
    }
    int32_t most = 0;
    for (auto& row : list) most = std::max(most, row->GetCurrentKillNum());
    for (auto& row : list) row->SetScale(most);
}

// The order matters: rows advance first, then the target point, totals and stage bars use their
// sums, then the countdowns tick, and the scale for the next bar movement comes last.
void AlliedForcesCrusadeView::Update() {
    const float dt = engine::Time::deltaTime();
    int64_t killSum = 0, powerSum = 0;
    bool fighting = false;
    for (auto& row : rankItems) {
        if (!row) continue;
        row->CalculateData(dt);
        killSum += row->GetCurrentKillNum();
        powerSum += row->GetTotalPower();
        fighting = fighting || row->Fighting();
    }
    sortTime += dt;
    auto table = RefData();
    // sortTime is reset only in the later block, so the fight effects here and the tick there
    // happen in the same frame.
    bool bubbles = sortTime >= sortIntervalTime;
    if (bubbles) {
        // With no row fighting, the target's fire goes out and numbers still waiting are dropped,
        // so none float up after the fight has ended.
        if (!fighting) {
            if (totalKillNum != 0 && _fightingItem &&
                _fightingItem->CurrentState != PointState::Stoping)
                _fightingItem->SetState(PointState::Stoping);
            if (_feedbackContrl) _feedbackContrl->ClearInfos();
            bubbles = false;
        } else if (totalKillNum != 0 && _fightingItem &&
                   _fightingItem->CurrentState != PointState::Fighting) {
            _fightingItem->SetState(PointState::Fighting);
        }
        if (bubbles) Bubbles();
    }
    totalKillNum = killSum;
    totalKillElapseTime += dt;
    // The sum changes nearly every frame during a fight, so its label is rewritten at an interval;
    // the power label below is rewritten only when its value differs.
    if (table && totalKillElapseTime >= totalKillRefreshTime) {
        totalKillElapseTime = 0;
        Ext::SetText(*table, kTotalKills, Utils::GetValString(totalKillNum, 99999));
    }
    if (table && powerSum != totalFighting) {
        totalFighting = powerSum;
        Ext::SetText(*table, kTotalPower, Utils::GetValString(totalFighting, 999999));
    }
    if (table && !crusadeAwardItems.empty()) {
        const auto count = static_cast<int32_t>(crusadeAwardItems.size());
        int32_t j = 0;
        // Finds the first stage whose threshold is still above the total. With thresholds 100, 300
        // and 600 and a total of 400, j is 2: two bars are full and the third shows (400 - 300) /
        // (600 - 300), about 0.33. A total equal to a threshold counts as reached.
        while (j < count &&
               !(crusadeAwardItems[static_cast<size_t>(j)] &&
                 crusadeAwardItems[static_cast<size_t>(j)]->Threshold() > totalKillNum))
            ++j;
        if (j == count) {
            for (int32_t i = 0; i < count; ++i) Ext::SetSliderValue(*table, _stageIndex + i, 1.f);
            for (auto& [id, point] : _fortifiedPoints)
                if (point) point->EndFight();
        } else {
            for (int32_t i = 0; i < j; ++i) Ext::SetSliderValue(*table, _stageIndex + i, 1.f);
            const int64_t prev =
                j == 0 ? 0 : crusadeAwardItems[static_cast<size_t>(j - 1)]->Threshold();
            const int64_t next = crusadeAwardItems[static_cast<size_t>(j)]->Threshold();
            // Equal thresholds (or none) give an empty bar rather than a division by zero.
            Ext::SetSliderValue(*table, _stageIndex + j,
                                Ext::Ratio(totalKillNum - prev, next - prev, 0.f));
            auto item = crusadeAwardItems[static_cast<size_t>(j)];
            // The first pass only marks the current stage. No award is made claimable here, since
            // the states of earlier stages came from the server.
            if (!targetItem) {
                targetItem = item;
                SetPoint(j, PointState::Fighting);
                SetFightingItem(Point(j));
            } else if (targetItem.Get() != item.Get()) {
                // The total has passed the old target's threshold, so its award becomes claimable
                // and its point falls at once, without waiting for the next refresh from the
                // server.
                targetItem->SetAwardState(2);
                SetPoint(targetItem->Index, PointState::Destroy);
                targetItem = item;
                SetPoint(j, PointState::Fighting);
                SetFightingItem(Point(j));
                Ext::SetButtonState(*table, kOneKey, QXUITriggerState::Normal);
            }
        }
    }
    if (sortTime >= sortIntervalTime) {
        sortTime = 0;
        std::vector<std::pair<Ranking, engine::Ref<AlliedForcesCrusadeRankItem>>> records;
        for (auto& row : rankItems) {
            if (!row || !row->Resp) continue;
            records.emplace_back(row->Resp, row);
            // All the rows tick before the sort below, so the order rests on numbers of the same
            // moment.
            row->TickTime();
        }
        std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
            return a.first->get_Num() > b.first->get_Num();
        });
        // Position 0 becomes rank 1. Equal counts keep their order in rankItems, so tied rows
        // don't swap ranks at every tick.
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].second) records[i].second->SetRank(static_cast<int32_t>(i) + 1);
    }
    repositionTime += dt;
    if (repositionTime >= repositionIntervalTime) {
        repositionTime = 0;
        Reposition();
    }
    SetMaxVal();
}

// Makes the components known by name and binds handler names to their methods. The names are plain
// strings, so renaming a method in C++ doesn't change them, and a further handler needs its own
// line here.
void RegisterCrusade() {
    engine::ComponentTypes::RegisterOnce<FortifiedPointItem>("FortifiedPointItem");
    engine::ComponentTypes::RegisterOnce<AlliedForcesCrusadeAwardItem>(
        "AlliedForcesCrusadeAwardItem");
    engine::ComponentTypes::RegisterOnce<AlliedForcesCrusadeRankTagItem>(
        "AlliedForcesCrusadeRankTagItem");
    engine::ComponentTypes::RegisterOnce<AlliedForcesCrusadeRankItem>(
        "AlliedForcesCrusadeRankItem");
    engine::ComponentTypes::RegisterOnce<AlliedForcesCrusadeGeneralPanel>(
        "AlliedForcesCrusadeGeneralPanel");
    engine::ComponentTypes::RegisterOnce<AlliedForcesCrusadeView>("AlliedForcesCrusadeView");
    QXTriggerDelegate::Register<AlliedForcesCrusadeAwardItem>(
        "OnFunction", &AlliedForcesCrusadeAwardItem::OnFunction);
    QXTriggerDelegate::Register<AlliedForcesCrusadeGeneralPanel>(
        "OnFunction", &AlliedForcesCrusadeGeneralPanel::OnFunction);
    QXTriggerDelegate::Register<AlliedForcesCrusadeView>("OnFunction",
                                                         &AlliedForcesCrusadeView::OnFunction);
    QXTriggerDelegate::Register<AlliedForcesCrusadeView>("OnClickOneKey",
                                                         &AlliedForcesCrusadeView::OnClickOneKey);
    QXTriggerDelegate::Register<AlliedForcesCrusadeView>("OnClose",
                                                         &AlliedForcesCrusadeView::OnClose);
}

}  // namespace qx::features::city
