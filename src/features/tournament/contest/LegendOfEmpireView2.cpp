/*
 * Runs the preliminaries screen: the player's three rows of generals face an opponent's, and the
 * player can edit or swap rows, fight, and open the reports and the ranking. Buttons send requests
 * through OnFunction and the answers come back through UpdateData. A fight is spread over time: a
 * waiting animation repeats until the round arrives in newData, the opponent change plays, and
 * WaitAnimationTime then merges the round into _reponse. Two flags hold back further presses
 * meanwhile, one for animations and one for the fight's answer. Own rows sit at elements kRows,
 * kRows + 2 and kRows + 4, with the opponent's row at the element after each.
 */
#include "features/tournament/contest/LegendOfEmpireView2.h"

#include <string>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/tournament/contest/LegendOfEmpireRanks.h"
#include "features/tournament/kingsfight/StageEditor.h"
#include "framework/QXLoader.h"
#include "framework/SceneExtensions.h"
#include "protocol/GeneralFormation.h"
#include "protocol/PlayerAgainstDate.h"
#include "protocol/PreliminaryRound.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/RequestFactory.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/toolkit/FeedbackInformationContrl.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/TweenKinds.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using General = std::shared_ptr<msg::QX8_GeneralResponse>;

constexpr float kScorePopSeconds = 1.2f, kPulseSeconds = 0.2f, kPulseScale = 1.2f;
constexpr int32_t kEffectPriority = 50;

std::string Labelled(int32_t label, int32_t value) {
    return Format("{0}:{1}", ConstDict::Instance().Get(label), value);
}
void Hint(int32_t text) {
    DialogMgr::Instance().AddHint(ConstDict::Instance().Get(text), 1, 0, true, 2, 0);
}
}  // namespace

// ---- one row

void LegendOfEmpireAgainstItem::Init(const Formation& value) {
    // Both the server's formations and the ones FillFormationData builds from the map come through
    // here. A null formation shows the empty mark and a power of 0.
    Response = value;
    auto t = RefData();
    if (!t) return;
    const auto& generals = value ? value->get_GeneralList() : nullptr;
    Ext::SetVisiable(*t, kEmpty, !generals || generals->empty());
    // Summed in 64 bits: three generals of 1,500,000,000 each make 4,500,000,000, more than an
    // int32_t can hold.
    int64_t power = 0;
    if (generals)
        for (const auto& g : *generals)
            if (g) power += g->get_General_fighting_capacity_long();
    Ext::SetText(*t, kPower, std::to_string(power));
    if (!generals) return;
    Ref<LegendOfEmpireAgainstItem> self(this);
    Ext::UpdateListPoolUnitRef<QXGeneralCard, General>(
        *this, kIcons, kIconTemplate, QXLResType::TemplateUIComponent, _cache, *generals,
        Ext::SetMethod<QXGeneralCard, General>(
            [](const Ref<QXGeneralCard>& card, const General& g) {
                if (card) card->SetGeneral(g, false);
            }),
        Ext::OnFinish([self] {
            // Runs when the icons are finished, which may be after the row is gone. The icons are
            // laid out here because their number on the row is settled only now.
            if (!self) return;
            if (auto q = self->RefData()) Ext::RepositionAll(*q, kIcons, true, false);
        }));
}

// ---- the screen

LegendOfEmpireView2::LegendOfEmpireView2() : generalFormation(std::make_shared<Formations>()) {
    // Rows 1 to 3 exist from the start, each with no generals, so FillFormationData and PlaySwap
    // find their keys before a round brings its own map.
    for (int32_t row = 1; row <= 3; ++row)
        generalFormation->insert_or_assign(row, std::make_shared<OrderedMap<int32_t, int32_t>>());
}

// The request takes the formations right after the op, while this helper takes them last, so that
// callers without any can leave them out.
void LegendOfEmpireView2::Send(int8_t op, int8_t replaceIndex, int8_t rankingType,
                               const std::shared_ptr<Formations>& formations) {
    RequestFactory::SendQX8_CrossServiceFightRequest(op, formations, replaceIndex, rankingType, 0,
                                                     0, 0, 0, 0);
}

void LegendOfEmpireView2::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    Ref<LegendOfEmpireView2> self(this);
    RegisterInvokable(kWaitAnimation, [self] {
        if (self) self->WaitAnimationTime();
    });
    auto t = RefData();
    if (!t) return;
    // The home places of the player's three rows. A swap animation moves the rows, and PlaySwap
    // puts them back here afterwards, so the places must be read before any animation has run.
    engine::Vector3* starts[] = {&_pos1, &_pos2, &_pos3};
    for (int k = 0; k < 3; ++k)
        if (auto row = t->GetEngineElementTransform(kRows + 2 * k))
            *starts[k] = row->localPosition();
    QXLoader::Load<engine::GameObject>(
        kEffectTemplate, QXLResType::TemplateUIParticle,
        QXLoader::OnLoaded<engine::GameObject>([self](Ref<engine::GameObject> obj, bool error) {
            if (!obj) return;
            auto table = self ? self->RefData() : Ref<IQXRefData>();
            auto parent =
                table ? table->GetEngineElementTransform(kEffectParent) : Ref<engine::Transform>();
            // The effect can arrive after the screen has closed, or find no parent to hang on; it
            // is destroyed then, so that it doesn't stay in the scene without an owner.
            if (error || !parent) {
                engine::Destroy(Ref<engine::Object>(obj.Get()));
                return;
            }
            TransformExtension::Default(Ref<engine::Transform>(&obj->transform()), parent, true);
            // Kept hidden as a pattern: FlyAnimation copies it and shows the copies.
            obj->SetActive(false);
            self->effect = obj;
        }),
        {}, kEffectPriority);
    // The length of the opponent change, which SwapOpponentAnimation uses as its delay before the
    // new round is put on screen.
    _dTime = Utils::GetnTweenGroupMaxWaitTime(t.Get(), kOpponentChange);
}

// Returns the round's own entry for the player, not a copy, so changes made through it change the
// round; WaitAnimationTime relies on this. Null when the round has no list or the player isn't in
// it.
LegendOfEmpireView2::Player LegendOfEmpireView2::Mine(const Round& round) {
    if (!round || !round->get_PlayerAgainstDateList()) return nullptr;
    for (const auto& p : *round->get_PlayerAgainstDateList())
        if (p && p->get_User_id() == QXUserInfo::GameUserId()) return p;
    return nullptr;
}

// Compares pointers, not user ids, so `mine` must come from the same round. An entry taken from
// another round would match nothing, and the player could be returned as their own opponent. With
// a null `mine` the first entry is returned.
LegendOfEmpireView2::Player LegendOfEmpireView2::OtherThan(const Round& round, const Player& mine) {
    if (!round || !round->get_PlayerAgainstDateList()) return nullptr;
    for (const auto& p : *round->get_PlayerAgainstDateList())
        if (p && p != mine) return p;
    return nullptr;
}

Ref<LegendOfEmpireAgainstItem> LegendOfEmpireView2::Row(int32_t element) {
    auto t = RefData();
    return t ? t->GetEngineElement<LegendOfEmpireAgainstItem>(element, false)
             : Ref<LegendOfEmpireAgainstItem>();
}

void LegendOfEmpireView2::ShowCounts() {
    auto t = RefData();
    if (!t || !_reponse) return;
    Ext::SetText(*t, kFightsLeft,
                 Format(ConstDict::Instance().Get(kFightsText), int32_t(_reponse->get_LaveNum())));
    Ext::SetText(
        *t, kRounds,
        Format(ConstDict::Instance().Get(kRoundsText), int32_t(_reponse->get_TotalRounds())));
}

void LegendOfEmpireView2::ShowMine(const Player& mine) {
    auto t = RefData();
    if (!t || !mine) return;
    auto portrait = t->GetEngineElement<PlayerPotoItem>(kMine, false);
    if (!portrait) return;
    // The name is left blank, and the score and rank are written after Init, into labels 3 and 4.
    portrait->Init(mine->get_Icon(), std::string(), true, 0, std::string(), nullptr, 0);
    if (auto q = portrait->RefData()) {
        Ext::SetText(*q, 3, Labelled(kScoreText, mine->get_IntegralNum()));
        Ext::SetText(*q, 4, Labelled(kRankText, mine->get_Ranking()));
    }
}

void LegendOfEmpireView2::ShowOther(const Player& other, bool init) {
    auto t = RefData();
    if (!t || !other) return;
    auto portrait = t->GetEngineElement<PlayerPotoItem>(kOther, false);
    if (!portrait) return;
    // The id is copied into the click handler, and the handler is bound anew for each opponent, so
    // a click after a fight opens the new opponent's page and not the previous one's.
    const int32_t user = other->get_User_id();
    portrait->BindClick(Callback<void(Ref<PlayerPotoItem>)>(
        [user](const Ref<PlayerPotoItem>&) { Utils::OpenPlayerInfoView(user, true); }));
    // Another player's name is shown as typed, not as markup (the portrait's own init escapes).
    const std::string name = other->get_UserName().value_or(std::string());
    if (init) portrait->Init(other->get_Icon(), name, true, 0, std::string(), nullptr, 0);
    auto q = portrait->RefData();
    if (!q) return;
    // After a fight only the name and the icon change. This path writes the label itself and so
    // must escape the name; the path above passes it raw, since escaping it twice would show the
    // escapes.
    if (!init) {
        Ext::SetText(*q, 2, widgets::EscapeMarkup(name));
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*q, 1, other->get_Icon());
    }
    Ext::SetText(*q, 3, other->get_ServerIdStr().value_or(std::string()));
}

void LegendOfEmpireView2::InitData(const TBasePtr& data) {
    auto round = std::dynamic_pointer_cast<msg::PreliminaryRound>(data);
    if (!round) return;
    _reponse = round;
    ShowCounts();
    // The editor edits the record's own map.
    if (round->get_GeneralMaps())
        generalFormation = std::const_pointer_cast<Formations>(round->get_GeneralMaps());
    // Without a player list the counts and the formation map are still taken over, while the
    // portraits, rows and marks stay as they were.
    if (!round->get_PlayerAgainstDateList()) return;
    const auto mine = Mine(round);
    ShowMine(mine);
    const auto other = OtherThan(round, mine);
    ShowOther(other, true);
    Pair(mine, other, true);
    if (round->get_StateList()) SetRoundStates(*round->get_StateList());
}

// Matches each of the player's formations with the opponent's of the same Against_id, in the order
// of the player's list. With own ids 1, 2, 3 and the opponent's 3, 1, 2 the pairs are 1-1, 2-2 and
// 3-3, so facing rows belong together however the server sorted them. Own rows are drawn only when
// isInit is set; after a fight just the opponent's change.
void LegendOfEmpireView2::Pair(const Player& mine, const Player& other, bool isInit) {
    if (!mine || !other || !mine->get_GeneralFormationList() || !other->get_GeneralFormationList())
        return;
    // Cleared only past the check above, so an incomplete answer keeps the earlier pairs and their
    // rows.
    _againstDict.clear();
    for (const auto& m : *mine->get_GeneralFormationList()) {
        if (!m) continue;
        bool known = false;
        // The same formation object listed twice makes one pair, not two.
        for (const auto& [k, v] : _againstDict) known = known || k == m;
        if (known) continue;
        for (const auto& o : *other->get_GeneralFormationList())
            if (o && o->get_Against_id() == m->get_Against_id()) {
                _againstDict.emplace_back(m, o);
                break;
            }
    }
    for (size_t k = 0; k < _againstDict.size(); ++k) {
        const auto element = static_cast<int32_t>(kRows + 2 * k);
        if (isInit)
            if (auto row = Row(element)) row->Init(_againstDict[k].first);
        if (auto row = Row(element + 1)) row->Init(_againstDict[k].second);
    }
}

// Redraws the player's rows from generalFormation, which maps a row to its cells and a cell to a
// general's id. Each row is turned into a temporary formation so that it can use the same Init as
// the server's. Ids that GeneralMgr doesn't know are left out.
void LegendOfEmpireView2::FillFormationData() {
    if (!generalFormation) return;
    int32_t k = 0;
    for (const auto& [rowId, cells] : *generalFormation) {
        // The counter moves on even when the row isn't found, so the second entry of the map
        // always goes to kRows + 2 and later rows keep their places.
        auto row = Row(kRows + 2 * k++);
        if (!row) continue;
        auto formation = std::make_shared<msg::GeneralFormation>();
        formation->set_Index(static_cast<int8_t>(rowId));
        auto list = std::make_shared<std::vector<General>>();
        if (cells)
            for (const auto& [cell, id] : *cells)
                if (auto g = GeneralMgr::Instance().GetGeneralResponse(id)) list->push_back(g);
        formation->set_GeneralList(list);
        row->Init(formation);
    }
}

// Judges by the icons on screen, not by the map: every row found needs at least kMinPerRow active
// ones. A row that isn't found is passed over, but if none is found the answer is false.
bool LegendOfEmpireView2::IsFormation() {
    bool any = false;
    for (int32_t element : {kRows, kRows + 2, kRows + 4}) {
        auto row = Row(element);
        if (!row) continue;
        any = true;
        // Icons left over from a longer row stay pooled, hidden.
        int32_t shown = 0;
        for (const auto& icon : row->GeneralFormation())
            if (icon && icon->gameObject().activeSelf()) ++shown;
        if (shown < kMinPerRow) return false;
    }
    return any;
}

// State i goes to the mark kMarks + i and the text kMarkTexts + i; 1 is a win and any other value
// a loss. States 1, 0 give a won mark with text 0 and then a lost mark with text 1. States beyond
// the marks the screen has are skipped, and marks beyond the list keep what they show.
void LegendOfEmpireView2::SetRoundStates(const std::vector<int32_t>& states) {
    auto t = RefData();
    if (!t) return;
    for (size_t i = 0; i < states.size(); ++i) {
        const auto at = static_cast<int32_t>(i);
        const bool won = states[i] == 1;
        if (t->Exist(kMarks + at)) Ext::SetSpriteName(*t, kMarks + at, won ? kWonMark : kLostMark);
        if (t->Exist(kMarkTexts + at))
            if (const auto* text =
                    ConstDict::Instance().GetStringListValue(kStateTexts, won ? 0 : 1))
                Ext::SetText(*t, kMarkTexts + at, *text);
    }
}

void LegendOfEmpireView2::OnFunction(int32_t code) {
    // Busy while a swap or fight animation plays or a fight's answer is awaited. A second fight or
    // a swap in that time would change rows the running animation is about to redraw.
    const bool busy = isPlayAnimationing || isServerReqseting;
    switch (code) {
        case RankingList:
            Send(Ranking, 0, 1);
            return;
        case Reports:
            if (!busy) Send(ReportList);
            return;
        case SwapFirst:
        case SwapSecond:
            // The number names the upper of the two rows: 1 exchanges rows 1 and 2, 2 exchanges
            // rows 2 and 3. Nothing moves until the answer reaches PlaySwap.
            if (!busy) Send(Swap, static_cast<int8_t>(code == SwapFirst ? 1 : 2));
            return;
        case Fight: {
            if (busy) return;
            // Both conditions are checked before sending, and the player sees one hint at most,
            // the formation's first. With no record yet there count as no fights left.
            if (!IsFormation()) return Hint(kNotFormed);
            if (!_reponse || _reponse->get_LaveNum() <= 0) return Hint(kNoFightsLeft);
            Send(Fought);
            // The two flags are lowered separately: the request's by the fight's answer in
            // UpdateData, the animation's once the result is on screen or turns out to be missing.
            isPlayAnimationing = isServerReqseting = true;
            Ref<LegendOfEmpireView2> self(this);
            if (auto t = RefData(); t && t->Exist(kWaiting))
                nTweenGroup::StartAnimation(t->GetEngineElement<nTweenGroup>(kWaiting), false,
                                            false, [self] {
                                                if (self) self->SwapOpponentAnimation();
                                            });
            return;
        }
        default:
            // Other codes open the editor with the remainder as the selection, so a code of 65
            // landing here selects 5.
            OpenEditor(code % 30);
            return;
    }
}

// The editor is set up when its screen is ready, so this screen may be gone by then and is checked
// in both callbacks. Saving sends a copy of the teams; the rows here are redrawn only when the
// Saved answer comes.
void LegendOfEmpireView2::OpenEditor(int32_t selected) {
    Ref<LegendOfEmpireView2> self(this);
    stageeditor::Open(
        [self, selected](IMultiEmbattleEditor& editor) {
            if (!self || !self->generalFormation) return;
            stageeditor::SetUpPreliminaries(
                editor, Ref<engine::Object>(self.Get()), *self->generalFormation, selected,
                [self](const OrderedMap<int32_t, TeamCells>& teams) {
                    if (self) Send(Saved, 0, 0, std::make_shared<Formations>(teams));
                });
        },
        stageeditor::kPreliminariesScreen);
}

// Called each time the waiting animation ends, to choose what follows: the opponent change if the
// round is there, another waiting turn if the answer is still out, or nothing. If the animation
// takes 0.5 s and the answer 1.2 s, it plays three times and the change starts at 1.5 s.
void LegendOfEmpireView2::SwapOpponentAnimation() {
    auto t = RefData();
    Ref<LegendOfEmpireView2> self(this);
    if (newData) {
        if (t && t->Exist(kOpponentChange)) {
            nTweenGroup::StartAnimation(t->GetEngineElement<nTweenGroup>(kOpponentChange), false,
                                        false, nullptr);
            FlyAnimation();
        }
        // At most one WaitAnimationTime is left pending. It is scheduled even when the screen has
        // no opponent-change group, since it also merges the round and frees the buttons.
        CancelInvoke(kWaitAnimation);
        Invoke(kWaitAnimation, _dTime);
        return;
    }
    if (isServerReqseting && t && t->Exist(kWaiting)) {
        nTweenGroup::StartAnimation(t->GetEngineElement<nTweenGroup>(kWaiting), false, false,
                                    [self] {
                                        if (self) self->SwapOpponentAnimation();
                                    });
        return;
    }
    // The fight's answer came without a round: nothing changes, and the buttons work again.
    if (!isServerReqseting) isPlayAnimationing = false;
}

// Merges the fight's round into _reponse instead of replacing it: the counts, score, rank and
// opponent are taken over, while the player's own formations and the map the editor works on stay.
void LegendOfEmpireView2::WaitAnimationTime() {
    isPlayAnimationing = false;
    if (!newData || !_reponse) return;
    _reponse->set_LaveNum(newData->get_LaveNum());
    _reponse->set_TotalRounds(newData->get_TotalRounds());
    ShowCounts();
    // Mine from the new round carries the new score, mine from _reponse the old one; both are
    // needed for the difference below.
    const auto mineNew = Mine(newData), mine = Mine(_reponse);
    auto t = RefData();
    if (mineNew && mine && t) {
        if (auto portrait = t->GetEngineElement<PlayerPotoItem>(kMine, false)) {
            auto pop = portrait->gameObject().GetComponent<FeedbackInformationContrl>();
            // The component is added once and found again after later fights.
            if (!pop) pop = portrait->gameObject().AddComponent<FeedbackInformationContrl>();
            pop->Duration = kScorePopSeconds;
            const auto at = portrait->RefData() ? portrait->RefData()->GetEngineElementTransform(3)
                                                : Ref<engine::Transform>();
            // Has to run before the score is overwritten below. Going from 120 to 135 shows +15;
            // after the assignment the difference would be 0. It is placed at the portrait's
            // element 3, the score label.
            pop->AddInfo(Format("+{0}", mineNew->get_IntegralNum() - mine->get_IntegralNum()), at);
        }
        // Writes into the entry held by _reponse, so a ranking opened later is given the new score
        // and rank too.
        mine->set_IntegralNum(mineNew->get_IntegralNum());
        mine->set_Ranking(mineNew->get_Ranking());
        ShowMine(mine);
    }
    // Takes mineNew, the entry from the same round, because OtherThan compares pointers.
    const auto other = OtherThan(newData, mineNew);
    if (other) {
        // The list keeps the player's old entry, just updated, next to the new opponent, so Mine
        // still finds it after the next fight.
        auto list = std::make_shared<std::vector<Player>>();
        if (mine) list->push_back(mine);
        list->push_back(other);
        _reponse->set_PlayerAgainstDateList(list);
        ShowOther(other, false);
    }
    Pair(mine, other, false);
    // Marks the round as used. Left set, it would make the next fight's first waiting turn end
    // with this old round.
    newData = nullptr;
}

// Sends three copies of the effect from their starts to one target. Until the effect has loaded
// there is nothing to copy, and the fight goes on without it.
void LegendOfEmpireView2::FlyAnimation() {
    auto t = RefData();
    if (!t || !effect) return;
    Ref<engine::GameObject>* copies[] = {&effect1, &effect2, &effect3};
    auto target = t->GetEngineElementTransform(kTarget);
    for (int k = 0; k < 3; ++k) {
        auto start = t->GetEngineElementTransform(kEffectStarts + k);
        if (!start) continue;
        auto& copy = *copies[k];
        // Copies are made on the first flight and kept in effect1 to effect3; later flights only
        // show and move them.
        if (!copy) {
            copy = engine::Instantiate(effect);
            if (!copy) continue;
            TransformExtension::Default(Ref<engine::Transform>(&copy->transform()), start, true);
        }
        copy->SetActive(true);
        // After an earlier flight the copy still lies at the target, so it goes back to its start.
        copy->transform().set_position(start->position());
        if (!target) continue;
        auto fly = copy->GetComponent<widgets::TweenPosition>();
        if (!fly) fly = copy->AddComponent<widgets::TweenPosition>();
        // Start and target may hang under different parents, so the flight uses world positions,
        // which match from and to below.
        fly->worldSpace = true;
        fly->from = start->position();
        fly->to = target->position();
        fly->duration = eTime;
        // All copies fly for the same time, so the pulse is tied to the third alone; otherwise it
        // would be started three times over.
        const bool last = k == 2;
        // The callback holds its own references, so it doesn't reach into the screen's members,
        // which may be gone when the flight ends.
        Ref<engine::GameObject> flying = copy;
        Ref<engine::Transform> aim = target;
        fly->SetOnFinished(widgets::EventDelegate([flying, aim, last] {
            if (flying) flying->SetActive(false);
            if (!last || !aim) return;
            auto pulse = aim->gameObject().GetComponent<widgets::TweenScale>();
            if (!pulse) pulse = aim->gameObject().AddComponent<widgets::TweenScale>();
            // Grows the target from its present scale by a fifth, 1 to 1.2 in 0.2 s, then sets it
            // straight back to 1.
            pulse->from = aim->localScale();
            pulse->to = aim->localScale() * kPulseScale;
            pulse->duration = kPulseSeconds;
            pulse->SetOnFinished(widgets::EventDelegate([aim] {
                if (aim) aim->set_localScale(engine::Vector3::one());
            }));
            pulse->ResetToBeginning();
            pulse->PlayForward();
        }));
        // A reused tween stands at its end from the last flight and has to be rewound to play
        // again.
        fly->ResetToBeginning();
        fly->PlayForward();
    }
}

// Shows a swap the server has confirmed: `s` and the row after it change places, and anything
// under 1 means no swap. The rows' elements move during the animation, but the map changes only at
// its end.
void LegendOfEmpireView2::PlaySwap(int32_t s) {
    if (s < 1) return;
    auto t = RefData();
    if (!t) return;
    const int32_t group = s == 1 ? kSwapFirst : kSwapSecond;
    isPlayAnimationing = true;
    Ref<LegendOfEmpireView2> self(this);
    auto done = [self, s] {
        if (!self) return;
        self->isPlayAnimationing = false;
        auto& map = *self->generalFormation;
        // Only the contents change places while the keys stay in order, so row 1 is still drawn
        // first. With s = 2 the cells of rows 2 and 3 are exchanged.
        if (map.contains(s) && map.contains(s + 1)) std::swap(map.at(s), map.at(s + 1));
        // First the rows are redrawn with their exchanged contents, then the elements go back to
        // their home places. The picture stays the same, and the next swap again starts from the
        // right positions.
        self->FillFormationData();
        const engine::Vector3 starts[] = {self->_pos1, self->_pos2, self->_pos3};
        if (auto q = self->RefData())
            for (int k = 0; k < 3; ++k)
                if (auto row = q->GetEngineElementTransform(kRows + 2 * k))
                    row->set_localPosition(starts[k]);
    };
    auto anim = t->Exist(group) ? t->GetEngineElement<nTweenGroup>(group) : Ref<nTweenGroup>();
    // When the group is missing or can't start, the end step runs at once, so the swap still takes
    // effect and the animation flag is lowered.
    if (!anim || !nTweenGroup::StartAnimation(anim, true, true, done)) done();
}

void LegendOfEmpireView2::UpdateData(
    int32_t respType, const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& resp) {
    if (!resp) return;
    switch (respType) {
        case Saved:
            // A formation map in the answer serves as the sign that the save went through. The
            // rows are then drawn from the record's own map, the one the editor was given.
            if (resp->get_PreliminaryRound() && resp->get_PreliminaryRound()->get_GeneralMaps()) {
                if (_reponse && _reponse->get_GeneralMaps())
                    generalFormation =
                        std::const_pointer_cast<Formations>(_reponse->get_GeneralMaps());
                FillFormationData();
            }
            return;
        case Swap:
            PlaySwap(resp->get_SuccessIndex());
            return;
        case Fought:
            // The round is only stored here and shown once the waiting animation ends, though the
            // marks change at once. An answer without a round leaves newData null, and
            // SwapOpponentAnimation then just frees the buttons.
            isServerReqseting = false;
            if (const auto& round = resp->get_PreliminaryRound()) {
                newData = round;
                if (round->get_StateList()) SetRoundStates(*round->get_StateList());
            }
            return;
        case ReportList:
            LegendOfEmpireRecordView::Open(resp->get_PlayerBattleReportList(),
                                           ConstDict::Instance().Get(kReportsTitle));
            return;
        case Ranking: {
            if (!resp->get_PlayerCrossServiceRankingList()) return;
            Ref<LegendOfEmpireView2> self(this);
            LegendOfEmpireRankView::Open(
                kRankScreen, resp, std::string(), [self](LegendOfEmpireRankView& view) {
                    // Reads the standing when the ranking view asks for it, not when the request
                    // was sent, so it includes the fights merged so far.
                    if (!self || !self->_reponse) return;
                    if (auto mine = Mine(self->_reponse))
                        view.AdditionData(mine->get_Ranking(), self->_reponse->get_TotalRounds(),
                                          mine->get_IntegralNum());
                });
            return;
        }
        default:
            return;
    }
}

void RegisterLegendOfEmpireView2() {
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireView2>("LegendOfEmpireView2");
    engine::ComponentTypes::RegisterOnce<LegendOfEmpireAgainstItem>("LegendOfEmpireAgainstItem");
    // Only the screen gets button handlers here; the rows merely display what it gives them.
    QXTriggerDelegate::Register<LegendOfEmpireView2>("OnFunction",
                                                     &LegendOfEmpireView2::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireView2>("OnClose", &LegendOfEmpireView2::OnClose);
}

}  // namespace qx::features::tournament
