/*
 * Shows the offices of one of three countries and lets leading office holders fill or clear them.
 * Requests leave through SendCabinet, and the answers come back to _OnInit, which branches on the
 * response type and redraws the office items. Presses on an item go to the panel's callbacks,
 * which open the detail pop-up, ask for candidates or start a letter of application. Two values
 * steer this: permission, the player's own office index, and currentShowClan, the country on
 * screen. A second, pooled member list can also send an appointment.
 */
#include "features/social/country/CountryCabinet.h"

#include <algorithm>
#include <cstdlib>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "features/social/mail/EmailWrite.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/QXTickHelper.h"
#include "network/GameCache.h"
#include "protocol/CabinetPlayerInfo.h"
#include "requests/CityRequests.h"
#include "shell/login/HelpViewer.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Widget.h"
#include "widgets/WrapList.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// The zero test keeps a record with id 0 from matching while the player's own id is 0 too.
bool IsMe(const OfficeRecord& office) {
    const auto& p = office ? office->get_PlayerInfo() : nullptr;
    return p && p->get_User_id() != 0 && p->get_User_id() == QXUserInfo::GameUserId();
}

int32_t OwnCountry() {
    return PlayerMgr::Instance().GetAttributeI32(CountryCabinetPanel::kCountryAttribute);
}

// Unused arguments are passed as 0: a load needs the country, a candidate request the office
// index, an appointment or dismissal the user and the index. Country and index are narrowed to 8
// bits, so they must lie within -128 to 127.
void SendCabinet(int8_t kind, int32_t userId, int32_t clan, int32_t index) {
    RequestFactory::SendQX8_ClanCabinetRequest(kind, userId, static_cast<int8_t>(clan),
                                               static_cast<int8_t>(index));
}

// The tween group at `id`, then `then`; at once when the template has none.
void Play(IQXRefData& t, int32_t id, const engine::Object& owner, std::function<void()> then) {
    // Without an animation the callback runs before Play returns, so a caller must finish whatever
    // the callback depends on before calling.
    if (!t.Exist(id) || !t.GetEngineElement<nTweenGroup>(id, false)) {
        then();
        return;
    }
    Ext::StartAnimation(t, id, true, true, Ext::OnFinish(owner.Token(), std::move(then)));
}
}  // namespace

// ---- an office

void CountryCabinetItem::Init(const OfficeRecord& office) {
    // Stored even when null, and before the early return, so code that walks the items has to test
    // Response. The drawn texts then stay as they were.
    Response = office;
    auto t = RefData();
    if (!t || !office) return;
    // The background is optional in the response; when it is absent the sprite already drawn is
    // kept.
    if (office->__isset.bgImage && t->Exist(kBack))
        Ext::SetSpriteName(*t, kBack, office->get_BgImage());
    Ext::SetText(*t, kName, office->get_CabinetName().value_or(""));
    const auto& holder = office->get_PlayerInfo();
    if (holder) {
        // Escaped first and coloured afterwards: in the other order the colour code would be
        // escaped along with the name. The player's own name is green, another's pale blue.
        const std::string name = widgets::EscapeMarkup(holder->get_User_name().value_or(""));
        Ext::SetText(*t, kHolder, (IsMe(office) ? "[00FF00]" : "[C6E9F3]") + name);
        Ext::SetVisiable(*t, kIcon, true);
        const int32_t type =
            t->Exist(kIconType) ? static_cast<int32_t>(t->GetElement(kIconType).As<int32_t>()) : 0;
        QXRefDataExtendExtension::SetGeneralSpriteIcon(*t, kIcon, holder->get_Icon(), type, false);
    } else {
        // Offices 2 and 3 have a vacancy text of their own; the other indexes share one.
        const int8_t i = office->get_Index();
        Ext::SetText(*t, kHolder, Text(i == 2 || i == 3 ? kLowVacant : kVacant));
        Ext::SetVisiable(*t, kIcon, false);
    }
    // The two elements exclude each other, so a redraw after an appointment or dismissal switches
    // both.
    Ext::SetVisiable(*t, kVacantButton, !holder);
    Ext::SetVisiable(*t, kHeld, static_cast<bool>(holder));
    // Named by office for the prompt's presses.
    if (auto button = t->ProbeEngineElement<widgets::Widget>(kVacantButton))
        button->set_elementId("office-apply-" + std::to_string(office->get_Index()));
    // State 2 greys the button of a vacant office; other states leave it usable. A held office
    // hides the button, so its state is not touched.
    if (!holder)
        Ext::SetButtonState(
            *t, kVacantButton,
            office->get_State() == 2 ? QXUITriggerState::ShowButDisable : QXUITriggerState::Normal);
}

// Passes the press on to the owner. The callbacks are set after the item is created, so a press
// without one does nothing.
void CountryCabinetItem::OnFunction(int32_t code) {
    if (code == kCodeOperate && OperationCallBack) OperationCallBack(*this);
    if (code == kCodeDetail && CabineDetailCallBack) CabineDetailCallBack(*this);
}

// ---- the detail pop-up

void CountryCabinetDetailPanel::_OnEable() {
    SupportWindowBackButtonView::_OnEable();
    if (auto t = RefData(); t && t->Exist(kOpenAnimation))
        Ext::StartAnimation(*t, kOpenAnimation, true, true);
}

// Blanks the holder's name and efficacy for a vacant office, since the same pop-up is reused for
// one office after another.
void CountryCabinetDetailPanel::Init(const OfficeRecord& office) {
    opertaionData = office;
    auto t = RefData();
    if (!t || !office) return;
    Ext::SetText(*t, kName, office->get_CabinetName().value_or(""));
    Ext::SetText(*t, kForces, office->get_ForcesAddition().value_or(""));
    const auto& holder = office->get_PlayerInfo();
    Ext::SetText(
        *t, kHolder,
        holder ? widgets::EscapeMarkup(holder->get_User_name().value_or("")) : std::string());
    Ext::SetText(*t, kEfficacy, holder ? std::to_string(holder->get_EfficacyNum()) : std::string());
    Ext::SetText(*t, kAward, office->get_CabinetAward().value_or(""));
    Ext::SetText(*t, kOpen, office->get_OpenDesc().value_or(""));
}

// The permission is kept in the state of the two buttons, which OnFunction reads back through
// usable; it has to be set again for each office shown.
void CountryCabinetDetailPanel::SetPermission(bool allowed) {
    auto t = RefData();
    if (!t) return;
    const auto state = allowed ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable;
    Ext::SetButtonState(*t, kDismiss, state);
    Ext::SetButtonState(*t, kSwap, state);
}

void CountryCabinetDetailPanel::OnFunction(int32_t code) {
    auto t = RefData();
    // Buttons drawn disabled do not act: a disabled drawing alone does not stop a press here.
    auto usable = [&](int32_t id) {
        auto trigger =
            t ? t->GetEngineElement<QXUIEventTrigger>(id, false) : Ref<QXUIEventTrigger>();
        // A button missing from the template counts as usable, so its code still acts.
        return !trigger || trigger->State() == QXUITriggerState::Normal;
    };
    // The copy holds the record for the whole call, even if a callback or the closing changes
    // opertaionData.
    const OfficeRecord office = opertaionData;
    // The callback runs before the closing, whose last step clears opertaionData. The info code
    // leaves the pop-up open.
    if (code == kCodeDismiss && usable(kDismiss)) {
        if (DismissCallBack) DismissCallBack(office);
        OnClose();
    } else if (code == kCodeSwap && usable(kSwap)) {
        if (SwapCallBack) SwapCallBack(office);
        OnClose();
    } else if (code == kCodeInfo && office && office->get_PlayerInfo()) {
        Utils::OpenPlayerInfoView(office->get_PlayerInfo()->get_User_id(), true);
    }
}

void CountryCabinetDetailPanel::OnClose() {
    auto t = RefData();
    if (!t) return;
    Ref<CountryCabinetDetailPanel> self(this);
    // The pop-up is hidden and its record dropped when the closing animation ends, or at once when
    // there is none. It is not destroyed, and the next press on an office shows it again.
    Play(*t, kCloseAnimation, *this, [self] {
        if (!self) return;
        self->gameObject().SetActive(false);
        self->opertaionData = nullptr;
    });
}

// ---- the tab

void CountryCabinetPanel::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    // Paired with the unregistration in _OnDestroy; the two must name the same response.
    _OnRegistResponseHandler(kResponse);
    Ref<CountryCabinetPanel> self(this);
    // Until this callback has run, countryCabinetDetailPanel is empty and CabineDetailCallBack
    // ignores presses. The pop-up's buttons are wired before it is hidden.
    Utils::LoadComponent<CountryCabinetDetailPanel>(
        CountryCabinetDetailPanel::TemplateId, Ref<engine::Transform>(&transform()),
        [self](const Ref<CountryCabinetDetailPanel>& panel) {
            if (!self || !panel) return;
            self->countryCabinetDetailPanel = panel;
            panel->SwapCallBack = [self](const OfficeRecord& o) {
                if (self) self->SwapCallBack(o);
            };
            panel->DismissCallBack = [self](const OfficeRecord& o) {
                if (self) self->DismissCallBack(o);
            };
            panel->gameObject().SetActive(false);
        });
}

void CountryCabinetPanel::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// Starts the first load, for the player's own country. It is bound to the navigation view's
// message in RegisterCountryCabinet, not called from this class.
void CountryCabinetPanel::ComponentLoadFinish(const std::string&) {
    SendCabinet(kLoad, 0, OwnCountry(), 0);
}

// Paging changes currentShowClan but not permission, so rank alone does not allow an action: the
// callbacks also ask this.
bool CountryCabinetPanel::own() const { return currentShowClan == OwnCountry(); }

// Finds an item by the office index in its record, not by its place in the list. The result is
// empty when no item shows that office, as may be the case for the value that stands for no
// office.
Ref<CountryCabinetItem> CountryCabinetPanel::itemAt(int32_t index) const {
    for (const auto& item : items)
        if (item && item->Response && item->Response->get_Index() == index) return item;
    return {};
}

void CountryCabinetPanel::setAction(int8_t state) {
    if (auto t = RefData())
        Ext::SetButtonState(
            *t, kAction, state == 1 ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

// With addMissing, for a full load, this also creates items and takes permission from the player's
// own office. Without it, after an appointment or dismissal, it updates just the items already
// present and leaves permission to the caller.
void CountryCabinetPanel::redraw(bool addMissing) {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t || !r->get_MemberInfoList()) return;
    Ref<CountryCabinetPanel> self(this);
    for (const auto& office : *r->get_MemberInfoList()) {
        if (!office) continue;
        // Runs when the list contains the player, so a page of another country where he holds
        // nothing leaves his office index in place.
        if (addMissing && IsMe(office)) permission = office->get_Index();
        // Items are reused from one country to the next, which avoids a second item for the same
        // office and keeps its callbacks.
        if (auto item = itemAt(office->get_Index())) {
            item->Init(office);
            continue;
        }
        // The office index doubles as the number of the element that holds the item, so an office
        // without a place in the template is skipped.
        if (!addMissing || !t->Exist(office->get_Index())) continue;
        auto item = Ext::Instantiate<CountryCabinetItem>(*t, office->get_Index(), kOfficeTemplate);
        if (!item) continue;
        item->gameObject().SetActive(true);
        item->Init(office);
        item->OperationCallBack = [self](CountryCabinetItem& i) {
            if (self) self->OperationCallBack(i);
        };
        item->CabineDetailCallBack = [self](CountryCabinetItem& i) {
            if (self) self->CabineDetailCallBack(i);
        };
        items.push_back(item);
    }
}

void CountryCabinetPanel::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    switch (r->get_RespType()) {
        case kLoad: {
            // Fields the response does not carry are left alone, so earlier texts and states
            // survive a partial answer.
            if (r->__isset.questionDesc) helpText = r->get_QuestionDesc().value_or("");
            if (r->__isset.clanId) {
                // Has to come before the own() calls below, which compare against it to decide
                // whether the player's description and the action button are shown.
                currentShowClan = r->get_ClanId();
                const auto* name =
                    ConstDict::Instance().GetStringDictValue(kNames, currentShowClan);
                Ext::SetText(*t, kCountryName, name ? *name : std::string());
                Ext::SetVisiable(*t, kOwnDesc, own());
                Ext::SetVisiable(*t, kAction, own());
                Ext::SetSpriteName(
                    *t, kFlag, ConstDict::Instance().GetI32DictValue(kBadges, currentShowClan, 0));
            }
            if (r->__isset.myCabinetDesc)
                Ext::SetText(*t, kOwnDesc, r->get_MyCabinetDesc().value_or(""));
            if (r->__isset.state) setAction(r->get_State());
            redraw(true);
            if (t->Exist(kScroll))
                if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
                    scroll->ResetPosition();
            return;
        }
        case kState:
            if (r->__isset.state) setAction(r->get_State());
            return;
        case kAppoint: {
            // The items must take the new holders first, because the tests below read them through
            // Response.
            redraw(false);
            auto held = itemAt(permission);
            if (!held) return;
            // Example: the player held office 3 and now holds 2, with someone else in 3. The item
            // for 3 names another holder, so permission becomes kNoOffice, and the loop then finds
            // the player in 2 and sets it to 2.
            if (held->Response->get_PlayerInfo() && !IsMe(held->Response)) permission = kNoOffice;
            for (const auto& item : items)
                if (item && IsMe(item->Response)) {
                    permission = item->Response->get_Index();
                    break;
                }
            return;
        }
        case kDismiss: {
            redraw(false);
            auto held = itemAt(permission);
            if (held && held->Response->get_PlayerInfo() && !IsMe(held->Response))
                permission = kNoOffice;
            return;
        }
        case kCandidates: {
            auto members = r->get_MemberInfoList();
            // Copied now, because cacheIndex may change through another press before the list has
            // loaded or a row is clicked; the appointment must go to the office these candidates
            // were asked for.
            const int8_t index = cacheIndex;
            SceneMgr::Instance().LoadAsync<ClanPlayerListView>(
                ClanPlayerListView::SceneId, [members, index](const Ref<ClanPlayerListView>& view) {
                    if (!view) return;
                    // Set before Init draws the list. The view calls it with the clicked row and
                    // then closes itself.
                    view->onClick = [index](PlayerItem& row) {
                        SendCabinet(kAppoint, row.UserId, 0, index);
                    };
                    // A missing list becomes an empty one, since the view draws nothing at all for
                    // a null list.
                    view->Init(members ? members : std::make_shared<std::vector<MemberRecord>>());
                });
            return;
        }
        default:
            return;
    }
}

// Serves two kinds of player. Holders of offices 1 to 3 ask for candidates for a lower office;
// everyone else is led to a letter asking for the office, addressed to the highest of those three
// that is held.
void CountryCabinetPanel::CheckPermission(const OfficeRecord& office) {
    if (!office) return;
    if (permission >= 1 && permission <= 3) {
        const int32_t i = office->get_Index();
        // Offices 2 and 3 rank as equals. Without this test the holder of 2 could fill 3, because
        // 2 < 3; with it he can fill 4 and above, while the holder of 1 can fill 2 and above.
        const bool peers = (permission == 2 || permission == 3) && (i == 2 || i == 3);
        if (permission < i && !peers) {
            SendCabinet(kCandidates, 0, 0, i);
            // The handler for the candidates answer reads the office from here, not from the
            // response.
            cacheIndex = static_cast<int8_t>(i);
        }
        return;
    }
    // Set once a letter has been sent, so a second application gets just a hint.
    if (GameCache::TheCabinetRequest) {
        DialogMgr::Instance().AddHint(Text(kApplied));
        return;
    }
    std::vector<Ref<CountryCabinetItem>> leads;
    for (const auto& item : items)
        if (item && item->Response && item->Response->get_Index() >= 1 &&
            item->Response->get_Index() <= 3)
            leads.push_back(item);
    // Items stand in the order in which they were created, which need not be by rank. Sorted, a
    // vacant 1 with 2 and 3 held gives 2 as the addressee.
    std::stable_sort(leads.begin(), leads.end(), [](const auto& a, const auto& b) {
        return a->Response->get_Index() < b->Response->get_Index();
    });
    auto lead = std::find_if(leads.begin(), leads.end(),
                             [](const auto& item) { return item->Response->get_PlayerInfo(); });
    // With all three offices vacant there is nobody to write to, and nothing opens.
    if (lead == leads.end()) return;
    // Taken out now, as the writing screen loads later and the items may show other holders by
    // then.
    const auto holder = (*lead)->Response->get_PlayerInfo();
    const std::string name = holder->get_User_name().value_or("");
    const int32_t id = holder->get_User_id();
    const std::string office_name = office->get_CabinetName().value_or("");
    SceneMgr::Instance().LoadAsync<EmailWriteView>(
        EmailWriteView::SceneId, [name, id, office_name](const Ref<EmailWriteView>& view) {
            if (!view) return;
            // The flag is set on sending, not on opening, so leaving the screen without sending
            // keeps the application open.
            view->OnSendEmail = [] { GameCache::TheCabinetRequest = true; };
            view->Init(name, id);
            view->SetTheme(Text(kSubject));
            view->SetContent(Format(Text(kLetter), office_name));
        });
}

void CountryCabinetPanel::OperationCallBack(CountryCabinetItem& item) {
    if (own()) CheckPermission(item.Response);
}

// Decides whether the pop-up's buttons are enabled for a holder of office p looking at office i.
// Office 1 may act on all but 1, so on 2 or 5; offices 2 and 3 on all but 1 to 3, so on 4 but not
// on each other. An office of 4 or higher gets false from the last line.
bool CountryCabinetPanel::MayAct(int32_t p, int8_t i) {
    const auto u = static_cast<uint8_t>(i);
    if (p == 2 || p == 3) return u != 1 && u != 2 && u != 3;
    if (p == 1) return u != 1;
    return p < i && p < 4;
}

void CountryCabinetPanel::CabineDetailCallBack(CountryCabinetItem& item) {
    auto panel = countryCabinetDetailPanel;
    if (!panel || !item.Response) return;
    panel->gameObject().SetActive(true);
    // Another country's offices can be viewed, but with both buttons disabled.
    panel->SetPermission(MayAct(permission, item.Response->get_Index()) && own());
    panel->Init(item.Response);
}

// Follows the same rank rules as the operate press, so a replacement also begins with a candidate
// list. It does not test own(); the disabled button covers that.
void CountryCabinetPanel::SwapCallBack(const OfficeRecord& office) { CheckPermission(office); }

void CountryCabinetPanel::DismissCallBack(const OfficeRecord& office) {
    if (!office || !office->get_PlayerInfo()) return;
    SendCabinet(kDismiss, office->get_PlayerInfo()->get_User_id(), 0, office->get_Index());
}

// Moves through countries 1 to 3 in a ring: from 3 one step on gives 4 and becomes 1, from 1 one
// step back gives 0 and becomes 3. A step larger than one would not wrap evenly.
void CountryCabinetPanel::page(int32_t by) {
    currentShowClan += by;
    if (currentShowClan < 1) currentShowClan = 3;
    if (currentShowClan > 3) currentShowClan = 1;
    // Sent before the animation starts, so the answer can arrive while the flag is moving. The
    // offices and the country name change with that answer.
    SendCabinet(kLoad, 0, currentShowClan, 0);
    auto t = RefData();
    if (!t) return;
    Ref<CountryCabinetPanel> self(this);
    Play(*t, kLeave, *this, [self] {
        if (!self) return;
        auto table = self->RefData();
        if (!table) return;
        // The flag is swapped between the leaving and entering animations. The country is read at
        // this moment, not captured, so after quick repeated presses the latest one is drawn.
        Ext::SetSpriteName(
            *table, kFlag,
            ConstDict::Instance().GetI32DictValue(kBadges, self->currentShowClan, 0));
        Play(*table, kEnter, *self, [] {});
    });
}

void CountryCabinetPanel::OnFunction(int32_t code) {
    switch (code) {
        case 100:
            HelpViewer::OpenView(helpText, false, "");
            return;
        case 101:
            page(-1);
            return;
        case 102:
            page(1);
            return;
        case 103:
            // The answer carries the same kind and updates the action button without redrawing the
            // offices.
            SendCabinet(kState, 0, 0, 0);
            return;
        default:
            return;
    }
}

// ---- the member list as a panel

void PlayerListPanel::_OnAwake() {
    QXRefBehaviour::_OnAwake();
    auto t = RefData();
    if (!t) return;
    Ref<PlayerListPanel> self(this);
    // Builds a fixed pool of kRows rows that is reused for a list of any length. Each row is
    // stored as element kFirstRow + i, where Init looks it up, and named by that number for the
    // alphabetical sort.
    for (int32_t i = 0; i < kRows; ++i) {
        auto row = Ext::Instantiate<PlayerItem>(*t, kWrap, kRowTemplate);
        if (!row) continue;
        row->gameObject().set_name(std::to_string(kFirstRow + i));
        t->SetElement(kFirstRow + i, engine::Ref<engine::GameObject>(&row->gameObject()));
        row->OnClickItem = [self](PlayerItem& clicked) {
            if (self) self->onPick(clicked);
        };
    }
}

void PlayerListPanel::_OnEable() {
    QXRefBehaviour::_OnEable();
    if (auto t = RefData(); t && t->Exist(kOpenAnimation))
        Ext::StartAnimation(*t, kOpenAnimation, true, true);
}

void PlayerListPanel::Init(std::shared_ptr<std::vector<MemberRecord>> members) {
    auto t = RefData();
    if (!t) return;
    auto wrap = t->GetEngineElement<widgets::WrapList>(kWrap, false);
    // Leaves the previous list in place when there is nothing to draw or nowhere to draw it.
    if (!wrap || !members) return;
    members_ = std::move(members);
    const int n = static_cast<int>(members_->size());
    // An equal minimum and maximum would leave the range unbounded.
    wrap->minIndex = n == 1 ? -1 : 1 - n;
    wrap->maxIndex = 0;
    wrap->SortAlphabetically();
    auto draw = [](PlayerItem& row, const MemberRecord& member) {
        row.Init(member);
        const auto& p = member ? member->get_PlayerInfo() : nullptr;
        row.UserId = p ? p->get_User_id() : 0;
    };
    // Draws the first kRows members directly and hides the rows a shorter list does not need.
    // Later members appear through onInitializeItem as rows are reused.
    for (int32_t i = 0; i < kRows; ++i) {
        auto go = t->GetEngineElementSceneObject(kFirstRow + i);
        if (!go) continue;
        go->SetActive(i < n);
        if (i < n)
            if (auto row = go->GetComponent<PlayerItem>()) draw(*row, (*members_)[i]);
    }
    Ref<PlayerListPanel> self(this);
    // Reads members_ through self instead of capturing the list, so it follows whatever Init
    // stored last.
    wrap->onInitializeItem = [self, draw](engine::GameObject& item, int, int realIndex) {
        if (!self || !self->members_) return;
        const size_t m = static_cast<size_t>(std::abs(realIndex));
        if (m >= self->members_->size()) return;
        if (auto row = item.GetComponent<PlayerItem>()) draw(*row, (*self->members_)[m]);
    };
    if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
        scroll->ResetPosition();
    // The first sort ran before rows were switched on or off, so the layout is repeated after a
    // short delay.
    QXTickHelper::Waitfor(QXTickHelper::Action(Token(),
                                               [self] {
                                                   if (self) self->Dealy();
                                               }),
                          kResortDelay, this);
}

void PlayerListPanel::Dealy() {
    if (auto t = RefData())
        if (auto wrap = t->GetEngineElement<widgets::WrapList>(kWrap, false))
            wrap->SortAlphabetically();
}

// clickPos has to hold the office index before a row is clicked, since the row knows just its
// member.
void PlayerListPanel::onPick(PlayerItem& row) {
    SendCabinet(CountryCabinetPanel::kAppoint, row.UserId, 0, clickPos);
    OnClose();
}

// The panel does not sort by itself; the code goes to whoever set ClickSortCallBack.
void PlayerListPanel::OnFunction(int32_t code) {
    if (ClickSortCallBack) ClickSortCallBack(code);
}

void PlayerListPanel::OnClose() {
    auto t = RefData();
    if (!t) return;
    Ref<PlayerListPanel> self(this);
    // Hides the panel without destroying it, so the row pool is kept for the next Init.
    Play(*t, kCloseAnimation, *this, [self] {
        if (self) self->gameObject().SetActive(false);
    });
}

void RegisterCountryCabinet() {
    engine::ComponentTypes::RegisterOnce<CountryCabinetPanel>("CountryCabinetPanel");
    engine::ComponentTypes::RegisterOnce<CountryCabinetItem>("CountryCabinetItem");
    engine::ComponentTypes::RegisterOnce<CountryCabinetDetailPanel>("CountryCabinetDetailPanel");
    engine::ComponentTypes::RegisterOnce<PlayerListPanel>("PlayerListPanel");
    QXTriggerDelegate::Register<CountryCabinetPanel>("OnFunction",
                                                     &CountryCabinetPanel::OnFunction);
    QXTriggerDelegate::Register<CountryCabinetItem>("OnFunction", &CountryCabinetItem::OnFunction);
    QXTriggerDelegate::Register<CountryCabinetDetailPanel>("OnFunction",
                                                           &CountryCabinetDetailPanel::OnFunction);
    QXTriggerDelegate::Register<CountryCabinetDetailPanel>("OnClose",
                                                           &CountryCabinetDetailPanel::OnClose);
    QXTriggerDelegate::Register<PlayerListPanel>("OnFunction", &PlayerListPanel::OnFunction);
    QXTriggerDelegate::Register<PlayerListPanel>("OnClose", &PlayerListPanel::OnClose);
    // Keeps a repeated call from registering the message handler a second time, which could make
    // one message start two loads.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<CountryCabinetPanel, const std::string&>(
        NavigationView::ComponentLoadFinish, &CountryCabinetPanel::ComponentLoadFinish);
}

}  // namespace qx::features::social
