/*
 * Draws one page of a country's contribution ranking and event log from a server reply, and sends
 * gifts. A page button stores the wanted page and sends the request; the reply reaches _OnInit,
 * which drops it unless its type matches that page. The ranking is kept in cacheList and shown
 * through ten recycled rows: _OnInit fills them first, and onRowShown refills a row when the wrap
 * list reuses it. The finished log goes to the donation screen as plain text, both when that
 * screen opens and when a new reply is accepted while it exists.
 */
#include "features/social/country/CountryContribute.h"

#include <algorithm>
#include <cstdlib>

#include "app/QXUserInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "engine/Messages.h"
#include "protocol/TopTypeResponse.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/SceneMgr.h"
#include "ui/toolkit/QXNavigationView.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/WrapList.h"

namespace qx::features::social {

namespace {
using Ext = QXRefDataExtension;
using engine::Ref;

constexpr int32_t kCountryAttribute = 31;

std::string Text(int32_t id) { return ConstDict::Instance().Get(id); }

// Player names go through here so that markup characters in them show as text instead of being
// parsed; an absent name becomes an empty string.
std::string Escaped(const std::optional<std::string>& s) {
    return widgets::EscapeMarkup(s.value_or(""));
}
}  // namespace

// ---- a ranking row

void CountryContributeRankItem::Init(const TopRecord& row) {
    // Stored before the checks, so a null record also clears what OnFunction would open.
    TopPlayerResponse = row;
    auto t = RefData();
    if (!t || !row) return;
    Ext::SetText(*t, kName, Escaped(row->get_User_name()));
    Ext::SetText(*t, kTitle, row->get_Guanzhi().value_or(""));
    // Ranks 1 to 3 get the medal, rank 4 does not. The picture has to be hidden explicitly on
    // other rows, because a recycled row may still carry the medal of the record it showed before.
    const bool medal = row->get_Top_id() < 4;
    Ext::SetVisiable(*t, kMedal, medal);
    if (medal)
        Ext::SetSpriteName(*t, kMedal,
                           ConstDict::Instance().GetI32DictValue(kMedals, row->get_Top_id(), 0));
    Ext::SetText(*t, kRank, std::to_string(row->get_Top_id()));
    Ext::SetText(*t, kTopName, row->get_Top_name().value_or(""));
    Ext::SetText(*t, kState, Text(row->get_State() == 1 ? kOnline : kOffline));
    Ext::SetText(*t, kCabinet, row->get_Cabinet().value_or(""));
    // The callback copies this row's title to the tab. A row whose CallBack has not been set yet
    // stays silent, even for the player's own record.
    if (CallBack && row->get_User_id() == QXUserInfo::GameUserId()) CallBack(*this);
}

void CountryContributeRankItem::OnFunction() {
    if (TopPlayerResponse) Utils::OpenPlayerInfoView(TopPlayerResponse->get_User_id(), true);
}

// ---- the tab

void CountryContributeView::_OnAwake() {
    QXRefThriftBehaviour::_OnAwake();
    _OnRegistResponseHandler(kResponse);
    auto t = RefData();
    if (!t) return;
    // The rows become elements 500 to 509, the numbers by which _OnInit finds them again. A row
    // that fails to instantiate leaves a gap, which is why _OnInit tests each lookup for null.
    for (int32_t i = 0; i < kRows; ++i) {
        auto row = Ext::Instantiate<CountryContributeRankItem>(*t, kWrap, kRowTemplate);
        if (!row) continue;
        row->gameObject().set_name(std::to_string(kFirstRow + i));
        t->SetElement(kFirstRow + i, engine::Ref<engine::GameObject>(&row->gameObject()));
    }
    // Stays hidden until a reply with a ranking arrives, so unfilled rows do not show.
    Ext::SetVisiable(*t, kWrap, false);
}

void CountryContributeView::_OnDestroy() {
    _OnUnregistResponseHandler(kResponse);
    QXRefThriftBehaviour::_OnDestroy();
}

// Nothing loads until a page button is pressed.
void CountryContributeView::ComponentLoadFinish(const std::string&) {}

void CountryContributeView::OnFunction(int32_t code) {
    if (code == kCodeFirst || code == kCodeSecond) {
        // Set before the request, because _OnInit compares the reply with it: press 102 and then
        // 103, and a late reply for page 11 is dropped while 12 is awaited.
        currentPage = code == kCodeFirst ? kFirstPage : kSecondPage;
        RequestFactory::SendClanRequest(currentPage, 0, std::nullopt, std::nullopt, 0, 0, 0);
        // The notice goes away with the first page press; the reference is cleared so that a later
        // press does not destroy it again.
        if (noticeComponent) {
            engine::DestroyImmediate(&noticeComponent->gameObject());
            noticeComponent = {};
        }
        return;
    }
    if (code != kCodeDonate) return;
    // Loading is asynchronous, so the record and the log are captured as they stand now instead of
    // being read from this tab later, when it may have changed or gone. A null record is not
    // passed on; only the log is filled then.
    auto record = QXThriftData();
    const std::string log = stringBuilder;
    SceneMgr::Instance().LoadAsync<CountryContributeDetailView>(
        kDonateScreen, [record, log](const Ref<CountryContributeDetailView>& view) {
            if (!view) return;
            if (record) view->SetQXThriftData(record);
            view->FillLog(log);
        });
}

std::function<void(CountryContributeRankItem&)> CountryContributeView::ownRowCallback() {
    // Rows keep this callback, so it holds a Ref and tests it on each call rather than capturing
    // this directly.
    Ref<CountryContributeView> self(this);
    return [self](CountryContributeRankItem& row) {
        if (self) self->onOwnRow(row);
    };
}

void CountryContributeView::onOwnRow(CountryContributeRankItem& row) {
    if (auto t = RefData(); t && row.TopPlayerResponse)
        Ext::SetText(*t, kOwnTitle, row.TopPlayerResponse->get_Guanzhi().value_or(""));
}

void CountryContributeView::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    const int8_t page = r->get_RespType();
    // currentPage starts at 0, so no reply gets past this line until a page button has been
    // pressed.
    if ((page != kFirstPage && page != kSecondPage) || page != currentPage) return;
    if (r->__isset.event_map && r->get_Event_map()) {
        const auto& events = *r->get_Event_map();
        // A log that differs from the shown one replaces it, even when it is as long.
        bool same = events.size() == infoLogs.size();
        if (same) {
            // The incoming events are put in the order infoLogs is kept in, newest first, so that
            // the two lists can be compared entry by entry. The sizes are already known to match,
            // which keeps infoLogs[i] in range.
            std::vector<CountryInfoLog> incoming;
            for (const auto& [time, text] : events) incoming.push_back({time, text});
            std::stable_sort(incoming.begin(), incoming.end(), [](const auto& a, const auto& b) {
                return a.ServerTime > b.ServerTime;
            });
            for (size_t i = 0; same && i < incoming.size(); ++i)
                same = incoming[i].ServerTime == infoLogs[i].ServerTime &&
                       incoming[i].Content == infoLogs[i].Content;
        }
        if (!same) {
            infoLogs.clear();
            for (const auto& [time, text] : events) infoLogs.push_back({time, text});
        }
        std::stable_sort(infoLogs.begin(), infoLogs.end(),
                         [](const auto& a, const auto& b) { return a.ServerTime > b.ServerTime; });
        // Rebuilt for each accepted reply that carries events, even unchanged ones, because the
        // lines contain ages that have moved on since the last drawing.
        stringBuilder.clear();
        // The age and the event read apart: "3m ago Scout gave 100 gold".
        for (const auto& line : infoLogs)
            stringBuilder += Format(Text(kAgoText),
                                    Utils::GetTimeDDHHMMSS(Utils::GetTimeSpan(line.ServerTime))) +
                             " " + line.Content + "\n";
        Ext::SetText(*t, kLog, stringBuilder);
    }
    // Treasury and contribution are written only when the reply sets them, so a partial reply
    // leaves the earlier figures on the labels.
    if (r->__isset.treasury_resources)
        Ext::SetText(*t, kTreasury,
                     Text(kTreasuryText) + std::to_string(r->get_Treasury_resources()));
    if (r->__isset.contribute)
        Ext::SetText(*t, kOwn, Text(kOwnText) + std::to_string(r->get_Contribute()));
    Ext::SetText(*t, kPageName, Text(page == kSecondPage ? kPage12Text : kPage11Text));
    const auto& top = r->get_TopTypeResponse();
    if (top && top->get_Top()) {
        // Shares the vector with the reply and keeps it alive, since onRowShown reads it after
        // this method has returned.
        cacheList = top->get_Top();
        const auto& rows = *cacheList;
        auto own = std::find_if(rows.begin(), rows.end(), [](const TopRecord& row) {
            return row && row->get_User_id() == QXUserInfo::GameUserId();
        });
        if (own != rows.end() && t->Exist(kOwnRow))
            if (auto view = t->GetEngineElement<CountryContributeRankItem>(kOwnRow, false)) {
                // Hidden in the template until the player has a row to show in it.
                view->gameObject().SetActive(true);
                view->Init(*own);
            }
        Ext::SetVisiable(*t, kWrap, true);
        const int n = static_cast<int>(rows.size());
        // The wrap list numbers its entries 0, -1, -2 and so on down the list. With 25 records the
        // range is -24 to 0, and onRowShown turns -24 into index 24.
        if (auto wrap = t->GetEngineElement<widgets::WrapList>(kWrap, false)) {
            // An equal minimum and maximum would leave the range unbounded.
            wrap->minIndex = n == 1 ? -1 : 1 - n;
            wrap->maxIndex = 0;
            wrap->SortAlphabetically();
        }
        // The first screenful is filled by hand: with four records, rows 500 to 503 are filled and
        // 504 to 509 switched off. CallBack comes before Init because Init is what calls it.
        for (int32_t i = 0; i < kRows; ++i) {
            auto go = t->GetEngineElementSceneObject(kFirstRow + i);
            if (!go) continue;
            go->SetActive(i < n);
            if (i >= n) continue;
            if (auto row = go->GetComponent<CountryContributeRankItem>()) {
                row->CallBack = ownRowCallback();
                row->Init(rows[static_cast<size_t>(i)]);
            }
        }
        if (auto wrap = t->GetEngineElement<widgets::WrapList>(kWrap, false)) {
            Ref<CountryContributeView> self(this);
            wrap->onInitializeItem = [self](engine::GameObject& item, int, int realIndex) {
                if (self) self->onRowShown(item, realIndex);
            };
        }
    }
    if (auto scroll = t->GetEngineElement<widgets::ScrollView>(kScroll, false))
        scroll->ResetPosition();
    // An existing donation screen gets the same record and the text composed above, since it does
    // not build the log itself.
    if (auto detail = SceneMgr::Instance().Get<CountryContributeDetailView>(kDonateScreen)) {
        detail->SetQXThriftData(r);
        detail->FillLog(stringBuilder);
    }
}

void CountryContributeView::onRowShown(engine::GameObject& item, int realIndex) {
    if (!cacheList) return;
    const size_t m = static_cast<size_t>(std::abs(realIndex));
    // Needed for a list of one record, whose range reaches down to -1: index 1 is past the end and
    // is ignored here.
    if (m >= cacheList->size()) return;
    auto row = item.GetComponent<CountryContributeRankItem>();
    if (!row) return;
    row->CallBack = ownRowCallback();
    row->Init((*cacheList)[m]);
}

// ---- the donation screen

void CountryContributeDetailView::_OnInit() {
    const auto& r = QXThriftData();
    auto t = RefData();
    if (!r || !t) return;
    // Only the two figures come from the record; the log arrives through FillLog, already sorted
    // and worded by the tab.
    if (r->__isset.treasury_resources)
        Ext::SetText(*t, kTreasury,
                     Text(CountryContributeView::kTreasuryText) +
                         std::to_string(r->get_Treasury_resources()));
    if (r->__isset.contribute)
        Ext::SetText(*t, kOwn,
                     Text(CountryContributeView::kOwnText) + std::to_string(r->get_Contribute()));
}

void CountryContributeDetailView::FillLog(const std::string& text) {
    if (auto t = RefData()) Ext::SetText(*t, kLog, text);
}

void CountryContributeDetailView::OnFunction(int32_t code) {
    struct Gift {
        int32_t code, money, gold;
        int8_t type;
    };
    // Each entry is button code, money, gold and gift type: code 100 sends 3000000 money as type
    // 1, code 102 sends 1000 gold as type 2. Exactly one of the two amounts is non-zero.
    static constexpr Gift kGifts[] = {
        {100, kMoney, 0, 1}, {101, 0, kLittleGold, 2}, {102, 0, kMuchGold, 2}};
    // A code outside the table matches nothing, so no request is sent.
    for (const auto& g : kGifts)
        if (g.code == code)
            RequestFactory::SendClanRequest(
                kDonate, PlayerMgr::Instance().GetAttributeI32(kCountryAttribute),
                QXUserInfo::UserName(), std::nullopt, g.money, g.gold, g.type);
}

void RegisterCountryContribute() {
    engine::ComponentTypes::RegisterOnce<CountryContributeView>("CountryContributeView");
    engine::ComponentTypes::RegisterOnce<CountryContributeRankItem>("CountryContributeRankItem");
    engine::ComponentTypes::RegisterOnce<CountryContributeDetailView>(
        "CountryContributeDetailView");
    QXTriggerDelegate::Register<CountryContributeView>("OnFunction",
                                                       &CountryContributeView::OnFunction);
    QXTriggerDelegate::Register<CountryContributeRankItem>("OnFunction",
                                                           &CountryContributeRankItem::OnFunction);
    QXTriggerDelegate::Register<CountryContributeDetailView>(
        "OnFunction", &CountryContributeDetailView::OnFunction);
    QXTriggerDelegate::Register<CountryContributeDetailView>("OnClose",
                                                             &CountryContributeDetailView::OnClose);
    // The message handler below is added once per run, even if this function is called again.
    static bool messages = false;
    if (messages) return;
    messages = true;
    engine::Messages::Register<CountryContributeView, const std::string&>(
        NavigationView::ComponentLoadFinish, &CountryContributeView::ComponentLoadFinish);
}

}  // namespace qx::features::social
