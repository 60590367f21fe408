/*
 * Fills the tabs of the activity hall from server replies and sends the requests that its rows,
 * sign-in days and gifts ask for. A tab press reaches HuoDongUI::OnFunction, which notes the key
 * in currentKeyCode, destroys the old rows, switches the panel and sends the requests the tab
 * needs. The matching response method stores the reply, then builds rows only while currentKeyCode
 * still names its tab, so a late reply cannot fill another kind of page. Rows bind themselves from
 * one record, work out their button from its state and handle their own taps.
 */
#include "features/activity/hall/HuoDongUI.h"

#include <string>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "features/activity/ActivityCells.h"
#include "framework/XLogger.h"
#include "network/GameCache.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/SystemAnnouncesResponse.h"
#include "requests/RequestFactory.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefLayout.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/AwardGrid.h"
#include "ui/toolkit/QXNewTagView.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Scroll.h"

namespace qx::features::activity {

namespace {
namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Resource = std::shared_ptr<msg::QX8_ResourceResponse>;
constexpr int32_t kLevelAttribute = 3, kVipAttribute = 6;
constexpr const char* kRedisable = "Redisable";

int32_t Attribute(int32_t id) { return PlayerMgr::Instance().GetAttributeI32(id); }

// A key the dictionary lacks gives an empty string, so a state or tab without a text shows a blank
// caption instead of reading through a null pointer.
std::string DictText(int32_t dict, int32_t key) {
    const auto* text = ConstDict::Instance().GetStringDictValue(dict, key);
    return text ? *text : std::string();
}

void Cells(IQXRefDataBehaviour& owner, int32_t parent, std::vector<Ref<ItemData6>>& cells,
           const std::vector<Resource>& resources) {
    BindItemCells(owner, parent, cells, resources, ItemData6::Mode::Award);
}
}  // namespace

// ---- a challenge or activity row

void ChallengeItem::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    // The handler runs 0.8 s after a bind. By then the row may be destroyed, or bound to an
    // activity, which leaves thriftData null, so both are checked before the condition is read.
    Ref<ChallengeItem> self(this);
    RegisterInvokable(kRedisable, [self] {
        if (!self || !self->thriftData) return;
        const auto& c = self->thriftData->get_Condition();
        if (c && !c->empty())
            if (auto t = self->RefData())
                Ext::SetButtonState(*t, kButton, QXUITriggerState::ShowButDisable);
    });
}

// The two setters keep a row on one kind of record: each clears the other pointer before it binds.
// OnFunction depends on this, since a non-null thriftData is how it knows the row holds a
// challenge.
void ChallengeItem::SetQXThriftData(std::shared_ptr<msg::ChallengeResponse> r) {
    thriftData = std::move(r);
    thriftData2 = nullptr;
    _OnInit();
}

void ChallengeItem::SetQXThriftData2(std::shared_ptr<msg::ActivityResponse> r) {
    thriftData2 = std::move(r);
    thriftData = nullptr;
    _OnInit2();
}

// Binds a challenge. Without a record it returns before touching anything, so the row keeps what
// it showed before.
void ChallengeItem::_OnInit() {
    auto t = RefData();
    if (!t || !thriftData) return;
    const auto& c = *thriftData;
    Ext::SetText(*t, kName, c.get_ChallengeName().value_or(std::string()));
    Ext::SetText(*t, kAward, c.get_Award().value_or(std::string()));
    Ext::SetTexture(*t, kImage, c.get_Image());
    // The id goes into the object's name, which tells the rows' buttons apart: challenge 12 gives
    // "Challenge12".
    if (auto go = t->GetEngineElementSceneObject(kButton))
        go->set_name("Challenge" + std::to_string(c.get_ChallengeId()));
    QXUITriggerState state = QXUITriggerState::Normal;
    // The isset flag marks a locked challenge, whatever the text holds. The condition then takes
    // the place of the count, the image turns grey and the button is disabled. Both branches set
    // the same three things, because a row bound again from locked to open must have each of them
    // undone.
    if (c.__isset.condition) {
        Ext::SetTextureGray(*t, kImage, true);
        Ext::SetVisiable(*t, kCount, false);
        Ext::SetVisiable(*t, kCondition, true);
        Ext::SetText(*t, kCondition, c.get_Condition().value_or(std::string()));
        state = QXUITriggerState::ShowButDisable;
    } else {
        Ext::SetVisiable(*t, kCount, true);
        Ext::SetVisiable(*t, kCondition, false);
        // A challenge sent without a times field shows the fixed kNoCount text. A times field
        // holding 0 is still a count and goes through the count format.
        Ext::SetText(*t, kCount,
                     c.__isset.times
                         ? Format(ConstDict::Instance().Get(kCountFormat), c.get_Times())
                         : ConstDict::Instance().Get(kNoCount));
        Ext::SetTextureGray(*t, kImage, false);
    }
    Ext::SetButtonState(*t, kButton, state);
    // The function id is a base plus the record's id: challenge 5 gives 690112005, activity 5
    // gives 690111005. The bases of challenges, activities and gifts lie 1000 apart, so the ids
    // stay distinct as long as record ids are below 1000.
    Ext::SetButtonFunction(*t, kButton, c.get_ChallengeId() + kChallengeGuide);
    FollowBadge();
    // The pending call is cancelled first, so several binds within 0.8 s leave one call, timed
    // from the last bind.
    CancelInvoke(kRedisable);
    Invoke(kRedisable, 0.8f);
}

// Lets the button's badge replace the bound count through UpdateNum whenever it reports a number.
// A button without a trigger or a badge is left alone, and the count written by _OnInit stands.
void ChallengeItem::FollowBadge() {
    auto t = RefData();
    auto trigger = t ? t->GetEngineElement<QXUIEventTrigger>(kButton, false) : nullptr;
    auto badge = trigger ? trigger->GetQXNewTagView() : nullptr;
    if (!badge) return;
    Ref<ChallengeItem> self(this);
    badge->BindUpdate(Callback<void(int32_t)>(Token(), [self](int32_t n) {
        if (self) self->UpdateNum(n);
    }));
}

// Binds a limited-time activity into the same elements a challenge uses. It neither follows the
// badge nor schedules the delayed disabling; the button depends on the player's level and the
// activity's state alone.
void ChallengeItem::_OnInit2() {
    auto t = RefData();
    if (!t || !thriftData2) return;
    const auto& a = *thriftData2;
    Ext::SetText(*t, kName, a.get_ActivityName().value_or(std::string()));
    Ext::SetText(*t, kAward, a.get_Details().value_or(std::string()));
    Ext::SetTexture(*t, kImage, a.get_Icon());
    // The count element shows the date text here. It is made visible first because an earlier bind
    // to a locked challenge hides it.
    Ext::SetVisiable(*t, kCount, true);
    Ext::SetText(*t, kCount, a.get_DateTime().value_or(std::string()));
    if (auto go = t->GetEngineElementSceneObject(kButton))
        go->set_name("HallActivity" + std::to_string(a.get_ActivityId()));
    QXUITriggerState state;
    // The level check comes before the state. Reaching the level is enough: a level 30 player
    // passes a required level of 30, while level 29 gets the level text and a disabled button
    // whatever the state is.
    if (Attribute(kLevelAttribute) < a.get_RequiredLevel()) {
        Ext::SetVisiable(*t, kCondition, true);
        Ext::SetText(*t, kCondition,
                     Format(ConstDict::Instance().Get(kLevelFormat), a.get_RequiredLevel()));
        state = QXUITriggerState::ShowButDisable;
    } else {
        Ext::SetVisiable(*t, kCondition, false);
        const int8_t s = a.get_State();
        // States 0, 2 and 4 disable the button and any other leaves it live. The caption below
        // comes from the same state in both branches, so an activity locked by level still shows
        // its state's caption.
        state = (s == 0 || s == 2 || s == 4) ? QXUITriggerState::ShowButDisable
                                             : QXUITriggerState::Normal;
    }
    Ext::SetButtonState(*t, kButton, state);
    Ext::SetButtonText(*t, kButton, DictText(kStateTexts, a.get_State()));
    Ext::SetButtonFunction(*t, kButton, a.get_ActivityId() + kActivityGuide);
}

// Writes the text only and leaves visibility alone, so a badge update cannot bring back the count
// that a locked challenge has hidden.
void ChallengeItem::UpdateNum(int32_t n) {
    if (auto t = RefData())
        Ext::SetText(*t, kCount, Format(ConstDict::Instance().Get(kCountFormat), n));
}

// Only a challenge without a condition leads anywhere. The condition is tested here again because
// this handler does not look at the button's state.
void ChallengeItem::OnFunction() {
    if (!thriftData || thriftData->__isset.condition) return;
    GotoRunner::Goto(thriftData->get_GotoCmd().value_or(std::string()), GotoSource::Server,
                     nullptr);
}

// ---- a sign-in day

void MonthQianDaoItem::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Despite its name, AwardList is a single resource here. It is wrapped in a vector for the
    // cell binder, and a day without an award passes an empty one.
    std::vector<Resource> award;
    if (r->get_AwardList()) award.push_back(r->get_AwardList());
    Cells(*this, kCell, cell, award);
    if (auto go = t->GetEngineElementSceneObject(kCell))
        go->set_name("MonthDay" + std::to_string(r->get_Day()));
    // Levels below 1 hide both VIP elements. The mark needs a day in state 1 and a player whose
    // VIP level reaches the day's: level 3 passes for a day asking 2, level 1 does not.
    if (r->get_Vip_level() >= 1) {
        Ext::SetVisiable(*t, kVip, true);
        Ext::SetText(*t, kVip, Format(ConstDict::Instance().Get(kVipFormat), r->get_Vip_level()));
        Ext::SetVisiable(*t, kVipMark,
                         r->get_State() == 1 && Attribute(kVipAttribute) >= r->get_Vip_level());
    } else {
        Ext::SetVisiable(*t, kVip, false);
        Ext::SetVisiable(*t, kVipMark, false);
    }
    Ext::SetVisiable(*t, kSigned, r->get_State() == 2);
    // A day in state 1 is signed without a tap after kAutoSignDelay, unless TakeAutoSign refuses
    // it; an unset TakeAutoSign counts as permission. The earlier routine is stopped first, so
    // binding the same day twice restarts the wait instead of sending two requests. The day is
    // copied, so the request names the day seen at this bind.
    if (r->get_State() == 1 && (!TakeAutoSign || TakeAutoSign(r->get_Day()))) {
        const int32_t day = r->get_Day();
        StopRoutine(autoSign_);
        autoSign_ = StartRoutineWaitForSeconds(
            kAutoSignDelay, [day] { RequestFactory::SendMonthQianDaoRequest(1, day); });
    }
}

void MonthQianDaoItem::OnFunction() {
    const auto& r = QXThriftData();
    if (!r) return;
    // A day in state 2 whose VIP level is above the player's offers a way to raise it, for
    // instance a day asking 3 for a VIP 1 player. Any other tap falls through to the award's tip.
    if (r->get_State() == 2 && Attribute(kVipAttribute) < r->get_Vip_level()) {
        DialogMgr::Instance().OpenDialog(
            Format(ConstDict::Instance().Get(kVipAsk), r->get_Vip_level()),
            Callback<void(bool)>([](bool ok) {
                const auto& cmd = ConstDict::Instance().Get(kVipGoto);
                // Cancelling does nothing, and neither does confirming when no command is
                // configured.
                if (ok && !cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Config, nullptr);
            }),
            false, DialogMgr::ConfirmComponentId, 60);
        // Without this return the item tip would open along with the dialog.
        return;
    }
    if (r->get_AwardList() && !cell.empty() && cell.front())
        Utils::ShowItemTip(cell.front().Get(), 0);
}

// ---- a timed-strength gift

void TimingStrengthSomeOne::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    BuildAwards();
    Ext::SetText(*t, kName, r->get_Name().value_or(std::string()));
    Ext::SetText(*t, kMsg, r->get_Msg().value_or(std::string()));
    Ext::SetText(*t, kDesc, r->get_Desc().value_or(std::string()));
    if (auto go = t->GetEngineElementSceneObject(kButton))
        go->set_name("Strength" + std::to_string(r->get_Id()));
    // Only state 2 can be claimed. The same flag drives the button and the badge number, so the
    // two agree; OnFunction closes both together as well.
    const bool open = r->get_State() == 2;
    Ext::SetButtonState(*t, kButton,
                        open ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
    Ext::SetButtonText(*t, kButton, DictText(kStateTexts, r->get_State()));
    Ext::SetButtonFunction(*t, kButton, r->get_Id() + kGuide);
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kButton, false))
        trigger->OnTagNew(open ? 1 : 0, NewTagInfo{kBadge, {}, {}, {}});
}

const std::vector<int32_t> TimingStrengthSomeOne::kHiddenParts = {1, 4, 5, 7, 8, 9, 15, 16, 23};

void TimingStrengthSomeOne::BuildAwards() {
    // Once the grid exists, a bind only rebuilds it. Until then contrl is null and each bind takes
    // the loading path below, where the grid is first built in the callback.
    if (contrl) {
        const auto& r = QXThriftData();
        contrl->Build(r ? r->get_AwardList() : nullptr, kHiddenParts);
        return;
    }
    auto t = RefData();
    auto mount = t ? t->GetEngineElementTransform(kAwards) : nullptr;
    if (!mount) return;
    Ref<TimingStrengthSomeOne> self(this);
    Utils::LoadAwards(mount, loadingAwards_, [self](const Ref<ResourceTemplateContrl>& grid) {
        if (!self || !grid) return;
        self->contrl = grid;
        // The gift may have been bound again while the grid loaded.
        const auto& now = self->QXThriftData();
        grid->Build(now ? now->get_AwardList() : nullptr, kHiddenParts);
    });
}

// Sends the claim (first argument 1, where the hall sends 0 to ask for the list) and shows the
// gift as closed at once, with the text of state 1, so the player sees the tap taken before the
// reply comes. This look is local: the record is not changed, and the next bind sets the button
// from the record's state again.
void TimingStrengthSomeOne::OnFunction() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    RequestFactory::SendTimingStrengthRequest(1, r->get_Id());
    Ext::SetButtonState(*t, kButton, QXUITriggerState::ShowButDisable);
    Ext::SetButtonText(*t, kButton, DictText(kStateTexts, 1));
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kButton, false))
        trigger->OnTagNew(0, NewTagInfo{kBadge, {}, {}, {}});
}

// ---- the hall

void HuoDongUI::OnFocus(Ref<engine::GameObject> target, std::function<void()> onFinish,
                        float duration) {
    QXRefLayout::FocusInPanel(target, std::move(onFinish), duration);
}

void HuoDongUI::HandleGotoExtraEvent(int32_t extraId) {
    QXSceneViewerNoneResponse::HandleGotoExtraEvent(extraId);
    gotoExtraEvent(extraId);
}

void HuoDongUI::gotoExtraEvent(int32_t extraId) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kTabBar, true);
    currentExtraId = extraId;
    // Extra ids 1 to 3 show tabs 1 to 3, which are elements 201 to 203. Any other id shows tabs 5,
    // 7 and 8, elements 205, 207 and 208. Tabs 4 and 6 are hidden in both groups.
    const bool calendar = extraId >= 1 && extraId <= 3;
    for (int32_t k = 1; k <= 8; ++k) {
        bool shown = false;
        if (k <= 3)
            shown = calendar;
        else if (k == 5 || k == 7 || k == 8)
            shown = !calendar;
        Ext::SetVisiable(*t, kTabBar + k, shown);
    }
    // Laid out after the loop, so that the positions follow from the tabs now shown.
    Ext::RepositionAll(*t, kTabBar, true, false);
    // Opens the first tab through its own trigger, element 202 for extra id 2. An id without such
    // an element presses nothing and leaves the panels as they were.
    if (auto trigger = t->GetEngineElement<QXUIEventTrigger>(kTabBar + extraId, false))
        trigger->HandleTriggers(true, false);
}

// Sets all three panels on each call, so a caller names the whole state and nothing of the
// previous tab stays visible. The scroll position is reset because the new content has its own
// length.
void HuoDongUI::ShowPanels(bool announce, bool rows, bool days) {
    auto t = RefData();
    if (!t) return;
    Ext::SetVisiable(*t, kAnnounce, announce);
    Ext::SetVisiable(*t, kRows, rows);
    Ext::SetVisiable(*t, kDays, days);
    if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
        scroll->ResetPosition();
}

void HuoDongUI::clear() {
    // Rows are destroyed immediately, so they are gone before new ones are placed under the same
    // parent. The vectors are emptied as well, since they would otherwise hold references to
    // destroyed rows.
    auto drop = [](auto& items) {
        for (auto& i : items)
            if (i) engine::DestroyImmediate(Ref<engine::Object>(&i->gameObject()));
        items.clear();
    };
    drop(foodItems);
    drop(challengeItems);
    drop(qiandaoItems);
    if (auto t = RefData()) Ext::SetText(*t, kCount, std::string());
}

void HuoDongUI::OnFunction(int32_t keyCode) {
    auto t = RefData();
    if (!t) return;
    // Must be set before a request goes out, because the response methods compare against it.
    currentKeyCode = keyCode;
    // The sign-in tab leaves before the title line: its title is the month's name, which is known
    // only from the reply. MonthResponse writes it, along with the count that clear() has just
    // blanked.
    if (keyCode == 2) {
        clear();
        ShowPanels(false, false, true);
        RequestFactory::SendMonthQianDaoRequest(0, 0);
        return;
    }
    Ext::SetText(*t, kTitle, DictText(kTitles, keyCode));
    clear();
    // A key outside 1 to 8 ends here, with the rows cleared and the title set, but with the panels
    // unchanged and no request sent.
    if (keyCode < 1 || keyCode > 8) return;
    if (keyCode == 1) {
        std::string text;
        // Joins the parts that are present, each followed by a line break; a missing part adds no
        // empty line. Without a stored announcement the panel is shown with empty text.
        if (const auto& ann = GameCache::AnnResp) {
            for (const auto* part :
                 {&ann->get_Content(), &ann->get_AllServerContent(), &ann->get_NewServerContent()})
                if (*part) text += **part + "\n";
        }
        Ext::SetText(*t, kAnnounce, text);
        ShowPanels(true, false, false);
        return;
    }
    ShowPanels(false, true, false);
    switch (keyCode) {
        case 3:
            RequestFactory::SendTimingStrengthRequest(0, 0);
            break;
        // This tab sends two requests, but its rows come from the activity list alone.
        // TiliResponse stores its reply and returns, because it builds rows only under key 3.
        case 4:
            RequestFactory::SendTimingStrengthRequest(0, 0);
            RequestFactory::SendActivityRequest(0, 0);
            break;
        // Keys 5, 7 and 8 differ only in the kind they request, 0, 1 and 2. All three are answered
        // through ChallengeAllResponse and share one row template.
        case 5:
            RequestFactory::SendChallengeRequest(0);
            break;
        case 7:
            RequestFactory::SendChallengeRequest(1);
            break;
        case 8:
            RequestFactory::SendChallengeRequest(2);
            break;
        default:
            break;
    }
}

// The reply is stored before any check, so tiliResponse holds the latest one even if it is null or
// arrives under another tab. A reply without a list leaves the shown rows alone.
void HuoDongUI::TiliResponse(const std::shared_ptr<msg::TimingStrengthListResponse>& r) {
    tiliResponse = r;
    if (currentKeyCode != 3 || !r || !r->get_ListStrength()) return;
    using Row = std::shared_ptr<msg::TimingStrengthResponse>;
    Ext::UpdateListRef<TimingStrengthSomeOne, Row>(
        *this, kRows, kStrengthRow, foodItems, *r->get_ListStrength(),
        Ext::SetMethod<TimingStrengthSomeOne, Row>(
            [](const Ref<TimingStrengthSomeOne>& row, const Row& s) {
                if (row) row->SetQXThriftData(s);
            }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kRows, true, false);
}

// Activities share the row class, the template and the challengeItems vector with the challenges;
// only the setter called differs. The vector can be shared because OnFunction empties it on each
// tab press.
void HuoDongUI::XianshiResponse(const std::shared_ptr<msg::ListActivityResponse>& r) {
    xianshiResponse = r;
    if (currentKeyCode != 4 || !r || !r->get_ListActivity()) return;
    using Row = std::shared_ptr<msg::ActivityResponse>;
    Ext::UpdateListRef<ChallengeItem, Row>(
        *this, kRows, kChallengeRow, challengeItems, *r->get_ListActivity(),
        Ext::SetMethod<ChallengeItem, Row>([](const Ref<ChallengeItem>& row, const Row& a) {
            if (row) row->SetQXThriftData2(a);
        }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kRows, true, false);
}

void HuoDongUI::ChallengeAllResponse(const std::shared_ptr<msg::ChallengeAllResponse>& r) {
    challengeAllResponse = r;
    if ((currentKeyCode != 5 && currentKeyCode != 7 && currentKeyCode != 8) || !r ||
        !r->get_ChallengeList())
        return;
    using Row = std::shared_ptr<msg::ChallengeResponse>;
    Ext::UpdateListRef<ChallengeItem, Row>(
        *this, kRows, kChallengeRow, challengeItems, *r->get_ChallengeList(),
        Ext::SetMethod<ChallengeItem, Row>([](const Ref<ChallengeItem>& row, const Row& c) {
            if (row) row->SetQXThriftData(c);
        }));
    if (auto t = RefData()) Ext::RepositionAll(*t, kRows, true, false);
}

void HuoDongUI::MonthResponse(const std::shared_ptr<msg::MonthQianDaoResponse>& r) {
    monthResponse = r;
    // A type other than 0 reports on a sign-in. Its signed days are noted before the tab check, so
    // a reply that arrives after the player has left the tab still keeps that day from being
    // signed again. Days in a type 0 list need no note: in state 2 they do not start the automatic
    // sign-in.
    if (r && r->get_RespType() != 0 && r->get_MonthQianDaoList())
        for (const auto& day : *r->get_MonthQianDaoList())
            if (day && day->get_State() == 2) autoSigned_.insert(day->get_Day());
    auto t = RefData();
    if (currentKeyCode != 2 || !r || !t) return;
    if (r->__isset.times)
        Ext::SetText(*t, kCount, Format(ConstDict::Instance().Get(kTimesFormat), r->get_Times()));
    // Months count from 1 and the text list from 0, so month 3 reads entry 2. If there is no such
    // entry, the title stays as it was.
    if (r->__isset.month)
        if (const auto* name =
                ConstDict::Instance().GetStringListValue(kMonths, r->get_Month() - 1))
            Ext::SetText(*t, kTitle, *name);
    const auto& list = r->get_MonthQianDaoList();
    if (!list) return;
    using Day = std::shared_ptr<msg::MonthQianDao>;
    if (r->get_RespType() == 0) {
        Ref<HuoDongUI> self(this);
        Ext::UpdateListRef<MonthQianDaoItem, Day>(
            *this, kDays, kDayCell, qiandaoItems, *list,
            Ext::SetMethod<MonthQianDaoItem, Day>(
                [self](const Ref<MonthQianDaoItem>& cell, const Day& d) {
                    if (!cell) return;
                    cell->transform().set_localScale({kCellScale, kCellScale, kCellScale});
                    // Only a day the server has signed counts as done: a sign-in that was
                    // refused or got no answer is tried again the next time the month shows.
                    cell->TakeAutoSign = [self](int32_t day) {
                        // Once the hall is gone this answers false, so a cell that outlives it
                        // starts no sign-in.
                        return self && !self->autoSigned_.count(day);
                    };
                    // Bound last, because _OnInit consults TakeAutoSign and takes an unset one as
                    // permission.
                    cell->SetQXThriftData(d);
                }));
        Ext::RepositionAll(*t, kDays, true, false);
        return;
    }
    // A sign-in reply rebinds just the cell whose day matches the first entry; the other cells
    // keep their records. A day that has no cell changes nothing.
    if (list->empty() || !list->front()) return;
    const auto& first = list->front();
    for (auto& cell : qiandaoItems)
        if (cell && cell->QXThriftData() && cell->QXThriftData()->get_Day() == first->get_Day()) {
            cell->SetQXThriftData(first);
            break;
        }
}

// Handlers are registered per class, so "OnFunction" names a different method in each of the four.
// The hall's takes the key code of the pressed tab, while the rows' take no argument and work from
// their own record.
void RegisterHuoDongUI() {
    using engine::ComponentTypes;
    ComponentTypes::RegisterOnce<HuoDongUI>("HuoDongUI");
    ComponentTypes::RegisterOnce<ChallengeItem>("ChallengeItem");
    ComponentTypes::RegisterOnce<MonthQianDaoItem>("MonthQianDaoItem");
    ComponentTypes::RegisterOnce<TimingStrengthSomeOne>("TimingStrengthSomeOne");
    QXTriggerDelegate::Register<HuoDongUI>("OnFunction", &HuoDongUI::OnFunction);
    QXTriggerDelegate::Register<HuoDongUI>("OnClose", &HuoDongUI::OnClose);
    QXTriggerDelegate::Register<ChallengeItem>("OnFunction", &ChallengeItem::OnFunction);
    QXTriggerDelegate::Register<MonthQianDaoItem>("OnFunction", &MonthQianDaoItem::OnFunction);
    QXTriggerDelegate::Register<TimingStrengthSomeOne>("OnFunction",
                                                       &TimingStrengthSomeOne::OnFunction);
}

}  // namespace qx::features::activity
