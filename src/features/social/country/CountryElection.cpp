/*
 * Shows a country's election: its current state, a countdown and the list of candidates. Loading
 * the tab sends a request, and the reply reaches the viewer's _OnInit, which sets the blocks for
 * the state and updates the candidate rows. When the countdown runs out the viewer asks for the
 * data again, so the next state is drawn by the same path. Rows send votes and manifestos
 * themselves and leave it to a later reply to change what they show.
 */
#include "features/social/country/CountryElection.h"

#include <algorithm>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "framework/QXTickHelper.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "state/player/PlayerData.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/EventDelegate.h"
#include "widgets/Label.h"
#include "widgets/Markup.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr int32_t kCountryAttribute = 31;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

std::string Escaped(const std::optional<std::string>& s) {
    return widgets::EscapeMarkup(s.value_or(""));
}

// Every line break gone, blanks trimmed at both ends.
std::string OneLine(std::string s) {
    // Breaks are removed, not replaced by a blank: a break between "ab" and "cd" gives "abcd".
    s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    const auto blank = " \t\v\f";
    const size_t a = s.find_first_not_of(blank);
    // Text made of blanks only stops here, since substr with npos as its start would throw.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

void VoteButton(IQXRefData& t, bool voted) {
    Ext::SetButtonState(t, CountryElectionPlayer::kVote,
                        voted ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}
}  // namespace

// ---- a candidate

void CountryElectionPlayer::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // When this language check holds, the input keeps the character limit it already has;
    // otherwise element kLimit supplies it, if the template has one.
    if (Utils::IsCurrentUseSpecialLanguage()) return;
    auto t = RefData();
    if (!t || !t->Exist(kLimit)) return;
    if (auto input = t->GetEngineElement<widgets::Input>(kManifesto, false))
        input->characterLimit = t->GetElement(kLimit).As<int32_t>();
}

void CountryElectionPlayer::SetIsVote(bool value) {
    isVote = value;
    if (auto t = RefData()) VoteButton(*t, value);
}

void CountryElectionPlayer::SetResponse(
    std::shared_ptr<com::tolvo::messages::ClanOfficerResponse> candidate) {
    // Must run before Response is replaced: going from 12 to 15 votes gives tipNum 3. The first
    // record has nothing to compare with and leaves tipNum as it was.
    if (Response && candidate) tipNum = candidate->get_Vote_num() - Response->get_Vote_num();
    Response = std::move(candidate);
    Init();
}

void CountryElectionPlayer::Init() {
    auto t = RefData();
    if (!t || !Response) return;
    const auto& r = Response;
    PlayerData::PlayerList info;
    if (r->get_ClanOfficeInfo()) info = *r->get_ClanOfficeInfo();
    Ext::SetText(*t, kPower, std::to_string(PlayerData::GetAttributeNumber(info, kPowerAttribute)));
    // The share is visible only while isVote is set, so the flag has to be right before Init runs.
    Ext::SetVisiable(*t, kShare, isVote);
    // A total below 1 counts as 1 to avoid dividing by zero. The product below is taken in 64
    // bits, as 30 million votes times 100 no longer fits in 32. Division rounds down: 1 of 3 votes
    // gives 33.
    const int32_t all = AllVoteNum < 1 ? 1 : AllVoteNum;
    Ext::SetText(*t, kShare,
                 Format(Text(kShareText), static_cast<int64_t>(r->get_Vote_num()) * 100 / all));
    Ext::SetText(*t, kName, Escaped(r->get_User_name()));
    Ext::SetText(*t, kContribute, Format(Text(kContributeText), r->get_Vote_contribute()));
    Ext::SetText(*t, kOffice, r->get_Officer_name().value_or(""));
    Ext::SetVisiable(*t, kOriginator, r->get_IsOriginator() == 1);
    if (t->Exist(kCard))
        if (auto card = t->GetEngineElement<PlayerCharaterCard>(kCard, false))
            card->Init(info, false);
    // A candidate id of 0 is not taken for the player, even if the player's own id is 0 too.
    const bool me = r->get_User_id() != 0 && r->get_User_id() == QXUserInfo::GameUserId();
    Ext::SetAlpha(*t, kSelf, me ? 1.f : 0.f);
    Ext::SetInputValue(*t, kManifesto, r->get_Manifesto().value_or(""));
    // Input and collider are switched together, so only the player's own candidate row takes
    // typing.
    if (auto input = t->GetEngineElement<widgets::Input>(kManifesto, false)) input->set_enabled(me);
    Ext::SetBoxColliderEnable(*t, kManifesto, me);
    // tipRunning_ keeps a redraw from starting a second chain beside the one in progress.
    if (tipNum > 0 && !tipRunning_) addVoteTip();
}

// Shows the tips one after another: each call waits addTipTime, adds a copy of the tip, lowers
// tipNum and calls itself while at least 1 is left, so tipNum 3 gives three copies. A reply in
// between overwrites tipNum, and the running chain goes on from the new value.
void CountryElectionPlayer::addVoteTip() {
    tipRunning_ = true;
    Ref<CountryElectionPlayer> self(this);
    QXTickHelper::Waitfor(
        QXTickHelper::Action(Token(),
                             [self] {
                                 // The row may be gone by the time the wait ends.
                                 if (!self) return;
                                 auto t = self->RefData();
                                 if (t && t->Exist(kTip)) {
                                     auto tip = Ext::Instantiate(
                                         *t, Ref<engine::Transform>(&self->transform()), kTip);
                                     if (tip) tip->SetActive(true);
                                 }
                                 ++self->tipsShown_;
                                 --self->tipNum;
                                 // Cleared before the next call, which sets it again; once the
                                 // chain has ended, Init may start a new one.
                                 self->tipRunning_ = false;
                                 if (self->tipNum >= 1) self->addVoteTip();
                             }),
        addTipTime, this);
}

void CountryElectionPlayer::OnVote() {
    // No vote is sent once isVote is set. This method does not set the flag; the viewer does,
    // through SetIsVote, when a reply brings the list.
    if (!Response || isVote) return;
    RequestFactory::SendClanRequest(kVoteRequest, Response->get_User_id(), std::nullopt,
                                    std::nullopt, 0, 0, 0);
}

void CountryElectionPlayer::OnSubmit() {
    if (!Response) return;
    auto t = RefData();
    // Read from the input at this moment, because Response still holds the text of the last reply.
    const std::string text = t ? Ext::GetInputValue(*t, kManifesto) : std::string();
    RequestFactory::SendClanRequest(kManifestoRequest, Response->get_User_id(), std::nullopt, text,
                                    0, 0, 0);
}

// ---- the tab

void CountryElectionViewer::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    // Registered under a name so that InvokeRepeating and CancelInvoke can refer to it.
    RegisterInvokable(kTick, [this] { TimeTick(); });
    // The label's template position is kept because _OnInit moves the label in state 1 and has to
    // put it back in the other states.
    if (auto t = RefData(); t && t->Exist(kKingTime))
        if (auto go = t->GetEngineElementSceneObject(kKingTime))
            pos = go->transform().localPosition();
}

void CountryElectionViewer::_OnDestroy() {
    CancelInvoke(kTick);
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// The argument is not used; TimeTick passes an empty string to reload the tab.
void CountryElectionViewer::ComponentLoadFinish(const std::string&) {
    RequestFactory::SendClanRequest(kLoad, PlayerMgr::Instance().GetAttributeI32(kCountryAttribute),
                                    std::nullopt, std::nullopt, 0, 0, 0);
}

void CountryElectionViewer::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Hidden first; only states 1 and 4 show it again below.
    Ext::SetVisiable(*t, kKingText, false);
    if (r->__isset.questionText) helpText = r->get_QuestionText().value_or("");
    if (r->__isset.kingTimeText) Ext::SetText(*t, kKingTime, r->get_KingTimeText().value_or(""));
    if (r->__isset.state) {
        const int8_t state = r->get_State();
        Ext::SetVisiable(*t, kVoteBlock, state == 2);
        Ext::SetVisiable(*t, kCountdown, state == 3);
        if (state == 2) {
            Ext::SetText(*t, kVoteTime, r->get_VoteTimeText().value_or(""));
            Ext::SetText(*t, kConsume, r->get_VoteConsume().value_or(""));
        } else if (state == 3) {
            Ext::SetVisiable(*t, kCountdownBlock, true);
            if (r->__isset.voteEndTime) {
                residueTime = r->get_VoteEndTime();
                // An earlier countdown is stopped first, or two would run side by side and take
                // off two seconds every second.
                CancelInvoke(kTick);
                // Read before TimeTick lowers the value. With 1 second left, TimeTick shows 1 and
                // leaves 0; testing after that would skip the repeat, and the tick that ends the
                // countdown and reloads would not come.
                const bool over = residueTime < 1;
                TimeTick();
                if (!over) InvokeRepeating(kTick, 1.f, 1.f);
            } else {
                Ext::SetText(*t, kCountdown, Text(kEnded));
            }
        } else if ((state == 1 || state == 4) && r->__isset.kingTimeText) {
            // The same text moves from the timer label to the separate text label, as one line.
            Ext::SetText(*t, kKingTime, "");
            Ext::SetText(*t, kKingText, OneLine(r->get_KingTimeText().value_or("")));
            Ext::SetVisiable(*t, kKingText, true);
            Ext::SetVisiable(*t, kCountdownBlock, false);
        }
        if (auto go = t->Exist(kKingTime) ? t->GetEngineElementSceneObject(kKingTime)
                                          : Ref<engine::GameObject>()) {
            // State 1 puts the label at height 0 with font size 40; the other states restore the
            // saved place and size 25.
            go->transform().set_localPosition(state == 1 ? engine::Vector3(pos.x, 0, 0) : pos);
            if (auto label = go->GetComponent<widgets::Label>())
                label->set_fontSize(state == 1 ? 40 : 25);
        }
    }
    if (r->get_OfficerList()) {
        const auto& list = *r->get_OfficerList();
        // Summed in 64 bits and capped at INT32_MAX, because the rows take an int32_t total. A sum
        // of 0 is passed on as 1, since rows divide by it.
        int64_t sum = 0;
        for (const auto& o : list)
            if (o) sum += o->get_Vote_num();
        const int32_t all = sum == 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
        const bool voted = r->get_IsVote();
        Ext::UpdateListRef<CountryElectionPlayer,
                           std::shared_ptr<com::tolvo::messages::ClanOfficerResponse>>(
            *this, kRows, kRowTemplate, playerList, list,
            Ext::SetMethod<CountryElectionPlayer,
                           std::shared_ptr<com::tolvo::messages::ClanOfficerResponse>>(
                [all, voted](const Ref<CountryElectionPlayer>& row,
                             const std::shared_ptr<com::tolvo::messages::ClanOfficerResponse>& o) {
                    if (!row) return;
                    // Order matters: SetResponse redraws the row from AllVoteNum and isVote, so
                    // both are set before it.
                    row->AllVoteNum = all;
                    row->SetIsVote(voted);
                    row->SetResponse(o);
                }));
        Ext::Reposition(*t, kRows);
    }
}

void CountryElectionViewer::TimeTick() {
    auto t = RefData();
    if (!t) return;
    // Starting from 3, the label reads 3, 2, 1, and the fourth call lands here: it stops the
    // repeat, shows the ended text and requests the data anew.
    if (residueTime < 1) {
        CancelInvoke(kTick);
        Ext::SetText(*t, kCountdown, Text(kEnded));
        ComponentLoadFinish("");
        return;
    }
    Ext::SetText(*t, kCountdown, Utils::GetTimeResidue(residueTime, false));
    --residueTime;
}

void CountryElectionViewer::OnFunction(int32_t code) {
    if (code == 101)
        RequestFactory::SendClanRequest(kOther,
                                        PlayerMgr::Instance().GetAttributeI32(kCountryAttribute),
                                        std::nullopt, std::nullopt, 0, 0, 0);
    else if (code == 100)
        HelpViewer::OpenView(helpText, false, "");
}

void RegisterCountryElection() {
    engine::ComponentTypes::RegisterOnce<CountryElectionViewer>("CountryElectionViewer");
    engine::ComponentTypes::RegisterOnce<CountryElectionPlayer>("CountryElectionPlayer");
    QXTriggerDelegate::Register<CountryElectionViewer>("OnFunction",
                                                       &CountryElectionViewer::OnFunction);
    QXTriggerDelegate::Register<CountryElectionPlayer>("OnVote", &CountryElectionPlayer::OnVote);
    QXTriggerDelegate::Register<CountryElectionPlayer>("OnSubmit",
                                                       &CountryElectionPlayer::OnSubmit);
    // Keeps repeated calls from adding the message handler twice.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<CountryElectionViewer, const std::string&>(
        NavigationView::ComponentLoadFinish, &CountryElectionViewer::ComponentLoadFinish);
}

}  // namespace qx::features::social
