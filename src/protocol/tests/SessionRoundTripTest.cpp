/*
 * Builds session records with constructors and setters, sends them through the binary protocol and
 * compares what comes back with what went in. RoundTrip does the writing and reading and checks
 * the bytes as a whole; the cases then look at single values, flags and nested records on the
 * returned copy. Nested records are held by shared pointers, and ListOf wraps them into the shared
 * vectors that list fields take. The cases share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/ChatResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/LoginRequest.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QX8_EnterGameResponse.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/QX8_PlayerYYWeChatResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_SignOutResponse.h"
#include "protocol/SignOutInfo.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "thrift/Protocol.h"

// Records filled the way their senders fill them, written and read back through the binary
// protocol, with nested records of this and other groups.

namespace com::tolvo::messages {
namespace {

// Deserialize returns how many bytes it used, so equality with the size shows that nothing was
// left unread. Writing the copy again must give the same bytes, which catches a value lost or
// changed in reading. A field dropped by the first write would be missing from both byte strings
// and pass here, so callers still have to check values. The checks are EXPECTs, so the caller gets
// a non-null record even after a mismatch.
template <class T>
std::shared_ptr<T> RoundTrip(const T& record) {
    const std::string bytes = qx::thrift::Serialize(record);
    auto back = std::make_shared<T>();
    EXPECT_EQ(qx::thrift::Deserialize(*back, bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(qx::thrift::Serialize(*back), bytes);
    return back;
}

// T cannot be deduced from a braced list, so callers name it, as in ListOf<SignOutInfo>({...}). An
// empty list gives a shared vector of size 0, not a null pointer.
template <class T>
std::shared_ptr<std::vector<std::shared_ptr<T>>> ListOf(std::vector<std::shared_ptr<T>> items) {
    return std::make_shared<std::vector<std::shared_ptr<T>>>(std::move(items));
}

TEST(SessionRoundTrip, GuestLoginKeepsItsTextsAndLeavesTheEmailOut) {
    LoginRequest login;
    login.set_ReqType(3);
    login.set_UserName("0");
    login.set_Password("0");
    // An empty text is still a set one: the setter raises the flag, so the field is written with
    // length 0 and must come back flagged. The email, never set, must come back unflagged.
    login.set_NewPassword("");
    login.set_Client_version("1.4.2");
    login.set_LoginType(1);
    login.set_Version("V1.4.2_S7_C31_R12");
    login.set_Language("zh_CN");
    auto back = RoundTrip(login);
    EXPECT_EQ(back->get_ReqType(), 3);
    EXPECT_EQ(back->get_Password(), "0");
    EXPECT_TRUE(back->__isset.newPassword);
    EXPECT_EQ(back->get_NewPassword(), "");
    EXPECT_EQ(back->get_Language(), "zh_CN");
    EXPECT_FALSE(back->__isset.email);
    EXPECT_FALSE(back->__isset.publisher);
}

TEST(SessionRoundTrip, EnterGameCarriesThePlayerAndItsAttributes) {
    auto player = std::make_shared<QX8_PlayerResponse>(1001, 0, "Lu Bu", "", 5, 120, 150, "S3", 3,
                                                       1, 88, 42, 7, 900, 1200, 15, 2);
    auto money = std::make_shared<UpdatePlayerAttributeResponse>(8);
    // 3 << 33 is 25769803776, whose low 32 bits are all zero, so a value cut to 32 bits anywhere
    // on the way would come back as 0.
    money->set_Attribute_value_long(int64_t{3} << 33);
    auto buffers = std::make_shared<UpdatePlayerAttributeResponse>(124);
    buffers->set_Attribute_list(
        std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{4, 4, 9}));
    player->set_AttributeList(ListOf<UpdatePlayerAttributeResponse>({money, buffers}));
    QX8_EnterGameResponse enter(player, 0, 310);
    // Set but empty, which differs from null: the list goes out with a count of 0 and has to come
    // back flagged, with a vector that can be dereferenced.
    enter.set_SoldierImageList(std::make_shared<std::vector<int32_t>>());

    auto back = RoundTrip(enter);
    EXPECT_EQ(back->get_Opration_id(), 310);
    EXPECT_TRUE(back->__isset.soldierImageList);
    EXPECT_TRUE(back->get_SoldierImageList()->empty());
    const auto& p = *back->get_Player();
    EXPECT_EQ(p.get_UserName(), "Lu Bu");
    EXPECT_EQ(p.get_Signal(), "");
    EXPECT_EQ(p.get_Account_id(), 88);
    // An ASSERT, because the lines below index both elements and must not run on a shorter list.
    ASSERT_EQ(p.get_AttributeList()->size(), 2u);
    EXPECT_EQ((*p.get_AttributeList())[0]->get_Attribute_value_long(), int64_t{3} << 33);
    EXPECT_FALSE((*p.get_AttributeList())[0]->__isset.attribute_value);
    EXPECT_EQ(*(*p.get_AttributeList())[1]->get_Attribute_list(), (std::vector<int32_t>{4, 4, 9}));
}

TEST(SessionRoundTrip, ExitTipsHoldResourcesOfTheItemGroup) {
    auto reward = std::make_shared<QX8_ResourceResponse>(2);
    reward->set_Num(50);
    auto tip = std::make_shared<SignOutInfo>();
    tip->set_ItemResponse(reward);
    tip->set_Content("Come back for <goto:shop>");
    QX8_SignOutResponse signOut(0);
    signOut.set_Node(1);
    // The second tip is left at its defaults, so its item reference must stay unflagged beside a
    // neighbour that has one.
    signOut.set_SignOutInfos(ListOf<SignOutInfo>({tip, std::make_shared<SignOutInfo>()}));

    auto back = RoundTrip(signOut);
    ASSERT_EQ(back->get_SignOutInfos()->size(), 2u);
    const auto& first = *(*back->get_SignOutInfos())[0];
    EXPECT_EQ(first.get_ItemResponse()->get_Type(), 2);
    EXPECT_EQ(first.get_ItemResponse()->get_Num(), 50);
    EXPECT_EQ(first.get_Content(), "Come back for <goto:shop>");
    EXPECT_FALSE((*back->get_SignOutInfos())[1]->__isset.itemResponse);
}

TEST(SessionRoundTrip, FriendListsNestChatMessagesWithTitleMaps) {
    auto last = std::make_shared<ChatResponse>();
    last->set_ChatType(6);
    // The four escaped bytes are one character in UTF-8. The text is 7 bytes long, 3 for "hi " and
    // 4 for the character, and its length on the wire must count bytes, not characters.
    last->set_Content("hi \xF0\x9F\x98\x80");
    last->set_ChatTime(int64_t{1700000000123});
    // 30 goes in before 10 on purpose: a map sorted by key would give 10 first and fail the
    // comparison of the entries at the end.
    auto titles = std::make_shared<qx::OrderedMap<int32_t, int32_t>>();
    (*titles)[30] = 7001;
    (*titles)[10] = 7002;
    last->set_TitleMap(titles);
    auto mate = std::make_shared<FriendResponse>(0, 9, "Zhao", 3, 40, 1, 0, true);
    mate->set_ChatInfo(last);
    mate->set_Fighting_long(int64_t{1} << 40);
    MyFriendsResponse friends(13, 0, 0, 0);
    friends.set_FriendList(ListOf<FriendResponse>({mate}));
    friends.set_BrackFriendList(ListOf<FriendResponse>({}));

    auto back = RoundTrip(friends);
    EXPECT_TRUE(back->get_BrackFriendList()->empty());
    const auto& entry = *(*back->get_FriendList())[0];
    EXPECT_TRUE(entry.get_IsOnLine());
    EXPECT_EQ(entry.get_Fighting_long(), int64_t{1} << 40);
    const auto& chat = *entry.get_ChatInfo();
    EXPECT_EQ(chat.get_Content(), "hi \xF0\x9F\x98\x80");
    EXPECT_EQ(chat.get_ChatTime(), int64_t{1700000000123});
    // Map entries keep their order of arrival.
    std::vector<std::pair<int32_t, int32_t>> entries(chat.get_TitleMap()->begin(),
                                                     chat.get_TitleMap()->end());
    EXPECT_EQ(entries, (std::vector<std::pair<int32_t, int32_t>>{{30, 7001}, {10, 7002}}));
}

TEST(SessionRoundTrip, TextMapsOfTheWeChatRecord) {
    QX8_PlayerYYWeChatResponse wechat(1);
    // One entry has an empty value and the other an empty key; both must survive as ordinary
    // entries.
    auto phones = std::make_shared<qx::OrderedMap<std::string, std::string>>();
    (*phones)["home"] = "";
    (*phones)[""] = "x";
    wechat.set_PhoneMap(phones);
    auto back = RoundTrip(wechat);
    EXPECT_EQ(back->get_PhoneMap()->at("home"), "");
    EXPECT_EQ(back->get_PhoneMap()->at(""), "x");
}

}  // namespace
}  // namespace com::tolvo::messages
