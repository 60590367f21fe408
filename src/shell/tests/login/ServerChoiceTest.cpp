// Choosing where to play: the server answer's move to the server component, the server list's
// tabs and rows, the role list, and entering; through the real rows and the screens' widgets.
#include <gtest/gtest.h>

#include "app/sdk/SdkConstant.h"
#include "protocol/ServerRole.h"
#include "shell/tests/login/LoginFixture.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx::shell::login::logintest {
namespace {

std::string Shown(const std::string& target) {
    auto go = SimulatedInput::Find(target);
    auto label = go ? go->GetComponent<widgets::Label>() : engine::Ref<widgets::Label>();
    return label ? label->processedText() : "(no label)";
}

class ServerChoiceTest : public LoginFixture {
  protected:
    // The server component with the server the login service recommends.
    void AtServerComponent(std::shared_ptr<msg::ServerResponse> server) {
        Remember("ann", "pw-ann");
        OpenLogin();
        ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SelfServer);
        Route(2, *server);
        Frames(3);
    }
    // The server list over the given answer.
    engine::Ref<ServerListViewer> AtServerList(const msg::ServerListResponse& answer) {
        AtServerComponent(Server(1, "Azure", 1));
        EXPECT_TRUE(ClickAndWait("#102103"));
        EXPECT_TRUE(WaitComponent(LoginComponents::ServerList));
        Frames(2);
        EXPECT_EQ(Sent(), std::vector<std::string>{"server 0 0 0"});
        Route(3, answer);
        Frames(2);
        return Component<ServerListViewer>();
    }
    // The server ids of the rows shown, in order.
    static std::vector<int32_t> Rows(const engine::Ref<ServerListViewer>& list) {
        std::vector<int32_t> ids;
        for (const auto& r : list->gameObject().GetComponentsInChildren<ServerListItem>(true))
            if (r->gameObject().activeInHierarchy() && r->Response())
                ids.push_back(r->Response()->get_Server_id());
        return ids;
    }
};

TEST_F(ServerChoiceTest, TheAccountFormGivesWayToTheServerTheLoginServiceRecommends) {
    OpenLogin();
    ASSERT_EQ(screen->CurrentComponentId(), LoginComponents::SelfEntry);
    ASSERT_TRUE(ClickAndWait("#102002"));
    ASSERT_TRUE(WaitComponent(LoginComponents::Account));
    // The name is a player's text: it shows as typed.
    Route(2, *Server(4, "[ff0000]Red[-] keep", 2));
    ASSERT_TRUE(WaitComponent(LoginComponents::SelfServer));
    Frames(2);
    EXPECT_EQ(Shown("#102101"), "[ff0000]Red[-] keep");
    ASSERT_TRUE(ClickAndWait("#102104"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"server 1 4 0"});
    EXPECT_EQ(QXUserInfo::GameServerId(), 4);
}

// The server answer reaches the component shown: the server component shows it, the account
// form gives way to it, the lists and forms keep what the player is doing.
TEST_F(ServerChoiceTest, TheChosenServerReachesTheComponentShown) {
    struct Case {
        const char* name;
        const char* button;  // from the server component
        int32_t at;
        int32_t after;
    };
    const Case cases[] = {
        {"server list", "#102103", LoginComponents::ServerList, LoginComponents::ServerList},
        {"account form", "#102105", LoginComponents::Account, LoginComponents::SelfServer},
    };
    AtServerComponent(Server(1, "Azure", 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (screen->CurrentComponentId() != LoginComponents::SelfServer) {
            screen->LoadComponent(LoginComponents::SelfServer);
            ASSERT_TRUE(WaitComponent(LoginComponents::SelfServer));
            Frames(20);
        }
        ASSERT_TRUE(ClickAndWait(c.button));
        ASSERT_TRUE(WaitComponent(c.at));
        Route(2, *Server(2, "Crimson", 1));
        Frames(5);
        EXPECT_EQ(screen->CurrentComponentId(), c.after);
        EXPECT_EQ(screen->SResponse()->get_Server_id(), 2);
    }
}

TEST_F(ServerChoiceTest, OnlyAnOpenServerIsEntered) {
    struct Case {
        const char* name;
        std::shared_ptr<msg::ServerResponse> server;
        std::vector<std::string> sent;
        std::vector<std::string> dialogs;
    };
    const std::string refused =
        std::to_string(DialogMgr::MessageComponentId) + " Choose an open server first.";
    const Case cases[] = {
        {"busy", Server(2, "Crimson", 2), {"server 1 2 0"}, {}},
        {"closed", Server(3, "Jade", 0), {}, {refused}},
        {"none", nullptr, {}, {refused}},
    };
    OpenLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queued->shown.clear();
        screen->GotoGame(c.server);
        Frames(3);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(queued->shown, c.dialogs);
    }
}

TEST_F(ServerChoiceTest, TheServerListOpensOnTheRecentTabAndListsEachServerOnce) {
    msg::ServerListResponse answer;
    answer.set_RespType(0);
    answer.set_HasLoginServerResponseList(Servers({Server(1, "Azure", 1)}));
    answer.set_NewServerResponseList(
        Servers({Server(11, "Azure", 1), Server(2, "Crimson", 2, true), Server(3, "Jade", 0),
                 Server(4, "Onyx", 1, false, true), Server(5, "Onyx", 1)}));
    auto list = AtServerList(answer);
    ASSERT_TRUE(list);
    // A server with a role: the recent tab.
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{2}));
    struct Tab {
        const char* name;
        int32_t toggle;
        std::vector<int32_t> rows;
    };
    const Tab tabs[] = {
        {"all", 10, {1, 2, 3, 4}},
        {"recommended", 11, {4}},
        {"recent", 12, {2}},
        {"history", 13, {1}},
    };
    // Only the chosen tab shows its chosen frame.
    auto chosenTabs = [&] {
        std::vector<int32_t> out;
        for (const auto& t : tabs) {
            auto go = list->RefData()->GetEngineElementSceneObject(t.toggle);
            auto toggle = go ? go->GetComponent<widgets::Toggle>() : nullptr;
            if (toggle && toggle->activeSprite && toggle->activeSprite->alpha() > 0.5f)
                out.push_back(t.toggle);
        }
        return out;
    };
    EXPECT_EQ(chosenTabs(), (std::vector<int32_t>{12}));
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        // Each tab's caption reads at its own size, not squeezed to its tab's width.
        auto tabObject = list->RefData()->GetEngineElementSceneObject(t.toggle);
        ASSERT_TRUE(tabObject);
        auto caption = tabObject->GetComponentInChildren<widgets::Label>();
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->finalFontSize(), caption->fontSize()) << caption->text();
        ASSERT_TRUE(ClickAndWait(ElementPath(*list, t.toggle)));
        EXPECT_EQ(Rows(list), t.rows);
        EXPECT_EQ(chosenTabs(), (std::vector<int32_t>{t.toggle}));
    }
    ASSERT_TRUE(ClickAndWait(ElementPath(*list, 10)));
    auto busy = SimulatedInput::Find("#server-2");
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->transform().Find("Name")->gameObject().GetComponent<widgets::Label>()->text(),
              "Crimson");
    EXPECT_EQ(busy->transform().Find("State")->gameObject().GetComponent<widgets::Label>()->text(),
              "Busy");

    // A closed server cannot be picked; entering without a pick is refused.
    EXPECT_FALSE(ClickAndWait("#server-3"));
    ASSERT_TRUE(ClickAndWait("#102701"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(queued->shown.size(), 1u);

    ASSERT_TRUE(ClickAndWait("#server-4"));
    ASSERT_TRUE(ClickAndWait("#102701"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"server 1 4 0"});
}

TEST_F(ServerChoiceTest, WithoutARoleTheListOpensOnAllServers) {
    msg::ServerListResponse answer;
    answer.set_RespType(0);
    answer.set_NewServerResponseList(Servers({Server(1, "Azure", 1), Server(2, "Crimson", 2)}));
    auto list = AtServerList(answer);
    ASSERT_TRUE(list);
    EXPECT_EQ(Rows(list), (std::vector<int32_t>{1, 2}));
    // Back to the server component of the account kind.
    ASSERT_TRUE(ClickAndWait("#102702"));
    EXPECT_TRUE(WaitComponent(LoginComponents::SelfServer));
}

// The role list: one item per role with its page dot, the first selected; picking another
// marks its dot and frame only; the confirmation sends the role of the server being entered.
TEST_F(ServerChoiceTest, TheRoleListSendsTheRolePicked) {
    auto roles = [](int n) {
        msg::ServerListResponse answer;
        answer.set_RespType(1);
        auto list = std::make_shared<std::vector<std::shared_ptr<msg::ServerRole>>>();
        for (int i = 0; i < n; ++i) {
            auto r = std::make_shared<msg::ServerRole>(9000 + i);
            r->set_UserName(i == 1 ? "[00ff00]Green" : "Role" + std::to_string(i));
            r->set_Level(10 + i);
            list->push_back(r);
        }
        answer.set_RoleList(list);
        return answer;
    };
    OpenLogin();
    QXUserInfo::GameServerId() = 7;
    Route(3, roles(4));
    engine::Ref<PlayerListView> view;
    ASSERT_TRUE(testing::StepUntil(
        [&] {
            view = engine::FindObjectOfType<PlayerListView>();
            return view && view->Items().size() >= 4;
        },
        40, kFrame));
    Frames(2);
    auto frames = [&] {
        std::string marks;
        for (const auto& item : view->Items())
            if (item->gameObject().activeSelf())
                marks += item->transform().Find("Frame")->gameObject().activeSelf() ? "x" : ".";
        return marks;
    };
    auto dots = [&] {
        std::string marks;
        auto holder = view->RefData()->GetEngineElementTransform(PlayerListView::kDots);
        for (int i = 0; i < holder->childCount(); ++i) {
            auto dot = holder->GetChild(i);
            if (!dot->gameObject().activeSelf()) continue;
            marks += dot->Find("On")->gameObject().activeSelf() ? "x" : ".";
        }
        return marks;
    };
    EXPECT_EQ(frames(), "x...");
    EXPECT_EQ(dots(), "x...");
    EXPECT_EQ(view->Items()[1]
                  ->transform()
                  .Find("Name")
                  ->gameObject()
                  .GetComponent<widgets::Label>()
                  ->processedText(),
              "[00ff00]Green");
    // Four roles keep the template's grid place.
    auto grid = view->RefData()->GetEngineElementSceneObject(PlayerListView::kList);
    EXPECT_NE(grid->transform().localPosition().x, 0.f);

    ASSERT_TRUE(ClickAndWait("#role-2"));
    EXPECT_EQ(frames(), "..x.");
    EXPECT_EQ(dots(), "..x.");
    ASSERT_TRUE(ClickAndWait("#5012401"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"server 4 7 9002"});

    // Three roles are centred.
    Route(3, roles(3));
    Frames(3);
    EXPECT_EQ(grid->transform().localPosition().x, 0.f);
    EXPECT_EQ(frames(), "x..");
    EXPECT_EQ(dots(), "x..");
}

}  // namespace
}  // namespace qx::shell::login::logintest
