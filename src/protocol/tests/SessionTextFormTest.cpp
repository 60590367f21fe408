/*
 * Compares ToString() of session records with exact strings, mostly after setting a few fields by
 * hand. Setters raise a field's flag and constructors with arguments fill the required fields; the
 * text form then decides from flags and null references what to print. Since whole strings are
 * compared, labels, field order and separators are checked together, and a renamed or moved field
 * shows up here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/AccountResponse.h"
#include "protocol/ChatResponse.h"
#include "protocol/ClientUpdateResponse.h"
#include "protocol/LoginRequest.h"
#include "protocol/LoginResponse.h"
#include "protocol/OpenPlatform.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/QX8_PlayerSkillResponse.h"
#include "protocol/QX8_QQHallResponse.h"
#include "protocol/QX8_playerUpdateNotifyRequest.h"
#include "protocol/QueryPlayerDetailResponse.h"
#include "protocol/ServerListResponse.h"
#include "protocol/ServerRole.h"
#include "protocol/WarningResponse.h"

// Text forms of the session records: never a leading separator, optional fields only when
// flagged and not null, hidden credentials.

namespace com::tolvo::messages {
namespace {

TEST(SessionTextForm, ExamplesPrintAsGiven) {
    ServerRole role;
    role.set_User_id(7);
    role.set_Level(30);
    EXPECT_EQ(role.ToString(), "ServerRole(User_id: 7, Level: 30)");

    EXPECT_EQ(LoginResponse().ToString(), "LoginResponse(ServerId: 0)");  // the session id hidden
    EXPECT_EQ(ClientUpdateResponse().ToString(), "ClientUpdateResponse()");
    EXPECT_EQ(ChatResponse().ToString(), "ChatResponse()");
    EXPECT_EQ(OpenPlatform().ToString(), "OpenPlatform()");

    QX8_PlayerSkillResponse skill;
    skill.set_Level(4);
    EXPECT_EQ(skill.ToString(), "QX8_PlayerSkillResponse(Level: 4)");
}

TEST(SessionTextForm, OptionalFirstFieldsStartWithoutSeparator) {
    QueryPlayerDetailResponse detail(3);
    EXPECT_EQ(detail.ToString(), "QueryPlayerDetailResponse(User_id: 3)");
    // RespType is declared before User_id and so prints ahead of it although it was set later. The
    // separator has to depend on whether something was already printed: with RespType unset,
    // User_id opens the text without a comma.
    detail.set_RespType(1);
    detail.set_Level(9);
    EXPECT_EQ(detail.ToString(), "QueryPlayerDetailResponse(RespType: 1, User_id: 3, Level: 9)");

    QX8_playerUpdateNotifyRequest notify;
    EXPECT_EQ(notify.ToString(), "QX8_playerUpdateNotifyRequest()");
    notify.set_NeedLevel(20);
    EXPECT_EQ(notify.ToString(), "QX8_playerUpdateNotifyRequest(NeedLevel: 20)");
    // Zero is printed because the flag decides, not the value. The field also moves in front of
    // NeedLevel, which until now was the first one shown.
    notify.set_ReqType(0);
    EXPECT_EQ(notify.ToString(), "QX8_playerUpdateNotifyRequest(ReqType: 0, NeedLevel: 20)");

    QX8_QQHallResponse hall;
    hall.set_ButtonID(5);
    EXPECT_EQ(hall.ToString(), "QX8_QQHallResponse(ButtonID: 5)");
}

TEST(SessionTextForm, NullReferencesAndValueForms) {
    // Flagged but null: neither printed nor written; a required null record prints "<null>".
    ServerListResponse lists;
    // The setter raises the flag even for a null list, so the text form has to test the pointer as
    // well as the flag.
    lists.set_RoleList(nullptr);
    lists.set_RespType(1);
    EXPECT_EQ(lists.ToString(), "ServerListResponse(RespType: 1)");

    // Nothing was set here, yet the three fields are required and print regardless: the null
    // record as a marker, the numbers as 0.
    EXPECT_EQ(QX8_EnterGameResponse().ToString(),
              "QX8_EnterGameResponse(Player: <null>, Ui_id: 0, Opration_id: 0)");

    WarningResponse warning;
    warning.set_Type(-3);
    warning.set_WarningContent("Full");
    warning.set_Self_closing(true);
    // Set after Self_closing but printed before it, since the order of the setter calls plays no
    // part. The value 0 prints here too, and the bool prints as "True" with a capital.
    warning.set_Function_type(0);
    EXPECT_EQ(
        warning.ToString(),
        "WarningResponse(Type: -3, WarningContent: Full, Function_type: 0, Self_closing: True)");
}

TEST(SessionTextForm, PasswordsNeverPrint) {
    AccountResponse account;
    account.set_UserName("alice");
    account.set_Password("secret-1");
    account.set_Email("a@example.org");
    EXPECT_EQ(account.ToString(), "AccountResponse(UserName: alice, Email: a@example.org)");

    LoginRequest login;
    login.set_ReqType(2);
    login.set_UserName("alice");
    login.set_Password("secret-1");
    login.set_NewPassword("secret-2");
    login.set_LoginType(1);
    const std::string text = login.ToString();
    EXPECT_EQ(text, "LoginRequest(ReqType: 2, UserName: alice, LoginType: 1)");
    // Both passwords contain "secret", so this one search covers the old and the new one, whatever
    // label they might be printed under.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // Still carried on the wire, where the login server expects them.
    EXPECT_EQ(login.get_Password(), "secret-1");
}

TEST(SessionTextForm, PlayerRecordPrintsInDeclarationOrder) {
    // The arguments follow declaration order, where ServerId (13) stands before Sex (11) and
    // Account_id (12). The expected text has the same order, unlike the wire form, which goes by
    // id.
    QX8_PlayerResponse player(1, 2, "Lu", "hi", 3, 4, 5, "S1", 13, 11, 12, 15, 16, 22, 23, 24, 25);
    EXPECT_EQ(player.ToString(),
              "QX8_PlayerResponse(User_id: 1, NameColor: 2, UserName: Lu, Signal: hi, VipLvl: 3, "
              "Token: 4, MaxTokenNum: 5, ServerName: S1, ServerId: 13, Sex: 11, Account_id: 12, "
              "PlayerLevel: 15, Clan: 16, Exp: 22, ExpNextLevel: 23, Icon: 24, Map_id: 25)");
    // An empty but non-null list is enough to make the optional field print. Only the label is
    // searched for, so the test does not depend on how the list itself is shown.
    player.set_AttributeList(
        std::make_shared<std::vector<std::shared_ptr<UpdatePlayerAttributeResponse>>>());
    // The list comes last, under a label of its own rather than its contents.
    EXPECT_NE(player.ToString().find("Map_id: 25, AttributeList: "), std::string::npos);
}

}  // namespace
}  // namespace com::tolvo::messages
