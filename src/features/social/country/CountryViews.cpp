/*
 * Drives three country screens, and their player actions leave through the same clan request, told
 * apart by a leading code. The notice editor compares the trimmed text with the text it sent last
 * and refreshes itself from a game event. The country choice asks for its list on waking, fills
 * one table per entry when the answer arrives, and turns a press back into a country id through a
 * map from scene object to table. Immigration keeps only the chosen id between the pick and the
 * confirm. The registration at the end must run before names can resolve to these classes and
 * handlers.
 */
#include "features/social/country/CountryViews.h"

#include <any>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/ClanInviteResponse.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/EventDelegate.h"
#include "widgets/Markup.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;

// Cuts blanks from both ends and keeps those inside. For "  hi \n" the first kept index is 2 and
// the last is 3, so substr(2, 2) gives "hi". Text made only of blanks has no first index and
// returns empty early.
std::string Trimmed(const std::string& s) {
    const auto blank = " \t\r\n\v\f";
    const size_t a = s.find_first_not_of(blank);
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(blank) - a + 1);
}

int32_t OwnCountry() {
    return PlayerMgr::Instance().GetAttributeI32(CountryNoticeComponent::kCountryAttribute);
}
}  // namespace

// ---- the clan war's country notice

void CountryNoticeComponent::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // Under a special language the input keeps the character limit it came with; otherwise element
    // 100 of the template supplies it.
    if (Utils::IsCurrentUseSpecialLanguage()) return;
    auto t = RefData();
    if (!t) return;
    if (auto input = t->GetEngineElement<widgets::Input>(kInput, false); input && t->Exist(kLimit))
        input->characterLimit = t->GetElement(kLimit).As<int32_t>();
}

void CountryNoticeComponent::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    if (auto t = RefData()) {
        // Ranks below 4 see the edit control, so rank 3 shows it and rank 4 hides it. The rank is
        // read once here, and a later change does not update the control.
        const int32_t rank = PlayerMgr::Instance().GetAttributeI32(kCabinetAttribute);
        Ext::SetVisiable(*t, kEdit, rank < kLeadRanks);
    }
    UpdateSubmit();
    handler_ = GameEventHandler::Bind<&CountryNoticeComponent::UpdateNotice>(this, Token());
    GameEventManager::Instance().Register(GameEventConst::ClanFight_Update_Notice, handler_);
}

void CountryNoticeComponent::_OnDestroy() {
    // The handler is released under the same event it was registered for in _OnStart. The manager
    // is only asked for while it exists, since it may be gone before this component.
    if (handler_ && GameEventManager::HasInstance())
        GameEventManager::Instance().UnRegister(GameEventConst::ClanFight_Update_Notice, handler_);
    handler_ = {};
    QXSceneViewerNoneResponse::_OnDestroy();
}

void CountryNoticeComponent::Init(const std::string& notice, int64_t time) {
    auto t = RefData();
    if (!t) return;
    Ext::SetInputValue(*t, kInput, notice);
    Ext::SetText(*t, kTime,
                 Format(ConstDict::Instance().Get(kTimeText), Utils::GetTimeDDHHMMSS(time)));
}

OutPtr CountryNoticeComponent::UpdateNotice(const InputPtr& in) {
    // The event carries the notice first and the time second; a time that is missing or not an
    // integer counts as 0. A null input changes nothing and still gets an empty result.
    if (in) Init(in->GetParam<std::string>(0), in->IntegerAt(1).value_or(0));
    return std::make_shared<OutEventParam>();
}

void CountryNoticeComponent::OnEditorNotice() {
    if (auto t = RefData())
        if (auto input = t->GetEngineElement<widgets::Input>(kInput, false))
            input->set_isSelected(true);
}

void CountryNoticeComponent::OnChangeContent() {
    // Trimming comes before the comparison, so blanks at the ends are no edit: after "abc" was
    // sent, typing "abc " leaves the submit greyed.
    if (auto t = RefData()) nowTxtValue = Trimmed(Ext::GetInputValue(*t, kInput));
    UpdateSubmit();
}

void CountryNoticeComponent::UpdateSubmit() {
    if (auto t = RefData())
        Ext::SetButtonState(
            *t, kSubmit, CanSubmit() ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void CountryNoticeComponent::OnSubmitContent() {
    // Exact comparison: no edit seen yet never equals an empty notice, but equals itself.
    if (!CanSubmit()) return;
    // Remembering the text as sent makes CanSubmit false at once, so a second press sends nothing
    // until the text changes. This does not wait for an answer from the server.
    inputValue = nowTxtValue;
    RequestFactory::SendClanRequest(kSetNotice, OwnCountry(), std::nullopt, nowTxtValue, 0, 0, 0);
    UpdateSubmit();
}

// ---- the country choice

void CountryEntranceView::_OnAwake() {
    QXSceneViewer::_OnAwake();
    RequestFactory::SendClanRequest(kList, 0, std::nullopt, std::nullopt, 0, 0, 0);
}

void CountryEntranceView::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t || !r->get_ListClan()) return;
    int32_t i = 0;
    for (const auto& entry : *r->get_ListClan()) {
        // Elements are numbered from 1 and the counter also advances over null entries, which
        // keeps list position and element in step: for A, null, C the elements filled are 1 and 3.
        const int32_t at = ++i;
        if (!entry || !t->Exist(at)) continue;
        auto table = t->GetEngineElement<QXRefData>(at, false);
        if (!table) continue;
        Ext::SetTexture(*table, kIcon, entry->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                        50);
        Ext::SetText(*table, kName, entry->get_Clan_name().value_or(""));
        Ext::SetText(*table, kAward, entry->get_Award().value_or(""));
        Ext::SetVisiable(*table, kRecommend, entry->get_Recommend() == 1);
        // The id travels with the entry's own table, where OnSelected reads it back. Keying the
        // map by scene object means a repeated answer replaces an entry instead of adding a second
        // one.
        table->SetValue(kClanId, QXRefValue(entry->get_Clan_id()));
        _btnDict[&table->gameObject()] = table;
    }
}

void CountryEntranceView::OnFunction(int32_t entry) {
    auto t = RefData();
    if (!t || !t->Exist(entry)) return;
    if (auto go = t->GetEngineElementSceneObject(entry)) OnSelected(go.Get());
}

void CountryEntranceView::OnSelected(engine::GameObject* selected) {
    auto it = _btnDict.find(selected);
    if (it == _btnDict.end() || !it->second) return;
    SelectionClan(it->second->GetElement(kClanId).As<int32_t>());
}

void CountryEntranceView::SelectionClan(int32_t clanId) {
    RequestFactory::SendClanRequest(kJoin, clanId, std::nullopt, std::nullopt, 0, 0, 0);
    // The wait outlasts this call, so the callback holds a reference it can test and does nothing
    // if the screen went away within the two seconds.
    engine::Ref<CountryEntranceView> self(this);
    StartRoutineWaitForSeconds(kBackSeconds, [self] {
        if (!self) return;
        self->OnBack();
        const std::string cmd = ConstDict::Instance().Get(kGotoText);
        if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
    });
}

// ---- immigration

void CountryImmigrantViewer::Init(int32_t selfClanId) {
    auto t = RefData();
    if (!t) return;
    // Country ids double as element numbers here. With selfClanId 2, elements 1 and 3 stay
    // visible, and the grid is laid out afterwards to close the gap.
    for (int32_t country : {1, 2, 3}) Ext::SetVisiable(*t, country, country != selfClanId);
    Ext::Reposition(*t, kGrid);
    Ext::SetButtonState(*t, kConfirm, QXUITriggerState::ShowButDisable);
}

void CountryImmigrantViewer::OnSelectCountry(int32_t clanId) {
    currentClanId = clanId;
    if (auto t = RefData()) Ext::SetButtonState(*t, kConfirm, QXUITriggerState::Normal);
}

void CountryImmigrantViewer::OnFunction(int32_t code) {
    // The button stays disabled until a country is picked; a press drawn disabled sends nothing.
    if (code == kConfirm && currentClanId != 0)
        RequestFactory::SendClanRequest(kImmigrate, currentClanId, std::nullopt, std::nullopt, 0, 0,
                                        0);
    // Any code closes the screen, so a press other than the confirm acts as a cancel.
    OnClose();
}

// Handlers are found by these strings, so a renamed method must keep its string. The input's
// change handler goes through the widgets' own delegate, the button handlers through the trigger
// delegate.
void RegisterCountryViews() {
    engine::ComponentTypes::RegisterOnce<CountryNoticeComponent>("CountryNoticeComponent");
    engine::ComponentTypes::RegisterOnce<CountryEntranceView>("CountryEntranceView");
    engine::ComponentTypes::RegisterOnce<CountryImmigrantViewer>("CountryImmigrantViewer");
    QXTriggerDelegate::Register<CountryNoticeComponent>("OnSubmitContent",
                                                        &CountryNoticeComponent::OnSubmitContent);
    QXTriggerDelegate::Register<CountryNoticeComponent>("OnEditorNotice",
                                                        &CountryNoticeComponent::OnEditorNotice);
    widgets::EventDelegate::Register<CountryNoticeComponent>(
        "OnChangeContent", &CountryNoticeComponent::OnChangeContent);
    QXTriggerDelegate::Register<CountryEntranceView>("OnFunction",
                                                     &CountryEntranceView::OnFunction);
    QXTriggerDelegate::Register<CountryEntranceView>("OnClose", &CountryEntranceView::OnClose);
    QXTriggerDelegate::Register<CountryNoticeComponent>("OnClose",
                                                        &CountryNoticeComponent::OnClose);
    QXTriggerDelegate::Register<CountryImmigrantViewer>("OnSelectCountry",
                                                        &CountryImmigrantViewer::OnSelectCountry);
    QXTriggerDelegate::Register<CountryImmigrantViewer>("OnFunction",
                                                        &CountryImmigrantViewer::OnFunction);
}

}  // namespace qx::features::social
