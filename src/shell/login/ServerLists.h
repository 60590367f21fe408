/*
 * Declares two lists that share a pattern: the list keeps the last record, its row objects and the
 * current pick, while each row shows one entry and reports a touch back. Server rows call their
 * list directly through a reference; role items call a function the list gives them. Incoming
 * records reach both lists through the dispatch interfaces.
 */
#pragma once
// The server list (login component 1027: four tabs of servers, pick one and enter) and the role
// list (screen 50124: the account's roles on the server being entered, pick one).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dispatch/SessionTargets.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerResponse.h"
#include "protocol/ServerRole.h"
#include "shell/login/LoginComponents.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell::login {

namespace msg = com::tolvo::messages;

// Declared ahead because rows refer to their list and the list holds its rows.
class ServerListViewer;

class ServerListItem final : public QXRefBehaviour {
  public:
    // Set by the list on each fill; while it is empty, OnSelect does nothing.
    engine::Ref<ServerListViewer> mParnt;

    const std::shared_ptr<msg::ServerResponse>& Response() const { return response; }
    void Response(std::shared_ptr<msg::ServerResponse> value);
    // The row's click.
    void OnSelect();

  private:
    std::shared_ptr<msg::ServerResponse> response;
};

class ServerListViewer final : public LoginComponent, public dispatch::IServerListViewer {
  public:
    static constexpr int32_t kList = 1;
    static constexpr int32_t kRowTemplate = 2;
    static constexpr int32_t kScroll = 3;
    // A list of strings indexed by the server's state.
    static constexpr int32_t kStateTexts = 22401;
    // The values double as the argument of OnSelectionList and, with 9 added, as the tab buttons'
    // element ids, so they cannot be renumbered without the template.
    enum Tab : int32_t { All = 1, Recommended = 2, Recent = 3, History = 4 };

    void Response(std::shared_ptr<msg::ServerListResponse> record) override;
    const std::shared_ptr<msg::ServerListResponse>& Response() const { return response; }
    void OnSelectionList(int32_t tab);
    void SelectServer(std::shared_ptr<msg::ServerResponse> server);
    const std::shared_ptr<msg::ServerResponse>& SelectedServer() const { return selectedServer; }
    void OnToGame();
    void OnBack() override;

    // The rows of a tab of `record`, in display order.
    static std::vector<std::shared_ptr<msg::ServerResponse>> Rows(
        const msg::ServerListResponse& record, int32_t tab);

  protected:
    void _OnStart() override;

  private:
    void PressTab(int32_t tab);

    // The last record received; switching tabs filters it again without a new request.
    std::shared_ptr<msg::ServerListResponse> response;
    std::vector<engine::Ref<ServerListItem>> items;
    // Null until a row is picked.
    std::shared_ptr<msg::ServerResponse> selectedServer;
};

class PlayerListItem final : public QXRefThriftBehaviour<msg::ServerRole> {
  public:
    static constexpr int32_t kPortrait = 1;
    static constexpr int32_t kName = 2;
    static constexpr int32_t kLevel = 3;
    // An element of the item's own table; the list shows it on the selected item and hides it on
    // the one left behind.
    static constexpr int32_t kFrame = 5;
    static constexpr int32_t kPress = 10;

    // Given by the list; an item without it ignores its press.
    std::function<void(engine::Ref<PlayerListItem>)> onSelection;
    // Position from 0 among the non-null roles, also used to find the matching dot.
    int32_t playerIndex = 0;

    void OnSelect();
    // The item's own press (its element 10).
    void OnClick();

  protected:
    void _OnInit() override;
};

class PlayerListView final : public QXSceneViewer<msg::ServerListResponse>,
                             public dispatch::IPlayerListView {
  public:
    static constexpr int32_t kList = 1;
    static constexpr int32_t kDots = 2;
    static constexpr int32_t kItemTemplate = 100;
    static constexpr int32_t kDotTemplate = 200;
    // Looked up in the dot's own table, so it does not clash with kDots, which has the same number
    // on the screen.
    static constexpr int32_t kDotMark = 2;
    // The operation sent with the server id and the chosen role's user id.
    static constexpr int8_t kChooseRole = 4;

    void SetQXThriftData(std::shared_ptr<msg::ServerListResponse> record) override;
    void OnSelection(engine::Ref<PlayerListItem> item);
    engine::Ref<PlayerListItem> Current() const { return current; }
    const std::vector<engine::Ref<PlayerListItem>>& Items() const { return items; }
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }

  protected:
    void _OnInit() override;

  private:
    std::vector<engine::Ref<PlayerListItem>> items;
    // Created by this list and destroyed by it on the next bind.
    std::vector<engine::Ref<engine::GameObject>> dots_;
    // The role the button will send; empty after binding a record without roles.
    engine::Ref<PlayerListItem> current;
};

void RegisterServerLists();

}  // namespace qx::shell::login
