/*
 * Fills two contest screens: a ranking with a war zone tab and a server tab, and a list of battle
 * reports. Each opens through a static Open that loads the scene and fills it in the callback. The
 * ranking's Init splits the entries into two lists, writes the player's own standing and picks a
 * first page; a list is bound to rows when its page needs it and sorted again after a short delay.
 * Rows and view share the entry objects, so a like changes the entry itself, and the row then
 * tells the view through OnClickSupport.
 */
#include "features/tournament/contest/LegendOfEmpireRanks.h"

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "protocol/PlayerBattleReport.h"
#include "protocol/PlayerBattleReportInfo.h"
#include "protocol/PlayerCrossServiceRanking.h"
#include "protocol/QX8_CrossServiceFightResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "requests/RequestFactory.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXUIBackground.h"
#include "ui/toolkit/items/AwardReview.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Markup.h"
#include "widgets/WrapList.h"

namespace qx::features::tournament {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int32_t kPortraitPriority = 50;
constexpr const char* kOwnColour = "[00FF00]";

bool IsMine(const msg::PlayerCrossServiceRanking& e) {
    return e.get_UserId() == QXUserInfo::GameUserId();
}
// A like passes a user id with fight 0, a replay passes a fight id with user 0; the other fields
// stay zero or null for both.
void SendFight(int8_t op, int64_t fightId, int32_t userId) {
    RequestFactory::SendQX8_CrossServiceFightRequest(op, nullptr, 0, 0, fightId, userId, 0, 0, 0);
}
// The title and the frame can arrive in either order. SetTitle and OnLoadedBackgroundComp both
// call this, and the earlier call does nothing because the frame or the title is still lacking.
void TitleOnFrame(const Ref<IQXUIBackground>& frame, const std::string& title) {
    if (auto* shown = dynamic_cast<QXUIBackground*>(frame.Get()); shown && !title.empty())
        shown->SetTitle(title);
}
}  // namespace

// ---- a ranking row

std::string LegendOfEmpireRankItem::ClanAndName(const msg::PlayerCrossServiceRanking& e) {
    // A clan id without an entry in the dictionary gives an empty clan but keeps the dot: clan "A"
    // and name "bob" give "A.bob", an unknown clan gives ".bob".
    const auto* clan = ConstDict::Instance().GetStringDictValue(kClanNames, e.get_ClanId());
    return (clan ? *clan : std::string()) + "." +
           widgets::EscapeMarkup(e.get_Name().value_or(std::string()));
}

// The type picks the columns: 1 is the war zone layout, 2 and 3 the server layout, with points for
// 2 and the advancement text for 3. The entry is stored before the null test, so a row given null
// forgets its former entry and its buttons do nothing.
void LegendOfEmpireRankItem::Init(int32_t type, const Entry& entry) {
    Reponse = entry;
    auto t = RefData();
    if (!entry || !t) return;
    const auto& e = *entry;
    // The name is escaped on its own and the colour tag is put in front afterwards, so the tag
    // itself is not escaped.
    const std::string prefix = IsMine(e) ? kOwnColour : "";
    const std::string name = widgets::EscapeMarkup(e.get_Name().value_or(std::string()));
    switch (type) {
        case 1: {
            Ext::SetText(*t, 1, std::to_string(e.get_RankingId()));
            Ext::SetText(*t, 2, prefix + name);
            Ext::SetText(*t, 3, std::to_string(e.get_Fighting()));
            Ext::SetText(*t, 4, e.get_ServerId().value_or(std::string()));
            const auto* clan = ConstDict::Instance().GetStringDictValue(kClanNames, e.get_ClanId());
            Ext::SetText(*t, 5, clan ? *clan : std::string());
            Ext::SetText(*t, 6, std::to_string(e.get_RoundsNum()));
            Ext::SetText(*t, 7, std::to_string(e.get_Integral()));
            if (t->Exist(8)) Ext::SetSpriteName(*t, 8, e.get_AwardIcon());
            break;
        }
        case 2:
        case 3:
            Ext::SetText(*t, 1, std::to_string(e.get_Level()));
            Ext::SetText(*t, 2, prefix + (type == 2 ? name : ClanAndName(e)));
            Ext::SetText(*t, 3, std::to_string(e.get_WarZone()));
            Ext::SetText(*t, 4,
                         type == 2 ? std::to_string(e.get_Integral())
                                   : e.get_AdvanceStr().value_or(std::string()));
            Ext::SetText(*t, kLikes, std::to_string(e.get_LikeNum()));
            break;
        default:
            break;
    }
}

// Hiding needs no entry, so it is handled before the entry is tested. Otherwise the button is
// shown, disabled once the entry is liked and normal before that.
void LegendOfEmpireRankItem::UpdateSupportState(bool hide) {
    auto t = RefData();
    if (!t) return;
    if (hide) {
        Ext::SetVisiable(*t, kLikeButton, false);
        return;
    }
    if (!Reponse) return;
    Ext::SetVisiable(*t, kLikeButton, true);
    Ext::SetButtonState(
        *t, kLikeButton,
        Reponse->get_IsLike() ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

void LegendOfEmpireRankItem::OnFunction(int32_t code) {
    if (!Reponse) return;
    switch (code) {
        case Profile:
            Utils::OpenPlayerInfoView(Reponse->get_UserId(), true);
            break;
        case Like: {
            SendFight(kLikeOp, 0, Reponse->get_UserId());
            // The like is counted at once, without waiting for an answer: 7 likes become 8 on the
            // entry and on the label. Both the count and IsLike must be set before OnClickSupport,
            // because the view's handler reads them from the entry.
            Reponse->set_LikeNum(Reponse->get_LikeNum() + 1);
            if (auto t = RefData())
                Ext::SetText(*t, kLikes, std::to_string(Reponse->get_LikeNum()));
            Reponse->set_IsLike(true);
            if (OnClickSupport) OnClickSupport(*this);
            break;
        }
        case Awards:
            if (const auto& awards = Reponse->get_Award()) AwardReview::Review(*awards, "");
            break;
        default:
            break;
    }
}

// ---- the ranking screen

void LegendOfEmpireRankView::_OnAwake() {
    QXSceneViewerNoneResponse::_OnAwake();
    // The callbacks are registered by key so that Invoke, InvokeRepeating and CancelInvoke can
    // name them. Each holds a Ref and tests it before touching the view.
    Ref<LegendOfEmpireRankView> self(this);
    RegisterInvokable(kTick, [self] {
        if (self) self->TimeTick();
    });
    RegisterInvokable(kResortZone, [self] {
        if (self) self->Resort(kZoneList);
    });
    RegisterInvokable(kResortServer, [self] {
        if (self) self->Resort(kServerList);
    });
}

void LegendOfEmpireRankView::Open(int32_t id,
                                  const std::shared_ptr<msg::QX8_CrossServiceFightResponse>& r,
                                  const std::string& title,
                                  std::function<void(LegendOfEmpireRankView&)> standing) {
    // The callback below keeps its own copy of the response, so the lists outlive the caller while
    // the scene loads.
    if (!r) return;
    SceneMgr::Instance().LoadAsync<LegendOfEmpireRankView>(
        id, [r, title, standing = std::move(standing)](const Ref<LegendOfEmpireRankView>& view) {
            if (!view) return;
            // The title must be in place before Init, since ShowFirstPage looks at whether it is
            // empty to decide if the tab may write its own.
            if (!title.empty()) view->SetTitle(title);
            if (standing) standing(*view);
            view->Init(r->get_PlayerCrossServiceRankingList(), r->get_WarZone(), r->get_Countdown(),
                       r->get_SurplusLikeNum());
        });
}

void LegendOfEmpireRankView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewerNoneResponse::OnLoadedBackgroundComp(background);
    TitleOnFrame(background, title);
}

void LegendOfEmpireRankView::SetTitle(const std::string& text) {
    title = text;
    TitleOnFrame(BackgroundComp(), title);
}

void LegendOfEmpireRankView::Init(const std::shared_ptr<std::vector<Entry>>& list, int32_t zone,
                                  int32_t seconds, int32_t likesLeft) {
    _zoneId = zone;
    _time = seconds;
    _supportNum = likesLeft;
    // Without the cancel, a second Init would leave the earlier repeat running beside the new one
    // and the countdown would run too fast.
    CancelInvoke(kTick);
    InvokeRepeating(kTick, 0.f, 1.f);
    auto t = RefData();
    if (!t) return;
    Ext::SetText(*t, kLikesLeft, Format(ConstDict::Instance().Get(kLikesText), _supportNum));
    // The countdown and the likes left are already updated here, so a null list leaves only the
    // rankings and the own standing as they were.
    if (!list) return;
    _warZoneRanking.clear();
    _localServerRanking.clear();
    // One pass per type groups the entries and keeps the response's order within each type:
    // entries of types 3, 1, 2 give a war zone list of 1 and a server list of 2, 3. Null entries
    // and other types are left out, which is why the search below can dereference without a test.
    for (int8_t type : {1, 2, 3})
        for (const auto& e : *list)
            if (e && e->get_Type() == type)
                (type == 1 ? _warZoneRanking : _localServerRanking).push_back(e);
    Entry mine;
    // Type 2 entries stand before type 3 in this list, so a player who has both is shown by the
    // type 2 entry.
    for (const auto& e : _localServerRanking)
        if (IsMine(*e)) {
            mine = e;
            break;
        }
    // Everything below needs the player's own entry; without one the own labels are not written
    // and no page is chosen here.
    if (!mine) return;
    Ext::SetText(*t, kOwnLevel, std::to_string(mine->get_Level()));
    Ext::SetText(*t, kOwnName, LegendOfEmpireRankItem::ClanAndName(*mine));
    Ext::SetText(*t, kOwnZone, std::to_string(mine->get_WarZone()));
    Ext::SetText(*t, kOwnScore,
                 mine->get_Type() == 2 ? std::to_string(mine->get_Integral())
                                       : mine->get_AdvanceStr().value_or(std::string()));
    Ext::SetText(*t, kOwnLikes, std::to_string(mine->get_LikeNum()));
    // ShowFirstPage shows the server page but does not bind its rows, so they are bound first. The
    // result is not stored in isInitLocalRank, which leaves the tab free to bind them again as
    // type 2.
    if (mine->get_Type() == 3) BindServerList(3);
    ShowFirstPage(mine->get_Type() == 3);
}

void LegendOfEmpireRankView::ShowFirstPage(bool ownServer) {
    auto t = RefData();
    if (!t) return;
    // A tab that is already on ends the method, so filling an open screen again does not move the
    // player to another page.
    for (int32_t code : {kZoneTab, kServerTab})
        if (auto toggle = t->GetEngineElement<widgets::Toggle>(code, false);
            toggle && toggle->value())
            return;
    // The tab turns on as if chosen, but a title the opener gave stays; the own server's rows by
    // advancement are bound already, and the tab's own first choice still binds them by points.
    if (auto toggle =
            t->GetEngineElement<widgets::Toggle>(ownServer ? kServerTab : kZoneTab, false))
        toggle->Set(true, false);
    // Only an empty title lets the page write its own here. OnFunction passes true instead, so
    // choosing a tab later replaces the opener's title.
    ShowPage(!ownServer, title.empty());
    if (!ownServer) BindZoneList();
}

void LegendOfEmpireRankView::ShowPage(bool zone, bool retitle) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, zone ? kServerPage : kZonePage, false);
    Ext::SetVisiable(*t, zone ? kZonePage : kServerPage, true);
    if (retitle)
        SetTitle(zone ? Format(ConstDict::Instance().Get(kZoneTitle), _zoneId)
                      : ConstDict::Instance().Get(kServerTitle));
}

void LegendOfEmpireRankView::BindZoneList() {
    // The zone rows are bound once. An empty list returns before the flag is set, so a later
    // choice of the tab can still bind them.
    if (isInitWarRank || _warZoneRanking.empty()) return;
    QXRefList::UpdateWrapListRef<LegendOfEmpireRankItem, Entry>(
        *this, kZoneList, kZoneRow, kRowViews, _warZoneItems, _warZoneRanking,
        [](const Ref<LegendOfEmpireRankItem>& row, const Entry& e) {
            if (row) row->Init(1, e);
        });
    CancelInvoke(kResortZone);
    Invoke(kResortZone, kResortDelay);
    isInitWarRank = true;
}

// The values are kept even when there is no RefData to write to. The cast is there because int8_t
// is a character type and Format should receive a number.
void LegendOfEmpireRankView::AdditionData(int32_t ranking, int8_t rounds, int32_t integral) {
    _ranking = ranking;
    _rounds = rounds;
    _integral = integral;
    if (auto t = RefData())
        Ext::SetText(*t, kStanding,
                     Format(ConstDict::Instance().Get(kStandingText), ranking,
                            static_cast<int32_t>(rounds), integral));
}

// The value is shown before it is lowered: starting from 3, the ticks show 3, 2 and 1, and the
// fourth writes the ended text and stops the repeat. A start of 0 or less ends on the first tick.
void LegendOfEmpireRankView::TimeTick() {
    auto t = RefData();
    if (_time >= 1) {
        if (t) Ext::SetText(*t, kCountdown, Utils::GetTimeResidue(_time, false));
        --_time;
        return;
    }
    if (t) Ext::SetText(*t, kCountdown, Format(ConstDict::Instance().Get(kEnded), 0));
    CancelInvoke(kTick);
}

// Both delayed sorts end here with their own list code. The list is looked up at the time of the
// call, and nothing happens if it is not found.
void LegendOfEmpireRankView::Resort(int32_t list) {
    auto t = RefData();
    if (!t) return;
    if (auto wrap = t->GetEngineElement<widgets::WrapList>(list, false)) wrap->SortAlphabetically();
}

void LegendOfEmpireRankView::OnFunction(int32_t code) {
    auto t = RefData();
    if (!t || (code != kZoneTab && code != kServerTab)) return;
    auto toggle = t->GetEngineElement<widgets::Toggle>(code, false);
    // A tab that is off is ignored, so only the one now on can switch the page.
    if (!toggle || !toggle->value()) return;
    const bool zone = code == kZoneTab;
    ShowPage(zone, true);
    if (zone) {
        BindZoneList();
        return;
    }
    // The flag is set only after a bind that had rows, so an empty list is tried again at the next
    // choice.
    if (!isInitLocalRank && BindServerList(2)) isInitLocalRank = true;
}

// The type applies to the whole list, whatever type an entry has itself: bound as 3, the type 2
// entries also show the clan before the name and the advancement text in place of points.
bool LegendOfEmpireRankView::BindServerList(int32_t type) {
    if (_localServerRanking.empty()) return false;
    Ref<LegendOfEmpireRankView> self(this);
    QXRefList::UpdateWrapListRef<LegendOfEmpireRankItem, Entry>(
        *this, kServerList, kServerRow, kRowViews, _localServerItems, _localServerRanking,
        [self, type](const Ref<LegendOfEmpireRankItem>& row, const Entry& e) {
            if (!row || !self) return;
            row->OnClickSupport = [self](LegendOfEmpireRankItem& r) {
                if (self) self->OnLiked(r);
            };
            row->Init(type, e);
            // The count is read when the row is filled, so later rows follow the current state.
            // With 0 likes left an entry not yet liked loses its button while a liked one keeps it
            // disabled; with 1 left both keep theirs.
            row->UpdateSupportState(e && !e->get_IsLike() && self->_supportNum <= 0);
        });
    // The server list can be bound from Init and again from the tab. Cancelling first leaves one
    // sort pending, timed from the latest bind.
    CancelInvoke(kResortServer);
    Invoke(kResortServer, kResortDelay);
    return true;
}

// Runs after the row has marked its entry as liked, so UpdateSupportState finds IsLike set and
// disables the button.
void LegendOfEmpireRankView::OnLiked(LegendOfEmpireRankItem& row) {
    if (_supportNum <= 0) return;
    --_supportNum;
    auto t = RefData();
    if (t) Ext::SetText(*t, kLikesLeft, Format(ConstDict::Instance().Get(kLikesText), _supportNum));
    // Spending the last like concerns the whole list: going from 1 to 0, liked rows show a
    // disabled button and the others lose theirs. Going from 3 to 2 changes just the clicked row.
    if (_supportNum <= 0) {
        for (auto& r : _localServerItems) {
            if (!r || !r->Reponse) continue;
            if (r->Reponse->get_IsLike())
                r->UpdateSupportState(false);
            else if (auto q = r->RefData())
                Ext::SetVisiable(*q, LegendOfEmpireRankItem::kLikeButton, false);
        }
    } else {
        row.UpdateSupportState(false);
    }
    // The own standing has its own label outside the rows, so a like for oneself has to be copied
    // there.
    if (row.Reponse && IsMine(*row.Reponse) && t)
        Ext::SetText(*t, kOwnLikes, std::to_string(row.Reponse->get_LikeNum()));
}

// ---- the battle reports

void LegendOfEmpireRecordItem::Init(const Report& report) {
    // Kept for OnFunction, which finds the fight to replay by its position in this report.
    Response = report;
    auto t = RefData();
    if (!report || !t) return;
    Ext::SetText(*t, kMessage, report->get_FightMsg().value_or(std::string()));
    const auto& rounds = report->get_PlayerBattleReportInfoList();
    if (!rounds) return;
    for (size_t i = 0; i < rounds->size(); ++i) {
        const auto& r = (*rounds)[i];
        if (!r) continue;
        // The element codes are multiples of the round number: round 2 uses 22 and 24 for the
        // portraits, 26 for the mark and 28 for the result text. A null round is skipped but still
        // counted, so later rounds keep their places, and codes the template lacks are passed
        // over.
        const auto n = static_cast<int32_t>(i + 1);
        // Any state other than 1 counts as lost; the result texts are taken from index 0 for won
        // and 1 for lost.
        const bool won = r->get_FightState() == 1;
        if (t->Exist(11 * n))
            Ext::SetTexture(*t, 11 * n, r->get_Icon(), QXLResType::TextureRoleHalfImage, nullptr,
                            kPortraitPriority);
        if (t->Exist(12 * n))
            Ext::SetTexture(*t, 12 * n, r->get_TargetIcon(), QXLResType::TextureRoleHalfImage,
                            nullptr, kPortraitPriority);
        if (t->Exist(13 * n)) Ext::SetSpriteName(*t, 13 * n, won ? kWonMark : kLostMark);
        if (t->Exist(14 * n))
            if (const auto* text =
                    ConstDict::Instance().GetStringListValue(kResultTexts, won ? 0 : 1))
                Ext::SetText(*t, 14 * n, *text);
    }
}

void LegendOfEmpireRecordItem::OnFunction(int32_t code) {
    if (!Response || !Response->get_PlayerBattleReportInfoList()) return;
    const auto& rounds = *Response->get_PlayerBattleReportInfoList();
    // The code is the round number counted from 1, so code 2 replays rounds[1]. Code 0 needs the
    // first test, because it would pass the size test and then index before the start.
    if (code < 1 || static_cast<size_t>(code) > rounds.size() || !rounds[code - 1]) return;
    SendFight(kReplayOp, rounds[code - 1]->get_FightId(), 0);
}

// Unlike the ranking's Open, this has no test for null: the screen then opens with its title, and
// Init leaves the rows alone.
void LegendOfEmpireRecordView::Open(const std::shared_ptr<std::vector<Report>>& reports,
                                    const std::string& title) {
    SceneMgr::Instance().LoadAsync<LegendOfEmpireRecordView>(
        SceneId, [reports, title](const Ref<LegendOfEmpireRecordView>& view) {
            if (!view) return;
            view->SetTitle(title);
            view->Init(reports);
        });
}

void LegendOfEmpireRecordView::OnLoadedBackgroundComp(Ref<IQXUIBackground> background) {
    QXSceneViewerNoneResponse::OnLoadedBackgroundComp(background);
    TitleOnFrame(background, title);
}

void LegendOfEmpireRecordView::SetTitle(const std::string& text) {
    title = text;
    TitleOnFrame(BackgroundComp(), title);
}

void LegendOfEmpireRecordView::Init(const std::shared_ptr<std::vector<Report>>& reports) {
    if (!reports) return;
    Ext::UpdateListRef<LegendOfEmpireRecordItem, Report>(
        *this, kRows, kRowTemplate, items, *reports,
        [](Ref<LegendOfEmpireRecordItem> row, const Report& r) {
            if (row) row->Init(r);
        },
        nullptr, nullptr, true);
}

// The strings are the keys under which types and handlers are registered, so renaming a class or
// method in C++ does not change them. Views and rows both use "OnFunction"; the template type
// keeps these handlers apart.
void RegisterLegendOfEmpireRanks() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<LegendOfEmpireRankView>("LegendOfEmpireRankView");
    ComponentTypes::RegisterOnce<LegendOfEmpireRankItem>("LegendOfEmpireRankItem");
    ComponentTypes::RegisterOnce<LegendOfEmpireRecordView>("LegendOfEmpireRecordView");
    ComponentTypes::RegisterOnce<LegendOfEmpireRecordItem>("LegendOfEmpireRecordItem");
    QXTriggerDelegate::Register<LegendOfEmpireRankView>("OnFunction",
                                                        &LegendOfEmpireRankView::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireRankView>("OnClose",
                                                        &LegendOfEmpireRankView::OnClose);
    QXTriggerDelegate::Register<LegendOfEmpireRankItem>("OnFunction",
                                                        &LegendOfEmpireRankItem::OnFunction);
    QXTriggerDelegate::Register<LegendOfEmpireRecordView>("OnClose",
                                                          &LegendOfEmpireRecordView::OnClose);
    QXTriggerDelegate::Register<LegendOfEmpireRecordItem>("OnFunction",
                                                          &LegendOfEmpireRecordItem::OnFunction);
}

}  // namespace qx::features::tournament
