/*
 * Plays out dice throws on a ring target and holds back a single throw's results until the player
 * has seen them. _OnInit sorts the server's responses by kind; a throw sets marks through OnFire,
 * waits, and opens the award popup. The popup's close event leads to CloseRewardView, which lists
 * the awards, shows the held numbers, unlocks the controls and brings on new characters. While
 * isPlayAnimation is set, pushed rankings and refreshes are parked for CheckData. Timed steps hold
 * a Ref to the screen and test it before use, since they can fire after it is gone.
 */
#include "features/activity/minigames/DiceMarchView.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/IAudioCtrl.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "features/activity/minigames/DiceScreens.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "protocol/QX8_AwardResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/framework/TipsCtrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/TweenKinds.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;

// Ring number to radius and number of landing points. The radius is in the units of the centre's
// position, and grows as the ring number falls; ring 10 is the centre itself, one point at radius
// 0.
const std::map<int32_t, DiceRing>& Rings() {
    static const std::map<int32_t, DiceRing> rings = {
        {10, {0.f, 1}},    {9, {0.08f, 8}},   {8, {0.14f, 16}},  {7, {0.19f, 32}},
        {6, {0.24f, 64}},  {5, {0.30f, 64}},  {4, {0.35f, 128}}, {3, {0.41f, 128}},
        {2, {0.48f, 256}}, {1, {0.53f, 256}}, {0, {0.60f, 256}},
    };
    return rings;
}

// Gives callers a copy they can loop over or keep; a null list becomes an empty one.
template <class T>
std::vector<T> ListOf(const std::shared_ptr<std::vector<T>>& list) {
    return list ? *list : std::vector<T>{};
}
}  // namespace

// Doubles as the test for a ring the target has: numbers outside 0 to 10 give nullopt, which
// AwardRows and OnFire use to drop them.
std::optional<DiceRing> RingOf(int32_t ring) {
    auto at = Rings().find(ring);
    if (at == Rings().end()) return std::nullopt;
    return at->second;
}

// The points are evenly spaced, counter-clockwise from the right. Ring 9 has radius 0.08 and 8
// points, so k = 2 is a quarter turn and lands 0.08 straight above the centre. k runs from 0 to
// points - 1, as k = points is the start again. The max() keeps a ring without points from
// dividing by zero.
engine::Vector2 RingPoint(engine::Vector2 centre, const DiceRing& ring, int32_t k) {
    const float a = 2.f * 3.14159265358979f * static_cast<float>(k) /
                    static_cast<float>(std::max(ring.points, 1));
    return {centre.x + ring.radius * std::cos(a), centre.y + ring.radius * std::sin(a)};
}

// Rings and awards belong together by index, so an unknown ring takes its award out with it and
// the later pairs stay aligned: rings {10, 11, 9} with awards {a, b, c} give (10, a) and (9, c).
std::vector<std::pair<int32_t, MarchResource>> AwardRows(const std::vector<int32_t>& rings,
                                                         const std::vector<MarchResource>& awards) {
    std::vector<std::pair<int32_t, MarchResource>> rows;
    for (size_t i = 0; i < rings.size() && i < awards.size(); ++i)
        if (RingOf(rings[i])) rows.emplace_back(rings[i], awards[i]);
    return rows;
}

// ---- rows

void DiceRankingItem::Init(const MarchRank& rank) {
    auto t = RefData();
    if (!t || !rank) return;
    Ext::SetText(*t, kRank, std::to_string(rank->get_Ranking()));
    // The name is the player's own text; escaping keeps markup in it from being read as label
    // formatting.
    Ext::SetText(*t, kName, widgets::EscapeMarkup(rank->get_Name().value_or(std::string())));
    Ext::SetText(*t, kScore, std::to_string(rank->get_StepCount()));
    // The row has a single cell, so only the first award is shown.
    if (rank->get_Award() && !rank->get_Award()->empty())
        BindItemCells(*this, kCell, award, {rank->get_Award()->front()}, ItemData6::Mode::Package,
                      OperationalActivityDiceView::kCellScale);
    Ext::SetSpriteName(*t, kBadge,
                       ConstDict::Instance().GetI32DictValue(kBadges, rank->get_Ranking(), 0));
}

void DiceTargetItem::Init(const MarchAward& award) {
    auto t = RefData();
    if (!t || !award) return;
    // State 2 is a target already claimed: its text turns green and the done sign shows.
    if (award->get_State() == 2) {
        Ext::SetColor(*t, kDesc, {0, 1, 0, 1});
        Ext::SetVisiable(*t, kDone, true);
    }
    Ext::SetText(*t, kDesc, award->get_Desc().value_or(std::string()));
    if (award->get_Award() && !award->get_Award()->empty())
        BindItemCells(*this, kCell, cells, {award->get_Award()->front()}, ItemData6::Mode::Normal);
}

void OperationalActivityDiceTip2::Init(const std::vector<std::any>& datas) {
    if (datas.empty()) return;
    // any_cast on a pointer returns null unless the stored type matches exactly, so the caller has
    // to pass this very shared_ptr type. The view's marchNumAwards has it, and is null until a
    // first list has arrived, which leaves the popup without rows.
    const auto* list = std::any_cast<std::shared_ptr<std::vector<MarchAward>>>(&datas[0]);
    if (!list || !*list) return;
    Ext::UpdateListRef<DiceTargetItem, MarchAward>(
        *this, kList, kRow, items, **list,
        Ext::SetMethod<DiceTargetItem, MarchAward>(
            [](const Ref<DiceTargetItem>& row, const MarchAward& a) {
                if (row) row->Init(a);
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kList, true, false);
}

void OperationalActivityDiceTip1::Init(const std::vector<std::any>& datas) {
    if (datas.empty()) return;
    const auto* texts = std::any_cast<Texts>(&datas[0]);
    if (!texts || !*texts || (*texts)->empty()) return;
    auto t = RefData();
    if (!t) return;
    // Init can run again on the same popup; the flag keeps the handler from being added twice and
    // scrolling twice per layout.
    if (!hooked_)
        if (auto grid = t->ProbeEngineElement<widgets::Grid>(kGrid)) {
            Ref<OperationalActivityDiceTip1> self(this);
            // Scrolling hangs on the grid's reposition because the last line's position is only
            // right after the layout has run.
            grid->onReposition.Add([self] {
                if (self) self->OnScrollView();
            });
            hooked_ = true;
        }
    ShowText(**texts);
}

// Feeds the lines in one at a time by calling itself: each round waits kFirstWait, shows the front
// line and passes the rest on. Three lines take three rounds; a fourth call finds the list empty
// and, after kEmptyWait, scrolls once more. The list is taken by value because it is used up on
// the way.
void OperationalActivityDiceTip1::ShowText(std::vector<std::string> texts) {
    Ref<OperationalActivityDiceTip1> self(this);
    if (texts.empty()) {
        StartRoutineWaitForSeconds(kEmptyWait, [self] {
            if (self) self->OnScrollView();
        });
        return;
    }
    // The lambda owns the remaining lines and is mutable so that it can take one off.
    StartRoutineWaitForSeconds(kFirstWait, [self, texts = std::move(texts)]() mutable {
        if (!self) return;
        auto t = self->RefData();
        auto parent = t ? t->GetEngineElementTransform(kGrid) : nullptr;
        // Without the grid the chain stops here, and the remaining lines are dropped.
        if (!parent) return;
        // Copied before the erase, which destroys the front element.
        const std::string text = texts.front();
        texts.erase(texts.begin());
        if (auto line = QXRefDataBaseExtension::Instantiate(*t, parent, kLine)) {
            self->lines.push_back(line);
            line->SetActive(true);
            Ext::RepositionAll(*t, kGrid, true, false);
            if (auto label = line->GetComponent<widgets::Label>()) {
                label->set_text(text);
                // Start invisible, so the line does not flash at full strength before the fade
                // begins.
                label->set_alpha(0);
            }
            auto fade = line->GetOrAddComponent<widgets::TweenAlpha>();
            fade->from = 0;
            fade->to = 1;
            fade->duration = kFade;
            fade->style = widgets::TweenStyle::Once;
            fade->ResetToBeginning();
            fade->PlayForward();
        }
        // Outside the block above on purpose: a line that could not be made does not hold up the
        // ones after it.
        self->ShowText(std::move(texts));
    });
}

void OperationalActivityDiceTip1::OnScrollView() {
    auto t = RefData();
    if (!t) return;
    auto grid = t->GetEngineElementTransform(kGrid);
    auto scroll = t->ProbeEngineElement<widgets::ScrollView>(kScroll);
    auto panel = scroll ? scroll->panel() : Ref<widgets::Panel>();
    if (!grid || !panel || grid->childCount() == 0) return;
    const auto last = grid->GetChild(grid->childCount() - 1);
    // Lines grow downwards, so the last one's y tells how tall the feed is. With a clip height of
    // 300, a last line at -280 still fits and nothing moves; at -320 the feed is scrolled.
    if (std::abs(last->localPosition().y) < panel->clipSize.y) return;
    // To the end on both axes: the content's bottom-right corner meets the clip region's.
    const auto b = scroll->bounds();
    const auto c = panel->finalClipCenter();
    const auto half = panel->clipSize * 0.5f;
    // With the clip centre at y 0, a half height of 150 and the content's lower edge at -400, the
    // vertical shift is 0 - 150 + 400 = 250, which lifts that edge to -150, the clip's own lower
    // edge.
    scroll->MoveRelative({c.x + half.x - b.max.x, c.y - half.y - b.min.y, 0});
}

// ---- the screen

void OperationalActivityDiceView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    if (auto names = ConstDict::Instance().GetStringDict(kCharacters))
        for (const auto& [id, name] : *names) _charlAttDict[id] = name;
    // The march starts with three characters on show, not empty frames until the first change.
    if (!_charlAttDict.empty()) {
        for (int32_t k = 0; k < ROLECOUNT; ++k) DressRole(k);
        // What is left of the draw is dropped, so the next draw starts from the full table again.
        ranList.clear();
    }
    if (auto t = RefData())
        if (auto portrait = t->ProbeEngineElement<PlayerPotoItem>(kPlayer)) {
            auto& player = PlayerMgr::Instance();
            portrait->Init(
                player.GetAttributeI32(static_cast<int32_t>(PlayerAttribute::icon)),
                player.GetAttributeString(static_cast<int32_t>(PlayerAttribute::userName))
                    .value_or(std::string()),
                true, 0, kPlayerNameColour, nullptr, 0);
        }
    Ref<OperationalActivityDiceView> self(this);
    // The handler is kept in a member because _OnDestroy must hand the same one to UnRegister. The
    // event picks up the flow that OpenAwards leaves waiting on the popup.
    closeHandler_ = GameEventHandler(Token(), [self](const InputPtr&) -> OutPtr {
        if (self) self->CloseRewardView();
        return nullptr;
    });
    GameEventManager::Instance().Register(GameEventConst::CLOSE_REWARD_ANI_VIEWER, closeHandler_);
}

void OperationalActivityDiceView::_OnDestroy() {
    // Unregister first, so that a popup closing during teardown does not reach the screen; then
    // the server is told that the player has left.
    GameEventManager::Instance().UnRegister(GameEventConst::CLOSE_REWARD_ANI_VIEWER, closeHandler_);
    RequestFactory::SendQX8_PlayerMarchRequest(kLeave);
    QXSceneViewer::_OnDestroy();
}

// Each character is an object with its own element table, found at slot kRole1 + k for k from 0 to
// ROLECOUNT - 1. The result is null if the slot or its table is missing, and it is borrowed: look
// it up again rather than store it.
IQXRefData* OperationalActivityDiceView::Role(int32_t k) {
    auto t = RefData();
    auto tr = t ? t->GetEngineElementTransform(kRole1 + k) : nullptr;
    auto table = tr ? tr->gameObject().GetComponent<IQXRefData>() : nullptr;
    return table.Get();
}

void OperationalActivityDiceView::PlayAduio() {
    auto audio = QXServices::Instance().GetService<IAudioCtrl>();
    if (!audio) return;
    // Both ends are included, so the pick is one of 25 sound ids.
    std::uniform_int_distribution<int32_t> pick(1001, 1025);
    audio->Play(pick(Utils::Rand()), QXAudioType::Sound, false, false);
}

void OperationalActivityDiceView::SetTotalStepNumber(int32_t n) {
    if (auto t = RefData()) Ext::SetText(*t, kTotal, std::to_string(n));
    totalStep = n;
}

// Besides showing the number, this makes the characters tappable again, and so ends the lock set
// by a throw. That holds for 0 too: the tap is then answered with a hint in _OnFunction.
void OperationalActivityDiceView::SetResidueNumber(int32_t n) {
    if (auto t = RefData())
        Ext::SetText(*t, kThrows, Format("{0}:{1}", ConstDict::Instance().Get(kThrowsFormat), n));
    residueNumber = n;
    SetRoleCanClick(true);
}

void OperationalActivityDiceView::SetRoleCanClick(bool on) {
    for (int32_t k = 0; k < ROLECOUNT; ++k)
        if (auto* role = Role(k)) Ext::SetBoxColliderEnable(*role, kCollider, on);
}

// Locks or frees the throw-all and recharge buttons together; the characters have their own lock
// in SetRoleCanClick.
void OperationalActivityDiceView::GrayState(bool gray) {
    auto t = RefData();
    if (!t) return;
    for (int32_t id : {kThrowAll, kRecharge})
        Ext::SetButtonState(*t, id,
                            gray ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void OperationalActivityDiceView::InitGridData(const std::vector<MarchResource>& list) {
    auto t = RefData();
    if (!t) return;
    for (size_t i = 0; i < list.size(); ++i) {
        // Prize i goes to slot kPrizeSlot + i; prizes beyond the slots the scene has are skipped.
        const int32_t slot = kPrizeSlot + static_cast<int32_t>(i);
        if (!t->GetEngineElementTransform(slot)) continue;
        // One cell per slot, made once and shown anew.
        BindItemCells(*this, slot, prizeCells_[slot], {list[i]}, ItemData6::Mode::Package,
                      kCellScale);
    }
}

void OperationalActivityDiceView::InitRankingData(const std::vector<MarchRank>& list) {
    Ext::UpdateListRef<DiceRankingItem, MarchRank>(
        *this, kRanking, kRankRow, diceRankingItems, list,
        Ext::SetMethod<DiceRankingItem, MarchRank>(
            [](const Ref<DiceRankingItem>& row, const MarchRank& r) {
                if (row) row->Init(r);
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kRanking, true, false);
}

// Picks one target to show. States {2, 1, 0} show the second with the claim text and badge, {2, 2,
// 0} the third without them, and {2, 2, 2} the all-claimed text with an empty cell. A null list
// means nothing was sent and leaves the display alone.
void OperationalActivityDiceView::SetAccumAward(
    const std::shared_ptr<std::vector<MarchAward>>& list) {
    auto t = RefData();
    if (!list || !t) return;
    auto badge = t->GetEngineElement<QXUIEventTrigger>(kClaimTrigger, false);
    if (badge) badge->OnTagNew(0);
    Ext::SetText(*t, kAllClaimed, "");
    // The claim text is also a flag: key 103 claims if it is non-empty and otherwise opens the
    // target list. It must therefore be cleared before each choice.
    Ext::SetText(*t, kClaim, "");
    auto first = [&](int8_t state) -> MarchAward {
        for (const auto& a : *list)
            if (a && a->get_State() == state) return a;
        return nullptr;
    };
    auto show = [&](const MarchAward& a, ItemData6::Mode mode) {
        Ext::SetText(*t, kAccumDesc, a->get_Desc().value_or(std::string()));
        if (a->get_Award() && !a->get_Award()->empty())
            BindItemCells(*this, kAccumCell, uAward, {a->get_Award()->front()}, mode);
    };
    if (auto claimable = first(1)) {
        show(claimable, ItemData6::Mode::Normal);
        Ext::SetText(*t, kClaim, ConstDict::Instance().Get(kClaimText));
        NewTagInfo info;
        info.templateId = kClaimBadge;
        if (badge) badge->OnTagNew(1, info);
    } else if (auto open = first(0)) {
        show(open, ItemData6::Mode::Package);
    } else {
        Ext::SetText(*t, kAllClaimed, ConstDict::Instance().Get(kAllClaimedText));
        Ext::SetText(*t, kAccumDesc, "");
        BindItemCells(*this, kAccumCell, uAward, {}, ItemData6::Mode::Normal);
    }
    // Kept for the target list popup, which shows all targets and not just the chosen one.
    marchNumAwards = list;
}

// Shows a response at once. Parts that were not sent keep their present display; a missing target
// list is handled in SetAccumAward. When the throw count is sent, the characters are unlocked as
// well.
void OperationalActivityDiceView::ApplyAll(const msg::QX8_PlayerMarchResponse& r) {
    if (r.get_MarchRankingList()) InitRankingData(*r.get_MarchRankingList());
    if (r.__isset.stepCount) SetTotalStepNumber(r.get_StepCount());
    if (r.__isset.marchNum) SetResidueNumber(r.get_MarchNum());
    SetAccumAward(r.get_MarchNumAwardList());
}

// Applies what was parked during a throw. A full refresh goes before a parked ranking, and one
// call handles just one of the two.
void OperationalActivityDiceView::CheckData() {
    if (resetData) {
        ApplyAll(*resetData);
        resetData = nullptr;
    } else if (hasCachedRanking) {
        InitRankingData(cacheRanking);
        cacheRanking.clear();
        hasCachedRanking = false;
    }
}

void OperationalActivityDiceView::_OnInit() {
    QXSceneViewer::_OnInit();
    const auto& r = QXThriftData();
    if (!r) return;
    // The same kinds serve as request codes in _OnFunction, so a case here answers the request
    // sent with that value.
    switch (r->get_RespType()) {
        case kOpen:
            InitGridData(ListOf(r->get_LatticeAwardList()));
            ApplyAll(*r);
            break;
        case kOne: {
            // Until CloseRewardView clears this flag, pushed rankings and refreshes are stored and
            // not shown.
            isPlayAnimation = true;
            // The numbers go into the members without touching the labels, since showing them now
            // would give away the result before the popup. CloseRewardView passes them to the
            // setters; the ranking and the targets wait in cacheRanking1 and marchNumAwards1 for
            // the same reason.
            totalStep = r->get_StepCount();
            residueNumber = r->get_MarchNum();
            cacheRanking1 = ListOf(r->get_MarchRankingList());
            marchNumAwards1 = r->get_MarchNumAwardList();
            _awardList = ListOf(r->get_AwardList());
            const auto rings = ListOf(r->get_Index());
            if (!rings.empty()) {
                // A single throw hits one ring, so only the first is used: once for the mark, once
                // in _indexs for the award row made later.
                OnFire(rings.front());
                _indexs.push_back(rings.front());
            }
            Ref<OperationalActivityDiceView> self(this);
            // The delay lets the mark be seen before the popup covers it.
            StartRoutineWaitForSeconds(kPopupDelay, [self] {
                if (!self) return;
                // A throw without awards opens no popup; it ends here, else its characters
                // would stay untappable.
                if (self->_awardList.empty())
                    self->CloseRewardView();
                else
                    self->OpenAwards();
            });
            break;
        }
        case kAll: {
            // The throws' award lines, when the server sends them, read as a feed.
            if (const auto& lines = r->get_MarchAwardStrList(); lines && !lines->empty())
                SubViewContainerTip::Open(OperationalActivityDiceTip1::TemplateId,
                                          {std::any(std::make_shared<std::vector<std::string>>(
                                              lines->begin(), lines->end()))});
            _awardList = ListOf(r->get_AwardList());
            for (int32_t ring : ListOf(r->get_Index())) {
                // Two queues with the same rings: _fireCounts is used up by the marks, _indexs
                // waits for the award rows.
                _fireCounts.push_back(ring);
                _indexs.push_back(ring);
            }
            Ref<OperationalActivityDiceView> self(this);
            // Sets one mark every kHitEvery seconds, beginning at once. The run that empties the
            // queue starts the popup timer, so with three rings the popup follows kPopupDelay
            // after the third mark. An empty ring list starts no popup.
            QXTickHelper::Repeat(
                QXTickHelper::Action(Token(),
                                     [self] {
                                         if (!self || self->_fireCounts.empty()) return;
                                         self->OnFire(self->_fireCounts.front());
                                         self->_fireCounts.pop_front();
                                         if (!self->_fireCounts.empty()) return;
                                         self->StartRoutineWaitForSeconds(kPopupDelay, [self] {
                                             if (!self) return;
                                             if (self->_awardList.empty())
                                                 self->CloseRewardView();
                                             else
                                                 self->OpenAwards();
                                         });
                                     }),
                0.f, kHitEvery,
                QXTickHelper::Condition([self] { return !self || self->_fireCounts.empty(); }),
                this);
            // Unlike a single throw, the new numbers are shown straight away while the marks are
            // still landing.
            ApplyAll(*r);
            GrayState(false);
            break;
        }
        case kClaimed:
            SetAccumAward(r->get_MarchNumAwardList());
            break;
        case kRechargeKind:
            OpenRecharge(*r);
            break;
        case kThrowsLeft:
            if (r->__isset.marchNum) SetResidueNumber(r->get_MarchNum());
            break;
        case kRankPush:
            cacheRanking = ListOf(r->get_MarchRankingList());
            // The flag is needed because an empty ranking is a valid push and must differ from
            // none.
            hasCachedRanking = true;
            if (!isPlayAnimation) CheckData();
            break;
        case kRefresh:
            resetData = r;
            // The refresh is newer than a ranking parked earlier, so that one is dropped.
            cacheRanking.clear();
            hasCachedRanking = false;
            if (!isPlayAnimation) CheckData();
            break;
        default:
            break;
    }
}

void OperationalActivityDiceView::OpenRecharge(const msg::QX8_PlayerMarchResponse& r) {
    const auto& steps = r.get_PayGoldProgressList();
    const std::string unit = r.get_Unit().value_or(std::string());
    // The screen loads later, when the response may be gone; the lambda therefore holds its own
    // copies of the list pointer and the unit.
    SceneMgr::Instance().LoadAsync<TodayRechargeView>(TodayRechargeView::SceneId,
                                                      [steps, unit](Ref<TodayRechargeView> view) {
                                                          if (!view) return;
                                                          view->PayGoldProgresses = steps;
                                                          view->MoneyUnit = unit;
                                                      });
}

// A random landing point on the ring, at the centre's depth. A ring the target lacks falls back to
// the centre.
engine::Vector3 OperationalActivityDiceView::GetTargetPosition(int32_t ring) {
    auto t = RefData();
    auto centre = t ? t->GetEngineElementTransform(kCentre) : nullptr;
    const auto c = centre ? centre->position() : engine::Vector3{};
    const auto r = RingOf(ring);
    if (!r) return c;
    const auto p = RingPoint({c.x, c.y}, *r, Utils::GetRand(0, r->points - 1));
    return {p.x, p.y, c.z};
}

// The crater sprites are numbered ten apart: a draw of 3 gives CRETER_IMG + 30.
int32_t OperationalActivityDiceView::RandImg() { return CRETER_IMG + 10 * Utils::GetRand(0, 8); }

void OperationalActivityDiceView::OnFire(int32_t ring) {
    auto t = RefData();
    if (!t) return;
    // A ring the target does not have leaves no mark.
    if (!RingOf(ring)) {
        XLogger::LogWarningFormat("The dice march named ring {0}, not on the target", ring);
        return;
    }
    auto mark =
        QXRefDataBaseExtension::Instantiate(*t, t->GetEngineElementTransform(kMarks), kMark);
    if (!mark) return;
    mark->SetActive(true);
    // Drawn once and kept, because a second call would give another random point than the one
    // recorded in hitPlaces.
    const auto at = GetTargetPosition(ring);
    mark->transform().set_position(at);
    hitPlaces.push_back(at);
    ++hits;
    if (auto table = mark->GetComponent<IQXRefData>()) {
        Ext::SetSpriteName(*table, kMarkSprite, RandImg());
        Ext::StartAnimation(*table, kMarkTween, false, true);
    }
    // The ring number floats up from the tip stack.
    if (auto tips = t->ProbeEngineElement<TipsCtrl>(kTip))
        tips->ShowTip(FormatArg(ring), TipsCtrl::ShowType::Text);
}

// Wraps the throw's awards as an ordinary award response for the dialog layer. Each award is
// copied, so whatever the dialog does to them leaves _awardList as it was for CloseRewardView,
// which still needs it for the rows. Null awards are left out.
void OperationalActivityDiceView::OpenAwards() {
    auto award = std::make_shared<msg::QX8_AwardResponse>(0);
    auto copies = std::make_shared<std::vector<MarchResource>>();
    for (const auto& a : _awardList)
        if (a) copies->push_back(std::make_shared<msg::QX8_ResourceResponse>(*a));
    award->set_ListResponse(copies);
    DialogMgr::Instance().Response(award);
}

void OperationalActivityDiceView::GenAward(int32_t ring, const MarchResource& award) {
    auto t = RefData();
    if (!t) return;
    auto row = QXRefDataBaseExtension::Instantiate(*t, t->GetEngineElementTransform(kAwardRows),
                                                   kAwardRow);
    if (!row) return;
    row->SetActive(true);
    if (auto table = row->GetComponent<IQXRefData>()) {
        // The fresh row's own text is the pattern, and the ring number goes into its placeholder.
        // Writing the result back uses the pattern up, so each award needs a new row.
        const std::string text = Format(Ext::GetText(*table, kRowText), ring);
        Ext::SetText(*table, kRowText, text);
        rowTexts.push_back(text);
        // The row's cell is a pooled item cell, small enough for the row.
        Ext::InstantiatePoolUnit<ItemData6>(
            *table, kRowCell, ItemData6::TemplateId, QXLResType::TemplateUIComponent,
            Callback<void(Ref<ItemData6>)>(Token(), [award](const Ref<ItemData6>& cell) {
                if (!cell) return;
                cell->SetScale(kRowCellScale);
                cell->SetMode(ItemData6::Mode::Simple);
                cell->SetClickEvent(
                    ItemData6::OnClick([](ItemData6* c) { Utils::ShowItemTip(c, 0); }));
                cell->SetResponse(award);
            }));
    }
    Ext::RepositionAll(*t, kAwardRows, true, false);
}

// Ends a throw, whether its popup was closed or it had no awards to show. It also runs when the
// popup of a claimed target closes, as the close event is the same for both.
void OperationalActivityDiceView::CloseRewardView() {
    // Pair the rings with their awards while both last: a shorter award list ends the rows.
    const std::vector<int32_t> rings(_indexs.begin(), _indexs.end());
    // Emptied here, so that a later close without a new throw, such as after a claim, adds no
    // rows.
    _indexs.clear();
    // The queue is shared with the timer's action and stop condition, which outlive this call.
    auto rows = std::make_shared<std::deque<std::pair<int32_t, MarchResource>>>();
    for (auto& row : AwardRows(rings, _awardList)) rows->push_back(row);
    if (!rows->empty()) {
        Ref<OperationalActivityDiceView> self(this);
        QXTickHelper::Repeat(QXTickHelper::Action(Token(),
                                                  [self, rows] {
                                                      if (!self || rows->empty()) return;
                                                      auto [ring, award] = rows->front();
                                                      rows->pop_front();
                                                      self->GenAward(ring, award);
                                                  }),
                             0.f, kRowEvery,
                             QXTickHelper::Condition([rows] { return rows->empty(); }), this);
    }
    // _bAward marks a claim made through key 103: no throw has ended then, so the characters stay
    // where they are.
    if (!_bAward) AnimationMoveOut();
    GrayState(false);
    SetTotalStepNumber(totalStep);
    // This call also frees the characters, which a throw has locked.
    SetResidueNumber(residueNumber);
    if (!cacheRanking1.empty()) {
        InitRankingData(cacheRanking1);
        cacheRanking1.clear();
    }
    if (marchNumAwards1) {
        SetAccumAward(marchNumAwards1);
        marchNumAwards1 = nullptr;
    }
    Ref<OperationalActivityDiceView> self(this);
    // Parked updates are shown a little later, after the throw's own ranking. The flag below is
    // cleared at once, so a push arriving in between is shown directly by _OnInit.
    StartRoutineWaitForSeconds(kCheckDelay, [self] {
        if (self) self->CheckData();
    });
    isPlayAnimation = false;
    _bAward = false;
}

// Sends the characters off one after another. The counter is shared between the action and the
// stop condition, and the step that takes it to ROLECOUNT starts the wait for the new ones. A
// missing character is still counted, so the sequence comes to its end.
void OperationalActivityDiceView::AnimationMoveOut() {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kStage, false);
    Ext::SetScale(*t, kStage, {0.3f, 0.3f, 0.3f});
    auto k = std::make_shared<int32_t>(0);
    Ref<OperationalActivityDiceView> self(this);
    QXTickHelper::Repeat(
        QXTickHelper::Action(Token(),
                             [self, k] {
                                 if (!self || *k >= ROLECOUNT) return;
                                 if (auto* role = self->Role(*k))
                                     Ext::StartAnimation(*role, kWalkOff, false, true);
                                 if (++*k < ROLECOUNT) return;
                                 self->StartRoutineWaitForSeconds(kRoleWait, [self] {
                                     if (self) self->OpenFinishAnition();
                                 });
                             }),
        0.f, kRoleEvery, QXTickHelper::Condition([k] { return *k >= ROLECOUNT; }), this);
}

// Draws without putting back, so characters do not repeat until the list runs out. From {1, 2, 3,
// 4}, drawing 3 leaves {1, 2, 4} for the next call. An empty table gives 0, for which DressRole
// finds no name.
int32_t OperationalActivityDiceView::RandCharterImg() {
    // Fewer than three characters in the table: they are drawn again.
    if (ranList.empty())
        for (const auto& [id, name] : _charlAttDict) ranList.push_back(id);
    if (ranList.empty()) return 0;
    const auto at = Utils::GetRand(0, static_cast<int32_t>(ranList.size()) - 1);
    const int32_t id = ranList[static_cast<size_t>(at)];
    ranList.erase(ranList.begin() + at);
    return id;
}

// Puts a drawn portrait and name on character k and returns its table for the caller to animate.
// The character is looked up before the draw, so a missing one uses up no id.
IQXRefData* OperationalActivityDiceView::DressRole(int32_t k) {
    auto* role = Role(k);
    if (!role) return nullptr;
    const int32_t id = RandCharterImg();
    Ext::SetTexture(*role, kPortrait, id, QXLResType::TextureUIImage, nullptr, 50);
    auto name = _charlAttDict.find(id);
    Ext::SetText(*role, kRoleName, name == _charlAttDict.end() ? "" : name->second);
    return role;
}

void OperationalActivityDiceView::OpenFinishAnition() {
    // Refill from the whole table, so that the new characters differ from each other whenever it
    // has enough entries; some may be the same as those who just left.
    ranList.clear();
    for (const auto& [id, name] : _charlAttDict) ranList.push_back(id);
    auto k = std::make_shared<int32_t>(0);
    Ref<OperationalActivityDiceView> self(this);
    QXTickHelper::Repeat(
        QXTickHelper::Action(Token(),
                             [self, k] {
                                 if (!self || *k >= ROLECOUNT) return;
                                 if (auto* role = self->DressRole(*k))
                                     Ext::StartAnimation(*role, kWalkOn, false, true);
                                 // Only the step for the last character goes on to play the
                                 // arrival animation and clear the draw list.
                                 if (++*k < ROLECOUNT) return;
                                 if (auto t = self->RefData())
                                     Ext::StartAnimation(*t, kArrived, false, true);
                                 self->ranList.clear();
                             }),
        0.f, kRoleEvery, QXTickHelper::Condition([k] { return *k >= ROLECOUNT; }), this);
}

void OperationalActivityDiceView::_OnFunction(int keyEvent) {
    QXSceneViewer::_OnFunction(keyEvent);
    auto t = RefData();
    if (!QXThriftData() || !t) return;
    switch (keyEvent) {
        case kRole1:
        case kRole1 + 1:
        case kRole1 + 2: {
            if (residueNumber < 1) {
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNoThrows), 2, 0, true, 2,
                                              0);
                // One bubble at a time: a second tap would start a second timer, and the first
                // would then hide the bubble early.
                if (bubbleShown_) break;
                bubbleShown_ = true;
                Ext::SetVisiable(*t, kBubble, true);
                Ref<OperationalActivityDiceView> self(this);
                StartRoutineWaitForSeconds(kBubbleSeconds, [self] {
                    if (!self) return;
                    self->bubbleShown_ = false;
                    if (auto tt = self->RefData()) Ext::SetVisiable(*tt, kBubble, false);
                });
                break;
            }
            if (auto* role = Role(keyEvent - kRole1))
                Ext::StartAnimation(*role, kThrow, false, true);
            // Locked before the request goes out, so a quick second tap cannot send another throw;
            // SetResidueNumber unlocks it.
            SetRoleCanClick(false);
            // Until its popup closes: a throw-all meanwhile would take over the throw's awards.
            GrayState(true);
            RequestFactory::SendQX8_PlayerMarchRequest(kOne);
            break;
        }
        case 101:
            if (residueNumber < 1) {
                DialogMgr::Instance().AddHint(ConstDict::Instance().Get(kNoThrows), 0, 0, true, 2,
                                              0);
                break;
            }
            RequestFactory::SendQX8_PlayerMarchRequest(kAll);
            GrayState(true);
            SetRoleCanClick(false);
            break;
        case 102:
            RequestFactory::SendQX8_PlayerMarchRequest(kRechargeKind);
            break;
        case 103:
            // The label is read as the state that SetAccumAward left there.
            if (!Ext::GetText(*t, kClaim).empty()) {
                // Set before the claim is sent, so that the close of its award popup is not taken
                // for the end of a throw.
                _bAward = true;
                RequestFactory::SendQX8_PlayerMarchRequest(kClaimed);
            } else {
                SubViewContainerTip::Open(OperationalActivityDiceTip2::TemplateId,
                                          {std::any(marchNumAwards)});
            }
            break;
        default:
            break;
    }
}

void RegisterDiceMarch() {
    engine::ComponentTypes::RegisterOnce<OperationalActivityDiceView>(
        "OperationalActivityDiceView");
    engine::ComponentTypes::RegisterOnce<DiceRankingItem>("DiceRankingItem");
    engine::ComponentTypes::RegisterOnce<DiceTargetItem>("DiceTargetItem");
    engine::ComponentTypes::RegisterOnce<OperationalActivityDiceTip1>(
        "OperationalActivityDiceTip1");
    engine::ComponentTypes::RegisterOnce<OperationalActivityDiceTip2>(
        "OperationalActivityDiceTip2");
    QXTriggerDelegate::Register<OperationalActivityDiceView>(
        "OnFunction", &OperationalActivityDiceView::OnFunction);
    QXTriggerDelegate::Register<OperationalActivityDiceView>("OnClose",
                                                             &OperationalActivityDiceView::OnClose);
}

}  // namespace qx::features::activity
