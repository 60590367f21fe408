/*
 * Fills the server list and the role list from server records and sends the player's choice on.
 * The server list asks for its data on start; the record opens a tab, the tab builds rows, a
 * touched row stores its server, and the enter button hands that server to the login screen. The
 * role list builds its items and dots when bound, selects the first role, and sends the selected
 * one when its button is pressed. Both lists tolerate templates that lack an element.
 */
#include "shell/login/ServerLists.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/QXUserInfo.h"
#include "app/sdk/SDKInfo.h"
#include "app/sdk/SdkConstant.h"
#include "data/ConstDict.h"
#include "engine/ComponentTypes.h"
#include "framework/QXLoader.h"
#include "framework/QXRefDataBaseExtension.h"
#include "framework/XLogger.h"
#include "requests/RequestFactory.h"
#include "shell/login/LoginScreen.h"
#include "ui/framework/QXRefList.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/QXUITrigger.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Markup.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::shell::login {

namespace {

using Ext = QXRefDataBaseExtension;
using ServerPtr = std::shared_ptr<msg::ServerResponse>;
using RolePtr = std::shared_ptr<msg::ServerRole>;

template <class T>
engine::Ref<T> At(IQXRefData& table, int32_t id) {
    // An absent object and an absent component both give an empty reference, so callers test one
    // result and skip that part of the display.
    auto go = table.GetEngineElementSceneObject(id);
    return go ? go->GetComponent<T>() : engine::Ref<T>();
}

// Lays out the grid or table at `id` now.
void Reposition(IQXRefData& table, int32_t id) {
    auto go = table.GetEngineElementSceneObject(id);
    if (!go) return;
    if (auto grid = go->GetComponent<widgets::Grid>())
        grid->Reposition();
    else if (auto t = go->GetComponent<widgets::Table>())
        t->Reposition();
}

}  // namespace

// ---------------------------------------------------------------- one server row

void ServerListItem::Response(std::shared_ptr<msg::ServerResponse> value) {
    // Stored before the checks, so OnSelect knows the server even if the row has no element table.
    // A null value clears the stored server but leaves the row drawn as it was.
    response = std::move(value);
    auto table = RefData();
    if (!table || !response) return;
    const bool open = response->get_State() != 0;
    if (auto name = At<widgets::Label>(*table, 1)) {
        // The name comes from the server and the label reads markup, so it is escaped to show as
        // plain text.
        name->set_text(widgets::EscapeMarkup(response->get_Server_name().value_or(std::string())));
        name->set_color(open ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
    }
    Ext::SetVisiable(*table, 4, response->get_IsNewServer());
    if (auto state = At<widgets::Label>(*table, 2)) {
        const std::string* text = ConstDict::Instance().GetStringListValue(
            ServerListViewer::kStateTexts, response->get_State());
        // A state without a text clears the label, so a row filled again does not keep the words
        // of its previous server.
        state->set_text(text ? *text : std::string());
    }
    if (auto sprite = At<widgets::Sprite>(*table, 3))
        sprite->set_color(open ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
    // Rows are named after their server, so the dump and a touch can tell them apart.
    if (auto widget = gameObject().GetComponent<widgets::Widget>())
        widget->set_elementId("server-" + std::to_string(response->get_Server_id()));
    // Closed servers cannot be picked.
    if (auto collider = gameObject().GetComponent<widgets::BoxCollider>())
        collider->set_enabled(open);
}

void ServerListItem::OnSelect() {
    // The state is tested here as well as through the collider, because a call by name does not
    // pass through the collider.
    if (mParnt && response && response->get_State() != 0) mParnt->SelectServer(response);
}

// ---------------------------------------------------------------- the list

void ServerListViewer::_OnStart() {
    LoginComponent::_OnStart();
    RequestFactory::SendServerRequest(0, 0, 0);
}

// Absent lists count as empty, null entries are skipped, and an unknown tab gives no rows. The
// result shares the record's server objects; it does not copy them.
std::vector<ServerPtr> ServerListViewer::Rows(const msg::ServerListResponse& record, int32_t tab) {
    static const std::vector<ServerPtr> kNone;
    const auto& history =
        record.get_HasLoginServerResponseList() ? *record.get_HasLoginServerResponseList() : kNone;
    const auto& offered =
        record.get_NewServerResponseList() ? *record.get_NewServerResponseList() : kNone;
    std::vector<ServerPtr> rows;
    switch (tab) {
        case All: {
            // History comes first, then the offered servers whose name has not been seen. History
            // itself is not thinned out: history A, B, A with offered B, C, C gives A, B, A, C.
            // Servers are matched by name and not by id, so all unnamed ones count as the same
            // server.
            std::set<std::string> names;
            for (const auto& s : history) {
                if (!s) continue;
                rows.push_back(s);
                names.insert(s->get_Server_name().value_or(std::string()));
            }
            for (const auto& s : offered)
                if (s && names.insert(s->get_Server_name().value_or(std::string())).second)
                    rows.push_back(s);
            break;
        }
        case Recommended:
            for (const auto& s : offered)
                if (s && s->get_IsNewServer()) rows.push_back(s);
            break;
        // Goes by the role flag of the offered servers; a server found only in the history does
        // not appear here.
        case Recent:
            for (const auto& s : offered)
                if (s && s->get_IsHasRole()) rows.push_back(s);
            break;
        case History:
            for (const auto& s : history)
                if (s) rows.push_back(s);
            break;
        default:
            break;
    }
    return rows;
}

void ServerListViewer::Response(std::shared_ptr<msg::ServerListResponse> record) {
    // Must be stored before a tab is pressed, since OnSelectionList reads it from the member. A
    // null record leaves the rows on screen, but further tab presses then do nothing.
    response = std::move(record);
    if (!response) return;
    // Opens the recent tab only if it would have at least one row; an account with no roles lands
    // on the full list.
    PressTab(Rows(*response, Recent).empty() ? All : Recent);
}

void ServerListViewer::PressTab(int32_t tab) {
    auto table = RefData();
    if (!table) return;
    // The tab buttons are elements 10 to 13, so Recent (3) presses element 12. Going through the
    // trigger takes the same route as a touch; a template without it has its list filled directly.
    if (auto trigger = At<QXUIEventTrigger>(*table, tab + 9))
        trigger->HandleTriggers(true, false);
    else
        OnSelectionList(tab);
}

void ServerListViewer::OnSelectionList(int32_t tab) {
    // The tab number can come from a template's trigger, so it is range-checked, and a tab pressed
    // before the record arrives is ignored.
    if (tab < All || tab > History || !response) return;
    const auto rows = Rows(*response, tab);
    engine::Ref<ServerListViewer> self(this);
    QXRefList::UpdateListRef<ServerListItem, ServerPtr>(
        *this, kList, kRowTemplate, items, rows,
        QXRefList::SetMethod<ServerListItem, ServerPtr>(
            [self](engine::Ref<ServerListItem> item, const ServerPtr& server) {
                item->mParnt = self;
                item->Response(server);
            }));
    auto table = RefData();
    if (!table) return;
    // Layout comes before the scroll reset, so the view returns to the start of the new rows and
    // not of the old arrangement.
    Reposition(*table, kList);
    if (auto scroll = At<widgets::ScrollView>(*table, kScroll)) scroll->ResetPosition();
}

void ServerListViewer::SelectServer(std::shared_ptr<msg::ServerResponse> server) {
    // Only remembers the pick; nothing is entered until OnToGame. Changing tabs does not clear it.
    selectedServer = std::move(server);
}

void ServerListViewer::OnToGame() {
    // With no row picked, GotoGame receives a null server.
    if (UI) UI->GotoGame(selectedServer);
}

void ServerListViewer::OnBack() {
    NextComponent(SDKInfo::Instance().LoginType() == SdkConstant::LoginType_Self
                      ? LoginComponents::SelfServer
                      : LoginComponents::SdkServer);
}

// ---------------------------------------------------------------- one role

void PlayerListItem::_OnInit() {
    const auto& role = QXThriftData();
    auto table = RefData();
    if (!role || !table) return;
    if (auto press = At<widgets::Widget>(*table, kPress))
        press->set_elementId("role-" + std::to_string(playerIndex));
    if (auto name = At<widgets::Label>(*table, kName))
        name->set_text(widgets::EscapeMarkup(role->get_UserName().value_or(std::string())));
    if (auto level = At<widgets::Label>(*table, kLevel))
        level->set_text(std::to_string(role->get_Level()));
    if (auto portrait = At<widgets::Texture>(*table, kPortrait)) {
        // A load that throws is logged here, so one bad icon does not stop the remaining roles
        // from being filled in.
        try {
            QXLoader::Load<engine::Texture2D>(
                role->get_Icon(), QXLResType::TextureRoleHalfImage,
                QXLoader::OnLoaded<engine::Texture2D>(
                    [portrait](engine::Ref<engine::Texture2D> texture, bool error) {
                        // The texture may arrive after the item is gone, hence the test of
                        // portrait. On an error the picture already shown stays.
                        if (portrait && texture && !error) portrait->set_mainTexture(texture);
                    }));
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    }
}

// Lets the list select an item in code by the same route as a touch: the press trigger if the
// template has one, otherwise OnClick directly.
void PlayerListItem::OnSelect() {
    auto table = RefData();
    auto trigger = table ? At<QXUIEventTrigger>(*table, kPress) : engine::Ref<QXUIEventTrigger>();
    if (trigger)
        trigger->HandleTriggers(true, false);
    else
        OnClick();
}

void PlayerListItem::OnClick() {
    if (onSelection) onSelection(engine::Ref<PlayerListItem>(this));
}

// ---------------------------------------------------------------- the role list

void PlayerListView::SetQXThriftData(std::shared_ptr<msg::ServerListResponse> record) {
    QXSceneViewer<msg::ServerListResponse>::SetQXThriftData(std::move(record));
}

void PlayerListView::_OnInit() {
    const auto& record = QXThriftData();
    auto table = RefData();
    if (!record || !table) return;
    // Null roles are dropped before anything is numbered, so item indices and dots count the same
    // entries.
    std::vector<RolePtr> roles;
    if (record->get_RoleList())
        for (const auto& r : *record->get_RoleList())
            if (r) roles.push_back(r);
    engine::Ref<PlayerListView> self(this);
    // Captured by reference, so the numbering relies on UpdateListRef running the setter before it
    // returns.
    int32_t index = 0;
    QXRefList::UpdateListRef<PlayerListItem, RolePtr>(
        *this, kList, kItemTemplate, items, roles,
        QXRefList::SetMethod<PlayerListItem, RolePtr>(
            [self, &index](engine::Ref<PlayerListItem> item, const RolePtr& role) {
                // Index and callback are set before the data, because _OnInit builds the press
                // element's id from playerIndex: the first role becomes "role-0".
                item->playerIndex = index++;
                item->onSelection = [self](engine::Ref<PlayerListItem> picked) {
                    if (self) self->OnSelection(picked);
                };
                item->SetQXThriftData(role);
            }));
    // Dots are not reused: the old ones are destroyed and a new set is made for the roles now
    // bound.
    for (auto& dot : dots_)
        if (dot) engine::Destroy(engine::Ref<engine::Object>(dot));
    dots_.clear();
    for (size_t i = 0; i < roles.size(); ++i)
        if (auto dot =
                Ext::Instantiate(*table, table->GetEngineElementTransform(kDots), kDotTemplate)) {
            dot->SetActive(true);
            dots_.push_back(dot);
        }
    // A list bound again starts with no selection: the frames of the earlier one go.
    for (const auto& item : items)
        if (auto itemTable = item ? item->RefData() : engine::Ref<IQXRefData>())
            Ext::SetVisiable(*itemTable, PlayerListItem::kFrame, false);
    // Cleared before the first item is selected, so OnSelection does not go back to an item of the
    // earlier list. With no roles it stays empty, which disables the button.
    current = {};
    if (roles.empty()) return;
    // Up to three roles are centred; with four or more the grid's position and pivot are left
    // alone. This has to precede Reposition, which lays the items out around the pivot.
    if (roles.size() <= 3) {
        if (auto grid = At<widgets::Grid>(*table, kList)) {
            grid->transform().set_localPosition({0, 0, 0});
            grid->pivot = widgets::Pivot::Center;
        }
    }
    Reposition(*table, kList);
    // Preselects the first role; through the item's callback this ends in OnSelection, which sets
    // the frame, the dot and current.
    if (!items.empty() && items.front()) items.front()->OnSelect();
}

void PlayerListView::OnSelection(engine::Ref<PlayerListItem> item) {
    if (!item) return;
    // Only a different item loses its frame; picking the same one again just shows it once more.
    if (current && current != item)
        if (auto table = current->RefData())
            Ext::SetVisiable(*table, PlayerListItem::kFrame, false);
    // Lights the dot at the item's index and turns the others off: with three roles and
    // playerIndex 1 the marks are off, on, off.
    for (size_t i = 0; i < dots_.size(); ++i) {
        if (!dots_[i]) continue;
        if (auto dotTable = dots_[i]->GetComponent<IQXRefData>())
            Ext::SetVisiable(*dotTable, kDotMark, static_cast<int32_t>(i) == item->playerIndex);
    }
    if (auto table = item->RefData()) Ext::SetVisiable(*table, PlayerListItem::kFrame, true);
    current = item;
}

void PlayerListView::_OnFunction(int keyEvent) {
    // The base class sees each key first; only key 1 goes on to send the choice.
    QXSceneViewer<msg::ServerListResponse>::_OnFunction(keyEvent);
    // Without roles there is nothing to choose: the button does nothing.
    if (keyEvent != 1 || !current || !current->QXThriftData()) return;
    // The server id is taken from QXUserInfo and not from the bound record, so it must already
    // name the server being entered.
    RequestFactory::SendServerRequest(kChooseRole, QXUserInfo::GameServerId(),
                                      current->QXThriftData()->get_User_id());
}

void RegisterServerLists() {
    using D = QXTriggerDelegate;
    // Templates refer to these types and methods by the strings, so renaming one here breaks the
    // templates that use it.
    engine::ComponentTypes::Register<ServerListViewer>("ServerListViewer");
    engine::ComponentTypes::Register<ServerListItem>("ServerListItem");
    engine::ComponentTypes::Register<PlayerListView>("PlayerListView");
    engine::ComponentTypes::Register<PlayerListItem>("PlayerListItem");
    D::Register<ServerListViewer>("OnSelectionList", &ServerListViewer::OnSelectionList);
    D::Register<ServerListViewer>("OnToGame", &ServerListViewer::OnToGame);
    D::Register<ServerListViewer>("OnBack", &ServerListViewer::OnBack);
    D::Register<ServerListItem>("OnSelect", &ServerListItem::OnSelect);
    D::Register<PlayerListItem>("OnClick", &PlayerListItem::OnClick);
    D::Register<PlayerListView>("OnFunction", &PlayerListView::OnFunction);
}

}  // namespace qx::shell::login
