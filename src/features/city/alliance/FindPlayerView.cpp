/*
 * Searches for players by name and lists the answer, either as alliance candidates or as friends.
 * The entry screen and the list both check the typed text through NameToSearch; the entry screen
 * then hands it to OnCallBack, while the list sends the request itself. Answers come in through
 * SetResponse or SetFrends, which refill the rows, and a pressed row dispatches its record as a
 * game event.
 */
#include "features/city/alliance/FindPlayerView.h"

#include "base/Utf16.h"
#include "engine/ComponentTypes.h"
#include "network/GameEventManager.h"
#include "requests/RequestFactory.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Markup.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
constexpr int32_t kMessagePriority = 60;

// The typed name, or none (after the message) when it is too short to search.
std::optional<std::string> NameToSearch(IQXRefData& table, int32_t input, int32_t minLength) {
    std::string name = Ext::GetInputValue(table, input);
    // Measured with utf16::Length because name.size() counts bytes, which would let a short name
    // of multi-byte characters through. A name of exactly minLength passes.
    if (static_cast<int32_t>(utf16::Length(name)) < minLength) {
        DialogMgr::Instance().OpenMessage(FindPlayerView::kShortName, true,
                                          DialogMgr::MessageComponentId, kMessagePriority);
        return std::nullopt;
    }
    return name;
}
}  // namespace

// ---- one row

void FindPlayerItem::SetResponse(Member value) {
    // Names are escaped so that markup characters in them show as text. A null record or a missing
    // name gives an empty label.
    response = std::move(value);
    if (auto table = RefData())
        Ext::SetText(*table, kName,
                     widgets::EscapeMarkup(response ? response->get_User_name().value_or("") : ""));
}

// Also puts the row into friend mode, which OnFunction reads to decide which event to send.
void FindPlayerItem::SetResponse1(Friend value) {
    _isFriend = true;
    response1 = std::move(value);
    if (auto table = RefData())
        Ext::SetText(
            *table, kName,
            widgets::EscapeMarkup(response1 ? response1->get_UserName().value_or("") : ""));
}

void FindPlayerItem::OnFunction(int32_t code) {
    (void)code;
    auto& events = GameEventManager::Instance();
    if (_isFriend) {
        // std::any is matched by exact type, so a receiver has to cast to Friend for this event
        // and to Member for the one below.
        events.Dispatch(GameEventConst::SELECT_PLAYER_SECRET,
                        std::make_shared<InputEventParam>(std::vector<std::any>{response1}));
        if (OnCloseParentView) {
            // Closing the parent may destroy this row, and the member callback with it, so a copy
            // is what runs.
            auto close = OnCloseParentView;
            close();
        }
        return;
    }
    events.Dispatch(GameEventConst::INITIATE_ALLY_REQUEST,
                    std::make_shared<InputEventParam>(std::vector<std::any>{response}));
}

// ---- the name-entry screen

void FindPlayerView::_OnStart() {
    QXSceneViewerNoneResponse::_OnStart();
    // Follows isFinding instead of just hiding the sign, so a search already under way still shows
    // as busy.
    if (auto table = RefData()) Ext::SetVisiable(*table, kBusy, isFinding);
}

void FindPlayerView::OnFunction(int32_t code) {
    if (code == kCloseKey) {
        OnBack();
        return;
    }
    auto table = RefData();
    if (code != kSearchKey || !table) return;
    const auto name = NameToSearch(*table, kInput, kMinLength);
    if (!name || isFinding) return;
    // Goes up before the callback runs, so a press arriving during the search is ignored by the
    // check above.
    isFinding = true;
    Ext::SetVisiable(*table, kBusy, true);
    if (OnCallBack) {
        auto search = OnCallBack;
        search(*name);
    }
}

// ---- the result list

void FindPlayerListView::SetResponse(const Members& members) {
    response = members;
    Refill();
}

// Switches the whole list to friends: Refill then draws from frends, and a new search from
// OnFunction goes out as a friends request.
void FindPlayerListView::SetFrends(dispatch::FriendList players) {
    _isFrend = true;
    frends = std::move(players);
    Refill();
}

void FindPlayerListView::SetActive(int32_t elementId, bool active) {
    if (auto table = RefData()) Ext::SetVisiable(*table, elementId, active);
}

// Draws whichever list the mode selects. Without a table nothing is drawn, but the data set before
// stays in the members.
void FindPlayerListView::Refill() {
    auto table = RefData();
    if (!table) return;
    if (_isFrend) {
        // A null answer becomes an empty list, so UpdateListRef still runs and is given no
        // entries.
        std::vector<FindPlayerItem::Friend> list;
        if (frends)
            for (const auto& f : *frends) list.push_back(f);
        engine::Ref<FindPlayerListView> self(this);
        Ext::UpdateListRef<FindPlayerItem, FindPlayerItem::Friend>(
            *this, kRows, kRowTemplate, findPlayers, list,
            Ext::SetMethod<FindPlayerItem, FindPlayerItem::Friend>(
                [self](engine::Ref<FindPlayerItem> row, const FindPlayerItem::Friend& f) {
                    if (!row) return;
                    // The row's callback may outlive this list, hence the reference tested before
                    // OnClose.
                    row->OnCloseParentView = [self] {
                        if (self) self->OnClose();
                    };
                    row->SetResponse1(f);
                }));
    } else {
        std::vector<FindPlayerItem::Member> list;
        if (response)
            for (const auto& m : *response) list.push_back(m);
        Ext::UpdateListRef<FindPlayerItem, FindPlayerItem::Member>(
            *this, kRows, kRowTemplate, findPlayers, list,
            Ext::SetMethod<FindPlayerItem, FindPlayerItem::Member>(
                [](engine::Ref<FindPlayerItem> row, const FindPlayerItem::Member& m) {
                    if (row) row->SetResponse(m);
                }));
    }
    // Lowers the sign that OnFunction raised for a search, for an empty result as well.
    Ext::SetVisiable(*table, kBusy, false);
    Ext::Reposition(*table, kRows, true);
}

void FindPlayerListView::OnFunction(int32_t code) {
    if (code == kCloseKey) {
        OnClose();
        return;
    }
    auto table = RefData();
    if (code != kSearchKey || !table) return;
    const auto name = NameToSearch(*table, kInput, FindPlayerView::kMinLength);
    if (!name) return;
    Ext::SetVisiable(*table, kBusy, true);
    // The answer has to match the rows on show, so the mode picks the request. An alliance search
    // without a SendValue uses region 0.
    if (_isFrend)
        RequestFactory::SendFriendsRequest(kFriendSearch, 0, *name, std::string(), 0, nullptr);
    else
        RequestFactory::Send_Ally_Request(kAllySearch, SendValue.value_or(0), 0, *name);
}

void RegisterFindPlayer() {
    engine::ComponentTypes::RegisterOnce<FindPlayerView>("FindPlayerView");
    engine::ComponentTypes::RegisterOnce<FindPlayerListView>("FindPlayerListView");
    engine::ComponentTypes::RegisterOnce<FindPlayerItem>("FindPlayerItem");
    QXTriggerDelegate::Register<FindPlayerView>("OnFunction", &FindPlayerView::OnFunction);
    QXTriggerDelegate::Register<FindPlayerListView>("OnFunction", &FindPlayerListView::OnFunction);
    QXTriggerDelegate::Register<FindPlayerItem>("OnFunction", &FindPlayerItem::OnFunction);
}

}  // namespace qx::features::city
