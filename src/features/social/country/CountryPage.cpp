/*
 * Draws a country's page (title, flag, motto, officer seats, notice, challenge ranking) and runs
 * the dialogs for appointments and for editing the notice. Replies enter through _OnProcessTBase:
 * a ranking goes on to onInit2, a single country to onInit3, and the base class gets the first try
 * at everything. The country list kept in clanResponses is what find, switchTo and step work from,
 * and updateClan does the drawing. selfClanId is the player's own country, currentClanId the
 * chosen one that replies are matched against, and currentShowClan the one the arrows step from.
 * Button presses arrive by method name through the delegates registered at the end.
 */
#include "features/social/country/CountryPage.h"

#include <algorithm>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "base/OrderedMap.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/social/country/CountryViews.h"
#include "framework/QXServices.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/ResponseParseHelper.h"
#include "requests/CityRequests.h"
#include "state/embattle/EmbattleMgr.h"
#include "state/player/PlayerData.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXPlayerCard.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/LabelAnimation.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

// Reads the attribute afresh on each call, so it can be used by rows and dialogs that hold no
// reference to the page and its selfClanId.
int32_t OwnCountry() {
    return PlayerMgr::Instance().GetAttributeI32(CountryViewer::kCountryAttribute);
}

// A user id of 0 means nobody here and matches no one, even while the player's own id is still 0.
bool IsMe(int32_t userId) { return userId != 0 && userId == QXUserInfo::GameUserId(); }

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }  // NOLINT

// A missing key gives an empty string, so callers can pass the result straight to a label.
std::string DictText(int32_t dict, int32_t key) {
    const auto* s = ConstDict::Instance().GetStringDictValue(dict, key);
    return s ? *s : std::string();
}

// Plays the tween group at `id`, then `then`; at once when the template has no such group, so
// a switch never waits for an animation that is not there.
void Play(IQXRefData& t, int32_t id, const engine::Object& owner, std::function<void()> then) {
    if (!t.Exist(id) || !t.GetEngineElement<nTweenGroup>(id, false)) {
        then();
        return;
    }
    // The callback is bound to the owner's token. The lambdas passed in also hold a Ref and test
    // it before use, because the animation may end after the page or dialog has gone.
    Ext::StartAnimation(t, id, false, true, Ext::OnFinish(owner.Token(), std::move(then)));
}

// Switches the input and its box collider together, so a disabled field neither accepts text nor
// catches presses. A template without the input still gets its collider set.
void SetInputEnabled(IQXRefData& t, int32_t id, bool enabled) {
    if (auto input = t.GetEngineElement<widgets::Input>(id, false)) input->set_enabled(enabled);
    Ext::SetBoxColliderEnable(t, id, enabled);
}
}  // namespace

// ---- the screen

engine::Ref<engine::Transform> CountryParentView::ItemParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kItemParent) : engine::Ref<engine::Transform>();
}

engine::Ref<engine::Transform> CountryParentView::ComponetParent() {
    auto t = RefData();
    return t ? t->GetEngineElementTransform(kComponentParent) : engine::Ref<engine::Transform>();
}

// ---- the page

bool CountryViewer::IsWorship() const { return QXThriftData() && QXThriftData()->get_IsWorship(); }

// Does nothing until a clan response has arrived, since the flag lives in that record and not in
// the page.
void CountryViewer::SetIsWorship(bool value) {
    if (QXThriftData()) QXThriftData()->set_IsWorship(value);
}

// Sets up everything that needs undoing in _OnDestroy: a handler for each type in kTypes and the
// listener on the country attribute. The content starts hidden and is revealed by the first
// updateClan, so the bare template is not seen while the replies are on their way.
void CountryViewer::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    for (int16_t type : kTypes) _OnRegistResponseHandler(type);
    selfClanId = OwnCountry();
    auto t = RefData();
    // The country cards sit directly after the flag in the template, at kFlag plus the country id:
    // country 2 has its card at kFlag + 2. updateClan finds them the same way.
    if (t)
        if (auto tab = t->GetEngineElement<QXUIEventTrigger>(kFlag + selfClanId, false))
            tab->HandleTriggers(true, false);
    PlayerMgr::Instance().Regist(this, kCountryAttribute, true);
    listening_ = true;
    if (t) Ext::SetVisiable(*t, kContent, false);
}

// listening_ keeps the listener from being removed when _OnAwake did not get as far as adding it.
void CountryViewer::_OnDestroy() {
    if (listening_) PlayerMgr::Instance().Unregist(this, kCountryAttribute);
    listening_ = false;
    for (int16_t type : kTypes) _OnUnregistResponseHandler(type);
    QXRefThriftBehaviour::_OnDestroy();
}

// Returns true once a record has been taken. The base class goes first; a ranking or a single
// country is stored in its own field and drawn by its own method, so neither replaces the main
// clan response that QXThriftData returns.
bool CountryViewer::_OnProcessTBase(const std::shared_ptr<thrift::Record>& record) {
    if (QXRefThriftBehaviour::_OnProcessTBase(record)) return true;
    if (auto ranking = std::dynamic_pointer_cast<clanmsg::ClanRankingListResponse>(record)) {
        QXThriftData2 = std::move(ranking);
        onInit2();
        return true;
    }
    if (auto country = std::dynamic_pointer_cast<clanmsg::ClanResponse>(record)) {
        QXThriftData3 = std::move(country);
        onInit3();
        return true;
    }
    return false;
}

// Asks for the country list and for the ranking of the player's own country as soon as the screen
// has loaded. The two replies are handled separately, by _OnInit and onInit2.
void CountryViewer::ComponentLoadFinish(const std::string&) {
    RequestFactory::SendClanRequest(kLoad, selfClanId, std::nullopt, std::nullopt, 0, 0, 0);
    RequestFactory::SendClanRankingRequest(kRankLoad, selfClanId, 0);
}

// The player's country has changed. Before the list is here it is enough to remember the id,
// because _OnInit reads the attribute again when the list comes. Afterwards the page jumps to the
// new country, whichever one was being viewed.
void CountryViewer::UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                                          AttributeValueType) {
    if (type != kCountryAttribute) return;
    selfClanId = static_cast<int32_t>(AttributeNumber(value));
    if (!clanResponses) return;
    currentClanId = selfClanId;
    if (auto c = find(selfClanId)) updateClan(c);
}

// Linear search that skips null records. Returns null for an unknown id or before the list has
// arrived, so callers must test the result.
ClanRecord CountryViewer::find(int32_t clanId) const {
    if (!clanResponses) return nullptr;
    for (const auto& c : *clanResponses)
        if (c && c->get_Clan_id() == clanId) return c;
    return nullptr;
}

// A clan response may carry just some of its fields, so each part is applied only when its __isset
// flag is up and the rest of the page stays as it was.
void CountryViewer::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    if (r->__isset.voteMsg)
        if (auto marquee = t->GetEngineElement<LabelScrollView>(kNotice, false))
            marquee->set_value(r->get_VoteMsg().value_or(""));
    // The new notice is also written into the stored record of the player's country. Without that,
    // looking at another country and coming back would redraw the old text from clanResponses.
    if (r->__isset.notice && clanResponses) {
        if (auto own = find(selfClanId)) own->set_Notice(r->get_Notice().value_or(""));
        if (currentClanId == selfClanId) UpdateNotice(r->get_Notice());
    }
    // The candidates asked for by CountryGroupView::OnOpen come back here. They are dropped if the
    // dialog is no longer visible.
    if (r->__isset.dungeonAllyList && Ext::GetVisiable(*t, kGroup))
        if (auto group = t->GetEngineElement<CountryGroupView>(kGroup, false))
            group->SetData(r->get_DungeonAllyList());
    // A full list replaces the stored one and brings the page back to the player's own country.
    if (r->__isset.clanList) {
        currentClanId = OwnCountry();
        clanResponses = r->get_ClanList();
        if (auto c = find(currentClanId)) updateClan(c);
    }
}

// Swaps a refreshed country into the stored list, searching from the back, and redraws it if it is
// the chosen one. A country that is not in the list is ignored, as is a reply that comes before
// the list.
void CountryViewer::onInit3() {
    if (!QXThriftData3 || !clanResponses) return;
    for (auto it = clanResponses->rbegin(); it != clanResponses->rend(); ++it) {
        if (*it && (*it)->get_Clan_id() == QXThriftData3->get_Clan_id()) {
            *it = QXThriftData3;
            if (QXThriftData3->get_Clan_id() == currentClanId) updateClan(QXThriftData3);
            return;
        }
    }
}

void CountryViewer::onInit2() {
    const auto& r = QXThriftData2;
    auto t = RefData();
    // A ranking for a country other than the chosen one is dropped, so a late reply cannot
    // overwrite the page after the player has moved on.
    if (!r || !t || r->get_Clan_id() != currentClanId) return;
    if (r->__isset.award_msg) Ext::SetText(*t, kAward, r->get_Award_msg().value_or(""));
    // Counts missing from the reply keep their last values, and the label is rebuilt from both.
    if (r->__isset.times) fightTimes = r->get_Times();
    if (r->__isset.max_times) fightMaxTimes = r->get_Max_times();
    Ext::SetText(*t, kTimes, Format(Text(kTimesText), fightTimes, fightMaxTimes));
    if (r->__isset.clan_ranking_id)
        Ext::SetText(*t, kOwnRank, std::to_string(r->get_Clan_ranking_id()));
    if (!r->__isset.listRanking || !r->get_ListRanking()) return;
    auto& list = *r->get_ListRanking();
    // Highest ranking id first: ids 1, 3, 2 become 3, 2, 1. Null entries count as 0 and equal ids
    // keep their order. The sort works on the list inside the stored response, not on a copy.
    std::stable_sort(list.begin(), list.end(), [](const RankingRecord& a, const RankingRecord& b) {
        return (a ? a->get_Clan_ranking_id() : 0) > (b ? b->get_Clan_ranking_id() : 0);
    });
    // From kLongList entries on, the player's own entry is taken out of the list; a shorter list
    // keeps it.
    if (list.size() >= static_cast<size_t>(kLongList)) {
        auto me = std::find_if(list.begin(), list.end(),
                               [](const RankingRecord& e) { return e && IsMe(e->get_UserId()); });
        if (me != list.end()) list.erase(me);
    }
    Ref<CountryViewer> self(this);
    // The row counter is shared through a pointer, so copies of the callback go on counting
    // together. It starts from 0 at each refresh, which gives the rows indices 0, 1, 2 in sorted
    // order for SetIndex.
    auto index = std::make_shared<int32_t>(0);
    Ext::UpdateListRef<CountryOfficeAreanItem, RankingRecord>(
        *this, kRankGrid, kRankTemplate, rankPlayers, list,
        Ext::SetMethod<CountryOfficeAreanItem, RankingRecord>(
            [self, index](const Ref<CountryOfficeAreanItem>& item, const RankingRecord& entry) {
                if (!item) return;
                item->SetIndex((*index)++);
                item->ParentViewer = self;
                item->SetQXThriftData(entry);
            }));
    Ext::Reposition(*t, kRankGrid);
}

// Shows the notice in the marquee, or hides the marquee when the text is absent or empty. The text
// is written by a player, so it is escaped here to be displayed literally instead of being read as
// label markup.
void CountryViewer::UpdateNotice(const std::optional<std::string>& text) {
    auto t = RefData();
    if (!t) return;
    if (!text || text->empty()) {
        Ext::SetVisiable(*t, kNotice, false);
        return;
    }
    Ext::SetVisiable(*t, kNotice, true);
    if (auto marquee = t->GetEngineElement<LabelScrollView>(kNotice, false))
        marquee->set_value(widgets::EscapeMarkup(*text));
}

// Taken from the stored country record, which _OnInit keeps in step with new notices. Empty when
// there is no list, no such country or no notice set.
std::string CountryViewer::GetSelfClanNotice() const {
    auto own = find(selfClanId);
    return own && own->__isset.notice ? own->get_Notice().value_or("") : std::string();
}

// Draws one country from its record. This is the common end of every route to a country: the first
// list, a card, the arrows, a refreshed record or a change of the player's country. It rewrites
// all the seats, since they still hold the officers of the country drawn before.
void CountryViewer::updateClan(const ClanRecord& country) {
    auto t = RefData();
    if (!t || !country) return;
    const int32_t id = country->get_Clan_id();
    auto& consts = ConstDict::Instance();
    Ext::SetText(*t, kTitle, Format(Text(kTitleText), DictText(kNames, id)));
    // A country the map names no flag for shows none, not an empty frame.
    const int32_t flag = consts.GetI32DictValue(kFlags, id, 0);
    Ext::SetVisiable(*t, kFlag, flag > 0);
    if (flag > 0) Ext::SetTexture(*t, kFlag, flag, QXLResType::TextureUIImage, nullptr, 50);
    Ext::SetSpriteName(*t, kBadge, consts.GetI32DictValue(kBadges, id, 0));
    Ext::SetText(*t, kMotto, DictText(kMottos, id));
    // Keeps the arrows in step with the page: after a card has led to country 3, the next arrow
    // press counts from 3.
    currentShowClan = id;
    // The country's card reads as the chosen one however the page got there (its card, or the
    // arrows stepping round).
    if (t->Exist(kFlag + id))
        if (auto card = t->GetEngineElement<widgets::Toggle>(kFlag + id, false))
            card->Set(true, false);
    Ref<CountryViewer> self(this);
    const auto& officers = country->get_OfficerList();
    for (int32_t i = 0; i < kSlots; ++i) {
        OfficerRecord officer =
            officers && static_cast<size_t>(i) < officers->size() ? (*officers)[i] : nullptr;
        // An officer is seated by ranking id, which starts at 1: id 1 goes to kFirstSlot and id 3
        // to kFirstSlot + 2. With no officer for this turn there is no id to go by, so the loop
        // index picks the seat.
        const int32_t at =
            officer ? kFirstSlot - 1 + officer->get_Clan_ranking_id() : kFirstSlot + i;
        auto slot =
            t->Exist(at) ? t->GetEngineElement<CountryPlayer>(at, false) : Ref<CountryPlayer>();
        if (!slot) continue;
        // The country id has to be on the slot for later presses, because
        // CountryPlayer::OnFunction passes it on to Challenge.
        slot->SetClanId(id);
        slot->ParentView = self;
        slot->SetResponse(officer);
        // SetResponse hides the challenge button on a vacant seat but does not touch it on a
        // filled one, so it is decided here: shown for officers of the player's own country,
        // except on the player's own seat.
        if (officer) {
            slot->ShowButton(CountryPlayer::kChallenge, id == selfClanId);
            if (IsMe(officer->get_User_id())) slot->ShowButton(CountryPlayer::kChallenge, false);
        }
    }
    // The notice, the own-country block and the ranking belong to the player's country alone. For
    // other countries the ranking is hidden by switchTo and step, not here.
    if (id == selfClanId) {
        Ext::SetVisiable(*t, kOwnBlock, true);
        UpdateNotice(country->get_Notice());
        setRankingVisiable(true);
    } else {
        Ext::SetVisiable(*t, kOwnBlock, false);
        Ext::SetVisiable(*t, kNotice, false);
    }
    // Checks the Ref and fetches the element table again, as this may run some time later.
    auto show = [self] {
        if (self)
            if (auto table = self->RefData()) Ext::SetVisiable(*table, kContent, true);
    };
    // The first drawing reveals the content at once. Later ones wait for kLaterShow, which gives
    // the switch animation time to play after step has hidden the content.
    if (isInit)
        show();
    else
        QXTickHelper::Waitfor(QXTickHelper::Action(Token(), show), kLaterShow, this);
    isInit = false;
}

// The ranking and the title share the space: one is visible exactly when the other is not. The
// early return relies on rankingVisiable matching what is on screen, so toggle these elements
// through this method.
void CountryViewer::setRankingVisiable(bool visible) {
    if (rankingVisiable == visible) return;
    rankingVisiable = visible;
    if (auto t = RefData()) {
        Ext::SetVisiable(*t, kRanking, visible);
        Ext::SetVisiable(*t, kTitle, !visible);
    }
}

// Opens the candidate dialog for one kind of office. The kind must be set before OnOpen, as
// SetData later copies it into each row, where it becomes part of the appointment request.
void CountryViewer::OpenRenming(int32_t kind) {
    auto t = RefData();
    if (!t) return;
    if (auto group = t->GetEngineElement<CountryGroupView>(kGroup, false)) {
        group->reqType = static_cast<int8_t>(kind);
        group->OnOpen();
    }
}

// Asks to move to the country being viewed, not the player's own.
void CountryViewer::SendRequest() {
    RequestFactory::SendClanRequest(kImmigrate, currentClanId, std::nullopt, std::nullopt, 0, 0, 0);
}

// Takes a non-null record. The choice is stored at once, so replies arriving during the animation
// are already matched against the new country, while the drawing waits for the animation's end.
// The callback reads nextClanResp and not the argument, so after two quick switches the later
// country is drawn.
void CountryViewer::switchTo(const ClanRecord& country) {
    currentClanId = country->get_Clan_id();
    nextClanResp = country;
    auto t = RefData();
    if (!t) return;
    Ref<CountryViewer> self(this);
    Play(*t, kSwitchAnimation, *this, [self] {
        if (self && self->nextClanResp) self->updateClan(self->nextClanResp);
    });
    setRankingVisiable(false);
}

// Unlike switchTo, this draws the neighbour straight away, under hidden content, while the switch
// and return animations play one after the other. The ranking is hidden before updateClan so that
// stepping onto the player's own country can bring it back.
void CountryViewer::step(int32_t by) {
    auto t = RefData();
    if (!t) return;
    Ref<CountryViewer> self(this);
    Play(*t, kSwitchAnimation, *this, [self] {
        if (!self) return;
        if (auto table = self->RefData()) Play(*table, kReturnAnimation, *self, [] {});
    });
    setRankingVisiable(false);
    Ext::SetVisiable(*t, kContent, false);
    if (!clanResponses) return;
    currentShowClan += by;
    // The countries are numbered 1 to 3 and the arrows go round: from 3 forwards gives 4, which
    // becomes 1; from 1 backwards gives 0, which becomes 3.
    if (currentShowClan < 1) currentShowClan = 3;
    if (currentShowClan > 3) currentShowClan = 1;
    if (auto c = find(currentShowClan)) {
        currentClanId = c->get_Clan_id();
        nextClanResp = c;
        updateClan(c);
    }
}

// Entry point for the page's buttons. Codes 1 to 3 are country ids, 4 opens the immigration
// screen, 5 the notice editor, 101 asks for the ranking award, and 200 and 201 are the arrows.
// Other codes are ignored.
void CountryViewer::OnFunction(int32_t code) {
    switch (code) {
        case 1:
        case 2:
        case 3: {
            if (!clanResponses || clanResponses->empty()) return;
            auto c = find(code);
            // A country missing from the list falls back to the first record instead of leaving
            // the press without effect.
            if (!c) c = clanResponses->front();
            if (c) switchTo(c);
            return;
        }
        case 4: {
            // Copied by value because the screen loads asynchronously and the callback must not
            // depend on this page still being there.
            const int32_t own = selfClanId;
            SceneMgr::Instance().LoadAsync<CountryImmigrantViewer>(
                kImmigrationScreen, [own](const Ref<CountryImmigrantViewer>& view) {
                    if (view) view->Init(own);
                });
            return;
        }
        case 5: {
            auto t = RefData();
            if (!t) return;
            auto editor = t->GetEngineElement<CountryAnnouncementViewer>(kEditor, false);
            if (!editor) return;
            const auto& r = QXThriftData();
            // Anyone may open the editor and read the notice, but only the king gets a working
            // button and an editable field. Before the first clan response nobody counts as king
            // and the text is empty.
            const bool king = r && IsMe(r->get_KingUserId());
            editor->SetButtonState(
                king ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable, king);
            editor->set_value(r ? r->get_Notice().value_or("") : std::string());
            editor->ParentView = Ref<CountryViewer>(this);
            editor->OnOpen();
            return;
        }
        case 101:
            RequestFactory::SendClanRankingRequest(kRankAward, 0, 0);
            return;
        case 200:
            step(-1);
            return;
        case 201:
            step(1);
            return;
        default:
            return;
    }
}

// Shared by the officer seats and the ranking rows. Challenging oneself ends in a message.
// Otherwise the formation panel opens, and the challenge request goes out when the panel calls
// onSend, not on the press itself. The ids are captured by value since the seat or row may show
// someone else by then.
void CountryViewer::Challenge(int32_t targetUserId, int32_t clanId, int32_t rankingId) {
    if (IsMe(targetUserId)) {
        DialogMgr::Instance().OpenMessage(CountryPlayer::kSelfChallenge, false,
                                          DialogMgr::MessageComponentId, 60);
        return;
    }
    auto opener = QXServices::Instance().GetService<IFormationPanelOpener>();
    if (!opener) {
        XLogger::LogError("country challenge: no formation panel is served");
        return;
    }
    FormationPanelSetup setup;
    setup.embattleType = EmbattleType::ClanRank;
    setup.onSend = [clanId, rankingId] {
        RequestFactory::SendClanRankingRequest(kChallenge, clanId, rankingId);
    };
    opener->Open(std::move(setup));
}

// ---- an officer slot

void CountryPlayer::ShowButton(int32_t id, bool visible) {
    if (auto t = RefData(); t && t->Exist(id)) Ext::SetVisiable(*t, id, visible);
}

// Fills the seat, or draws it vacant when the officer is null. Seats are reused from country to
// country, so both branches must set the same elements; anything set in just one of them would
// linger from the previous holder.
void CountryPlayer::SetResponse(OfficerRecord officer) {
    response_ = std::move(officer);
    auto t = RefData();
    if (!t) return;
    const auto& o = response_;
    auto card = t->Exist(kCard) ? t->GetEngineElement<PlayerCharaterCard>(kCard, false)
                                : Ref<PlayerCharaterCard>();
    if (!o) {
        Ext::SetText(*t, kName, Text(kVacant));
        // The seat's last holder (another country's officer) leaves no power behind.
        Ext::SetText(*t, kPower, "");
        Ext::SetAlpha(*t, kVacantMark, 1);
        for (int32_t id : {kChallengeNum, kCandidate, kCard, kChallenge}) ShowButton(id, false);
        Ext::SetAlpha(*t, kShown, 0);
        // Nobody's titles either: the slot's own sprites would read as marks of the empty seat.
        QXRefDataExtendExtension::SetTitles(*t, nullptr);
        return;
    }
    Ext::SetAlpha(*t, kShown, 1);
    PlayerData::PlayerList info;
    if (o->get_ClanOfficeInfo()) info = *o->get_ClanOfficeInfo();
    Ext::SetText(*t, kPower, std::to_string(PlayerData::GetAttributeNumber(info, kPowerAttribute)));
    Ext::SetText(*t, kName, widgets::EscapeMarkup(o->get_User_name().value_or("")));
    Ext::SetAlpha(*t, kVacantMark, 0);
    // The candidate mark belongs to request type 1 and is hidden for any other.
    ShowButton(kCandidate, o->get_ReqType() == 1);
    // A count below 1 uses the fixed text; a count of 2, say, is formatted into kChallengeText.
    Ext::SetText(*t, kChallengeNum,
                 o->get_ChallengeNum() < 1 ? Text(kNoChallenge)
                                           : Format(Text(kChallengeText), o->get_ChallengeNum()));
    ShowButton(kChallengeNum, true);
    if (card) {
        card->Init(info, false);
        card->Show();
    }
    if (t->Exist(kMount))
        Ext::SetTexture(*t, kMount, o->get_Mounts_image(), QXLResType::TextureUIImage, nullptr, 50);
    QXRefDataExtendExtension::SetTitles(*t, o->get_TitleMap());
}

// On a vacant seat the info button gives a hint and the challenge button does nothing.
void CountryPlayer::OnFunction(int32_t code) {
    if (code == kCodeInfo) {
        if (response_)
            Utils::OpenPlayerInfoView(response_->get_User_id(), true);
        else
            DialogMgr::Instance().AddHint(Text(kVacantHint));
        return;
    }
    if (code == kCodeChallenge && response_)
        CountryViewer::Challenge(response_->get_User_id(), clanId_,
                                 response_->get_Clan_ranking_id());
}

// ---- a ranking entry

void CountryOfficeAreanItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    Ext::SetText(*t, kPower, Utils::GetValString(r->get_FightNum_long(), 99999));
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, r->get_Icon(), 0, false);
    Ext::SetText(*t, kRank, std::to_string(r->get_Clan_ranking_id()));
    QXRefDataExtendExtension::SetTitles(*t, r->get_TitleMap());
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_PlayerName().value_or("")));
}

// Gives each row's button its own guide id, counted from kGuideBase: the first row gets kGuideBase
// + 0, the third kGuideBase + 2. The id follows the row's place in the list, not the player in it.
void CountryOfficeAreanItem::SetIndex(int32_t index) {
    if (auto t = RefData(); t && t->Exist(kButton))
        if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kButton, false))
            trigger->SetGuid(kGuideBase + index);
}

void CountryOfficeAreanItem::HideButton() {
    if (auto t = RefData(); t && t->Exist(kButton)) Ext::SetVisiable(*t, kButton, false);
}

// Sends the player's own country, read at the moment of the press, together with the ranking id of
// this entry.
void CountryOfficeAreanItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    CountryViewer::Challenge(r->get_UserId(), OwnCountry(), r->get_Clan_ranking_id());
}

// ---- appointment candidates

void CountryGroupView::OnOpen() {
    gameObject().SetActive(true);
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kEmpty, false);
    Play(*t, kOpenAnimation, *this, [] {
        RequestFactory::SendClanRequest(kCandidates, 0, std::nullopt, std::nullopt, 0, 0, 0);
    });
}

// Called by the page when candidates arrive. A null list and an empty one are treated alike: the
// rows give way to the empty mark.
void CountryGroupView::SetData(const std::shared_ptr<std::vector<AllyRecord>>& list) {
    auto t = RefData();
    if (!t) return;
    if (!list || list->empty()) {
        Ext::SetVisiable(*t, kRows, false);
        Ext::SetVisiable(*t, kEmpty, true);
        return;
    }
    Ext::SetVisiable(*t, kRows, true);
    Ext::SetVisiable(*t, kEmpty, false);
    Ref<CountryGroupView> self(this);
    // Copied into every row, so a row keeps the kind of office it was built for even if reqType
    // changes later.
    const int8_t kind = reqType;
    Ext::UpdateListRef<CountryGroupPlayerItem, AllyRecord>(
        *this, kRows, kRowTemplate, items, *list,
        Ext::SetMethod<CountryGroupPlayerItem, AllyRecord>(
            [self, kind](const Ref<CountryGroupPlayerItem>& row, const AllyRecord& ally) {
                if (!row) return;
                row->ParentView = self;
                row->reqType = kind;
                row->SetQXThriftData(ally);
            }));
    Ext::Reposition(*t, kRows);
    // Back to the top, as the scroll offset left from a previous list may not suit the new one.
    if (t->Exist(kClip))
        if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kClip, false))
            scroll->ResetPosition();
}

// The dialog stays active until its closing animation ends, or goes at once if the template has
// none.
void CountryGroupView::OnClose() {
    auto t = RefData();
    if (!t) return;
    Ref<CountryGroupView> self(this);
    Play(*t, kCloseAnimation, *this, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void CountryGroupPlayerItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, r->get_Icon(), 0, false);
    Ext::SetText(*t, kName, widgets::EscapeMarkup(r->get_UserName().value_or("")));
    Ext::SetText(*t, kAlly, widgets::EscapeMarkup(r->get_DungeonAlly().value_or("")));
    Ext::SetText(*t, kLevel, std::to_string(r->get_PlayerLevel()));
}

// The request type is the kind of office added to kAppointBase, so kind 1 is sent as kAppointBase
// + 1. The dialog closes without waiting for the answer.
void CountryGroupPlayerItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    RequestFactory::SendClanRequest(static_cast<int8_t>(reqType + CountryGroupView::kAppointBase),
                                    OwnCountry(), r->get_UserName(), std::nullopt, r->get_User_id(),
                                    0, 0);
    if (ParentView) ParentView->OnClose();
}

// ---- the notice editor

void CountryAnnouncementViewer::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    if (Utils::IsCurrentUseSpecialLanguage()) return;
    auto t = RefData();
    if (!t || !t->Exist(kLimit)) return;
    if (auto input = t->GetEngineElement<widgets::Input>(kInput, false))
        input->characterLimit = t->GetElement(kLimit).As<int32_t>();
}

std::string CountryAnnouncementViewer::value() {
    auto t = RefData();
    return t ? Ext::GetInputValue(*t, kInput) : std::string();
}

void CountryAnnouncementViewer::set_value(const std::string& text) {
    if (auto t = RefData()) Ext::SetInputValue(*t, kInput, text);
}

// Button and field change together. OnSubmit later reads the button's state back, so this call
// also decides whether a submit goes through.
void CountryAnnouncementViewer::SetButtonState(QXUITriggerState state, bool enabled) {
    auto t = RefData();
    if (!t) return;
    Ext::SetButtonState(*t, kButton, state);
    SetInputEnabled(*t, kInput, enabled);
}

void CountryAnnouncementViewer::OnOpen() {
    gameObject().SetActive(true);
    if (auto t = RefData()) Ext::StartAnimation(*t, kOpenAnimation, false, true);
}

void CountryAnnouncementViewer::OnClose() {
    auto t = RefData();
    // Without its closing animation the editor goes at once rather than never.
    if (!t || !t->ProbeEngineElement<nTweenGroup>(kCloseAnimation)) {
        gameObject().SetActive(false);
        return;
    }
    Ref<CountryAnnouncementViewer> self(this);
    Ext::StartAnimation(*t, kCloseAnimation, false, true, Ext::OnFinish([self] {
        if (self) self->gameObject().SetActive(false);
    }));
}

void CountryAnnouncementViewer::OnSubmit() {
    // The button is drawn disabled for anyone but the king; a disabled drawing alone does not
    // stop a press here.
    auto t = RefData();
    if (!t) return;
    if (auto b = t->GetEngineElement<QXUIEventTrigger>(kButton, false);
        b && b->State() != QXUITriggerState::Normal)
        return;
    // The text is sent as typed; escaping happens on display, in UpdateNotice. It goes to the
    // player's own country, whichever one the page is showing.
    RequestFactory::SendClanRequest(kSetNotice, OwnCountry(), std::nullopt, value(), 0, 0, 0);
    OnClose();
}

// Ties the type and method names used by the templates to the code. The strings are looked up as
// data, so renaming a class or method here does not rename it there.
void RegisterCountryPage() {
    engine::ComponentTypes::RegisterOnce<CountryParentView>("CountryParentView");
    engine::ComponentTypes::RegisterOnce<CountryViewer>("CountryViewer");
    engine::ComponentTypes::RegisterOnce<CountryPlayer>("CountryPlayer");
    engine::ComponentTypes::RegisterOnce<CountryOfficeAreanItem>("CountryOfficeAreanItem");
    engine::ComponentTypes::RegisterOnce<CountryGroupView>("CountryGroupView");
    engine::ComponentTypes::RegisterOnce<CountryGroupPlayerItem>("CountryGroupPlayerItem");
    engine::ComponentTypes::RegisterOnce<CountryAnnouncementViewer>("CountryAnnouncementViewer");
    // The message handler is added once even if this function is called again.
    static bool messages = false;
    if (!messages) {
        messages = true;
        engine::Messages::Register<CountryViewer, const std::string&>(
            NavigationView::ComponentLoadFinish, &CountryViewer::ComponentLoadFinish);
    }
    QXTriggerDelegate::Register<CountryParentView>("OnClose", &CountryParentView::OnClose);
    QXTriggerDelegate::Register<CountryViewer>("OnFunction", &CountryViewer::OnFunction);
    QXTriggerDelegate::Register<CountryViewer>("OpenRenming", &CountryViewer::OpenRenming);
    QXTriggerDelegate::Register<CountryViewer>("SendRequest", &CountryViewer::SendRequest);
    QXTriggerDelegate::Register<CountryPlayer>("OnFunction", &CountryPlayer::OnFunction);
    QXTriggerDelegate::Register<CountryOfficeAreanItem>("OnFunction",
                                                        &CountryOfficeAreanItem::OnFunction);
    QXTriggerDelegate::Register<CountryGroupView>("OnClose", &CountryGroupView::OnClose);
    QXTriggerDelegate::Register<CountryGroupPlayerItem>("OnFunction",
                                                        &CountryGroupPlayerItem::OnFunction);
    QXTriggerDelegate::Register<CountryAnnouncementViewer>("OnSubmit",
                                                           &CountryAnnouncementViewer::OnSubmit);
    QXTriggerDelegate::Register<CountryAnnouncementViewer>("OnClose",
                                                           &CountryAnnouncementViewer::OnClose);
}

}  // namespace qx::features::social
