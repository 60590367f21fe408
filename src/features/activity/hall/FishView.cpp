/*
 * Draws a fishing grid from the server's answers and turns taps into requests. The opening answer
 * builds the twelve ponds and fills them; a tap on one sends its index, and the answer sends fish
 * to the ponds it names and, with a positive state, empties the tapped one. TapIdx carries the
 * tapped index from request to answer, so it is set before anything is sent. The last fish to
 * reach a pond redraws it from the answer held at that moment. The ranking is shown by a separate
 * leaderboard screen, which gets its request, captions and rows through callbacks.
 */
#include "features/activity/hall/FishView.h"

#include <algorithm>

#include "app/AppSeams.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "protocol/TopPlayerResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/RankingSeams.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// No space goes between number and unit, so a unit that needs one has to bring it along.
std::string CountText(int32_t n, const std::string& unit) { return std::to_string(n) + unit; }
}  // namespace

engine::Vector3 FishView::ThumbPosition(widgets::Slider& bar) {
    // The bar stands upright: its value runs from its bottom to its top over its length.
    auto at = bar.transform().position();
    // The bar's position counts as its middle, so value 0.5 adds nothing. With a length of 400,
    // value 0.75 lifts the point by 100 and value 0 lowers it by 200.
    at.y += (bar.value() - 0.5f) * static_cast<float>(bar.fullWidth);
    at.z = 0;
    return at;
}

namespace {}  // namespace

// ---- pond

void FishGroup::FistInit(int32_t index) {
    // Sets the blank state a pond holds until Init gives it a record. The index is stored before
    // the element check, because a tap reports it through OnTap.
    Index = index;
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kFish, false);
    Ext::SetVisiable(*t, kEmpty, false);
    Ext::SetText(*t, kCount, "");
    Ext::SetText(*t, kChance, "");
    ActiveCollider(false);
}

// Draws the whole pond from one record. A count of 0 shows the empty picture and switches the tap
// area off, so a pond can be tapped only while it holds fish.
void FishGroup::Init(const std::shared_ptr<msg::FishingInfo>& info) {
    auto t = RefData();
    if (!t || !info) return;
    // A copy, not the shared record: NumIncrease raises the count in it, and that must not alter
    // the answer the record came from.
    Respone = std::make_shared<msg::FishingInfo>(*info);
    const int32_t n = info->get_FishNumber();
    Ext::SetText(*t, kCount, CountText(n, Unit));
    Ext::SetText(*t, kChance, info->get_Percentage().value_or(std::string()));
    Ext::SetVisiable(*t, kFish, n > 0);
    Ext::SetVisiable(*t, kMark2, n > 0);
    Ext::SetVisiable(*t, kEmpty, n < 1);
    Ext::SetVisiable(*t, kMark1, false);
    ActiveCollider(n > 0);
}

// Changes the chance text alone. After a catch the fish are still swimming, so count and pictures
// wait for OnArrive.
void FishGroup::RefreshPercentage(const std::shared_ptr<msg::FishingInfo>& info) {
    auto t = RefData();
    if (t && info) Ext::SetText(*t, kChance, info->get_Percentage().value_or(std::string()));
}

// Counts one arrived fish in the pond's own copy. The label is left as it is until the last fish
// brings a full Init.
void FishGroup::NumIncrease() {
    if (Respone) Respone->set_FishNumber(Respone->get_FishNumber() + 1);
}

// Empties the tapped pond after a catch. A state of 0 or less changes nothing, so the pond keeps
// its fish and stays tappable.
void FishGroup::OnNetProcess(int8_t state) {
    auto t = RefData();
    if (state <= 0 || !t) return;
    Ext::SetVisiable(*t, kFish, false);
    Ref<FishGroup> self(this);
    // The fish vanish at once and the empty picture follows after kEmptyDelay. The pond may be
    // gone by then, hence the check of the reference before its elements are used.
    StartRoutineWaitForSeconds(kEmptyDelay, [self] {
        if (auto tt = self ? self->RefData() : nullptr) Ext::SetVisiable(*tt, kEmpty, true);
    });
    Ext::SetVisiable(*t, kMark2, false);
    Ext::SetVisiable(*t, kMark1, false);
    Ext::SetText(*t, kCount, "");
    Ext::SetText(*t, kChance, "");
    ActiveCollider(false);
}

void FishGroup::ActiveCollider(bool on) {
    if (auto t = RefData()) Ext::SetBoxColliderEnable(*t, kTap, on);
}

bool FishGroup::Tappable() {
    auto t = RefData();
    return t && Ext::GetBoxColliderEnable(*t, kTap);
}

void FishGroup::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    // Event 100 is the tap. The pond passes on its index and sends nothing itself; FishView
    // decides between cast and request.
    if (keyEvent == 100 && OnTap) OnTap(Index);
}

// ---- a swimming fish

float Fish::Angle(FishDir dir) {
    // Degrees about the z axis, counted anticlockwise from a fish that faces up: Left is 90, Right
    // is -90, and the diagonals lie 45 degrees to either side of Top or Bottom.
    switch (dir) {
        case FishDir::TopLeft:
            return 45;
        case FishDir::Top:
            return 0;
        case FishDir::TopRight:
            return -45;
        case FishDir::Left:
            return 90;
        case FishDir::Right:
            return -90;
        case FishDir::BottomLeft:
            return 135;
        case FishDir::Bottom:
            return 180;
        case FishDir::BottomRight:
            return -135;
        case FishDir::None:
        default:
            return 0;
    }
}

void Fish::SetDir(FishDir dir) {
    // None keeps the rotation the template came with.
    if (dir == FishDir::None) return;
    transform().set_localEulerAngles({0, 0, Angle(dir)});
}

// Swims in a straight line in world space for kSwimSeconds, whatever the distance. The start is
// the fish's current position, so the caller has to place the fish first.
void Fish::MovePosition(engine::Vector3 target, bool isLast,
                        const std::function<void(int32_t, bool)>& onMoveEnd) {
    auto tw = gameObject().GetOrAddComponent<widgets::TweenPosition>();
    tw->worldSpace = true;
    tw->from = transform().position();
    tw->to = target;
    tw->duration = kSwimSeconds;
    tw->delay = 0;
    tw->style = widgets::TweenStyle::Once;
    tw->ignoreTimeScale = false;
    tw->ResetToBeginning();
    tw->PlayForward();
    Ref<Fish> self(this);
    tw->SetOnFinished(widgets::EventDelegate(
        [self, isLast, onMoveEnd] {
            // The order matters: the callback reads TargetIndx from the fish, so the fish is
            // destroyed only after it has reported.
            if (!self) return;
            if (onMoveEnd) onMoveEnd(self->TargetIndx, isLast);
            engine::Destroy(Ref<engine::Object>(&self->gameObject()));
        },
        true));
}

// ---- reward marker

void FishAward::Init(const std::shared_ptr<msg::FishingNumberRewardInfo>& reward) {
    // State 1 shows the taken mark and state 2 runs the glow; for other states both are off. The
    // record is kept because a tap later decides by its state.
    Resp = reward;
    auto t = RefData();
    if (!t || !reward) return;
    Ext::SetSpriteName(*t, kIcon, reward->get_Icon());
    Ext::SetText(*t, kCount, CountText(reward->get_FishNumber(), Unit));
    Ext::SetVisiable(*t, kTaken, reward->get_State() == 1);
    if (reward->get_State() == 2) {
        Ext::StartAnimation(*t, kGlow, false, true);
    } else {
        Ext::StopAnimation(*t, kGlow, true, true);
    }
}

void FishAward::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (!Resp) return;
    // State 2 claims the reward by its id. In other states the tap only previews the contents,
    // provided the record carries any.
    if (Resp->get_State() == 2)
        RequestFactory::SendQX8_FishingRequest(kClaimKind, Resp->get_Id());
    else if (Resp->get_ReserveResource())
        AwardReview::Review(*Resp->get_ReserveResource(), std::string());
}

// ---- the screen

std::pair<int32_t, int32_t> FishView::GetXY(int32_t index) {
    // Ponds are numbered from 1, row by row. Index 7 gives 6 / 4 = 1 and 6 % 4 = 2, the second row
    // and third column. An index off the grid gives the same pair as pond 1, so callers cannot
    // tell the two apart.
    if (index < 1 || index > 12) return {0, 0};
    return {(index - 1) / 4, (index - 1) % 4};
}

// Picks one of eight directions from the two grid places. From 2 to 7 goes from (0, 1) to (1, 2),
// which is BottomRight; from 7 to 2 is TopLeft. Any slanted move counts as a diagonal, even when
// it crosses more columns than rows.
FishDir FishView::GetDir(int32_t from, int32_t to) {
    const auto [fr, fc] = GetXY(from);
    const auto [tr, tc] = GetXY(to);
    if (from < to) {
        if (fr == tr) return FishDir::Right;
        if (fc == tc) return FishDir::Bottom;
        if (tr >= fr) return tc < fc ? FishDir::BottomLeft : FishDir::BottomRight;
        // Within the grid a higher index is never in a higher row, so this is met only with an
        // index off the grid: 6 to 13 compares (1, 1) with (0, 0).
        return FishDir::None;
    }
    if (to < from) {
        if (fr == tr) return FishDir::Left;
        if (fc == tc) return FishDir::Top;
        if (tr <= fr) return tc < fc ? FishDir::TopLeft : FishDir::TopRight;
        return FishDir::None;
    }
    return FishDir::None;
}

// Serves both the opening answer and the answer to a catch. Texts are replaced only when the
// answer carries them, so a shorter answer keeps the earlier unit and captions. The unit is read
// first because the catch text and the reward markers below use it.
void FishView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    if (r->__isset.unit_desc) unitTxt = r->get_Unit_desc().value_or("");
    if (r->__isset.top_desc) txt1 = r->get_Top_desc().value_or("");
    if (r->__isset.times) Ext::SetText(*t, kTimes, txt1 + std::to_string(r->get_Times()));
    if (r->__isset.reward_desc) txt2 = r->get_Reward_desc().value_or("");
    if (r->__isset.fishNumber)
        Ext::SetText(*t, kCatch, txt2 + std::to_string(r->get_FishNumber()) + unitTxt);
    if (r->__isset.desc) helpTxt = r->get_Desc().value_or("");
    if (r->get_RewardInfoList()) DrawRewards();
    if (r->get_ReqType() == kOpen) {
        if (r->__isset.back_image)
            Ext::SetTexture(*t, kBack, r->get_Back_image(), QXLResType::TextureUIImage, nullptr,
                            50);
        if (r->__isset.map_icon) BuildPonds();
        return;
    }
    if (r->get_ReqType() != kCatchKind) return;
    // OnCatch left the tapped pond here. Without a pond under that index there is no place for the
    // fish to start from.
    auto tapped = groupDict.find(TapIdx);
    if (tapped == groupDict.end() || !tapped->second) return;
    // The map goes from target pond to number of fish. Testing the index first keeps Swim, which
    // looks ponds up with operator[], from adding empty entries to groupDict.
    if (r->get_UpdateFishing())
        for (const auto& [index, n] : *r->get_UpdateFishing())
            if (groupDict.count(index)) Swim(TapIdx, index, n);
    if (r->get_FishingInfoList())
        for (const auto& info : *r->get_FishingInfoList()) {
            auto pond = info ? groupDict.find(info->get_Index()) : groupDict.end();
            if (pond != groupDict.end() && pond->second) pond->second->RefreshPercentage(info);
        }
    tapped->second->OnNetProcess(r->get_State());
}

void FishView::BuildPonds() {
    auto t = RefData();
    if (!t) return;
    Ref<FishView> self(this);
    for (int32_t index = 1; index <= 12; ++index) {
        // The reference creates the map slot, so a pond that could not be built leaves an empty
        // entry; lookups therefore test the pond as well as the key. On a second opening the
        // existing ponds are used again.
        auto& pond = groupDict[index];
        if (!pond) pond = QXRefDataBaseExtension::Instantiate<FishGroup>(*t, index, kPond);
        if (!pond) continue;
        pond->gameObject().set_name("FishPond" + std::to_string(index));
        // The unit has to be in place before Init below writes it behind the count.
        pond->Unit = unitTxt;
        pond->FistInit(index);
        pond->OnTap = [self](int32_t i) {
            if (self) self->OnCatch(i);
        };
    }
    const auto& r = QXThriftData();
    if (r && r->get_FishingInfoList())
        for (const auto& info : *r->get_FishingInfoList()) {
            // Runs after all ponds are blank, so a pond the answer does not mention stays without
            // texts and cannot be tapped.
            auto pond = info ? groupDict.find(info->get_Index()) : groupDict.end();
            if (pond != groupDict.end() && pond->second) pond->second->Init(info);
        }
}

// Finds the marker places by using the bar as a ruler: it is set to each reward's share in turn
// and the thumb position is noted. The real catch is set at the end.
void FishView::DrawRewards() {
    auto t = RefData();
    const auto& r = QXThriftData();
    if (!t || !r || !r->get_RewardInfoList() || r->get_RewardInfoList()->empty()) return;
    const auto& rewards = *r->get_RewardInfoList();
    // The last reward sets the full length of the bar, which relies on the list being in rising
    // order. With a last reward of 200, one at 50 belongs a quarter of the way up.
    const int32_t maxN = rewards.back() ? rewards.back()->get_FishNumber() : 0;
    auto bar = t->GetEngineElement<widgets::Slider>(kBar, false);
    std::vector<engine::Vector3> thumbs;
    for (const auto& reward : rewards) {
        // Without a last reward above 0 there is no scale: every marker sits at the bottom.
        Ext::SetSliderValue(*t, kBar, reward ? Ext::Ratio(reward->get_FishNumber(), maxN) : 0.f);
        // A null reward or a missing bar still adds an entry, so places and rewards keep the same
        // numbering.
        thumbs.push_back(bar ? ThumbPosition(*bar) : engine::Vector3{});
    }
    const std::string unit = unitTxt;
    size_t k = 0;
    using Reward = std::shared_ptr<msg::FishingNumberRewardInfo>;
    // The setter holds thumbs and k by reference, so it may run only during this call. k steps
    // through the places in the order the markers are drawn.
    Ext::UpdateListRef<FishAward, Reward>(
        *this, kMarkers, kMarker, fishAwards, rewards,
        Ext::SetMethod<FishAward, Reward>([&](const Ref<FishAward>& marker, const Reward& reward) {
            if (!marker) return;
            marker->Unit = unit;
            marker->Init(reward);
            const auto at = k < thumbs.size() ? thumbs[k] : engine::Vector3{};
            ++k;
            marker->transform().set_position(at);
        }));
    // Has to follow the measuring loop, which leaves the bar at the last reward's value.
    Ext::SetSliderValue(*t, kBar, Ext::Ratio(r->get_FishNumber(), maxN));
}

void FishView::Swim(int32_t from, int32_t to, int32_t n) {
    auto t = RefData();
    auto start = groupDict[from], end = groupDict[to];
    if (!t || !start || !end) return;
    if (n > kMaxFish) {
        XLogger::LogWarningFormat("Fishing: {0} fish for pond {1}, {2} swim", n, to, kMaxFish);
        // Cut before the loop, because the test for the last fish compares with n; otherwise no
        // fish would ever count as the last.
        n = kMaxFish;
    }
    // Both ends are taken now and copied into each routine, so later fish do not need the ponds.
    const engine::Vector3 a = start->transform().position(), b = end->transform().position();
    const FishDir dir = GetDir(from, to);
    Ref<FishView> self(this);
    for (int32_t i = 0; i < n; ++i)
        StartRoutineWaitForSeconds(kFishEvery * static_cast<float>(i), [self, a, b, dir, to, i, n] {
            auto tt = self ? self->RefData() : nullptr;
            if (!tt) return;
            auto fish = QXRefDataBaseExtension::Instantiate<Fish>(*tt, kSwimmers, kFishTemplate);
            if (!fish) return;
            ++self->swimming;
            fish->TargetIndx = to;
            fish->SetDir(dir);
            // Before MovePosition, which takes its start from here.
            fish->transform().set_position(a);
            fish->MovePosition(b, i + 1 == n, [self](int32_t index, bool isLast) {
                if (!self) return;
                --self->swimming;
                self->OnArrive(index, isLast);
            });
        });
}

// All fish of one group swim equally long, so they arrive in the order they left. Each one before
// the last adds one to the pond's copy; the last replaces that tally with the server's record.
void FishView::OnArrive(int32_t index, bool isLast) {
    auto pond = groupDict.find(index);
    if (pond == groupDict.end() || !pond->second) return;
    if (!isLast) {
        pond->second->NumIncrease();
        return;
    }
    const auto& r = QXThriftData();
    if (!r || !r->get_FishingInfoList()) return;
    for (const auto& info : *r->get_FishingInfoList())
        if (info && info->get_Index() == index) {
            pond->second->Init(info);
            return;
        }
}

void FishView::OnCatch(int32_t index) {
    // Stored first: SendCatch sends it, and _OnInit looks up the pond with it when the answer
    // comes.
    TapIdx = index;
    const auto& r = QXThriftData();
    auto t = RefData();
    // Without casts left the request goes at once, without the cast and its burst.
    if (!r || r->get_Times() < 1 || !t) {
        SendCatch(false);
        return;
    }
    // Without the cast animation no end callback could send the request, so it goes out directly,
    // still with the burst.
    if (!t->GetEngineElement<nTweenGroup>(kCast, false)) {
        SendCatch(true);
        return;
    }
    Ref<FishView> self(this);
    Ext::StartAnimation(*t, kCast, false, true, [self] {
        if (self) self->SendCatch(true);
    });
}

// The burst depends on the pond being there; the request does not and is sent in either case.
void FishView::SendCatch(bool burst) {
    auto pond = groupDict.find(TapIdx);
    if (burst && pond != groupDict.end() && pond->second)
        if (auto pt = pond->second->RefData()) Ext::SetVisiable(*pt, FishGroup::kBurst, true);
    RequestFactory::SendQX8_FishingRequest(kCatchKind, TapIdx);
}

void FishView::OnHelp() {
    // The fishing help carries no title of its own.
    if (auto viewer = app::Seam<ISceneHelpViewer>("The fishing help"))
        viewer->OpenView(helpTxt, false, std::string());
}

void FishView::HandleGotoMsg(const std::string& msg) {
    QXSceneViewer::HandleGotoMsg(msg);
    if (auto t = RefData()) Ext::SetText(*t, kMessage, msg);
}

void FishView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    if (keyEvent == 100) OpenRanking();
}

void FishView::OpenRanking() {
    // The board loads asynchronously and its callbacks capture nothing of this view, so they stay
    // usable if the view closes first.
    SceneMgr::Instance().LoadAsync<IQXSceneViewer>(
        IRankBoard::ScreenId, [](Ref<IQXSceneViewer> screen) {
            auto* board = screen ? dynamic_cast<IRankBoard*>(screen.Get()) : nullptr;
            if (!board) {
                XLogger::LogWarning("The fishing ranking: the leaderboard is not there");
                return;
            }
            board->SetCallbacks(
                [] { RequestFactory::SendQX8_FishingRequest(kRankKind, 0); },
                [] { return ConstDict::Instance().Get(kRankTitle); }, RankCaption,
                [](IQXRefData& row, const IRankBoard::Player& player,
                   const std::map<std::string, std::string>&) { FillRankRow(row, player); });
        });
}

std::string FishView::RankCaption(int32_t column) {
    const auto* text = ConstDict::Instance().GetStringDictValue(kRankColumns, column);
    return text ? *text : std::string();
}

void FishView::FillRankRow(IQXRefData& row, const IRankBoard::Player& player) {
    // Top_name holds the catch here, not a name. A null player clears the column, and the three
    // others are blanked because this ranking has nothing for them.
    Ext::SetText(row, 4, player ? player->get_Top_name().value_or("") : std::string());
    for (int32_t id : {11, 12, 13}) Ext::SetText(row, id, "");
}

// Fish gets a component name but no trigger, as it handles no input of its own.
void RegisterFishView() {
    engine::ComponentTypes::RegisterOnce<FishView>("FishView");
    engine::ComponentTypes::RegisterOnce<FishGroup>("FishGroup");
    engine::ComponentTypes::RegisterOnce<Fish>("Fish");
    engine::ComponentTypes::RegisterOnce<FishAward>("FishAward");
    QXTriggerDelegate::Register<FishView>("OnFunction", &FishView::OnFunction);
    QXTriggerDelegate::Register<FishView>("OnClose", &FishView::OnClose);
    QXTriggerDelegate::Register<FishView>("OnHelp", &FishView::OnHelp);
    QXTriggerDelegate::Register<FishGroup>("OnFunction", &FishGroup::OnFunction);
    QXTriggerDelegate::Register<FishAward>("OnFunction", &FishAward::OnFunction);
}

}  // namespace qx::features::activity
