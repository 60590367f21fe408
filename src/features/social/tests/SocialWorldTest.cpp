// The dev server's social world: what each entered connection hears, the captain's greeting by
// the scripted player, the lines it refuses, its red envelopes, friends and mail boxes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/ChatResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/FriendsRequest.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QX8_RedPacketsRequset.h"
#include "protocol/QX8_RedPacketsResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ReceivePlayer.h"
#include "protocol/RedPacketsInfo.h"
#include "protocol/RedPacketsReceive.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgRequest.h"
#include "protocol/ShortMsgResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/devserver/DevServer.h"
#include "testing/devserver/LoginRoad.h"
#include "testing/devserver/SocialWorld.h"
#include "thrift/Protocol.h"

namespace qx::devserver {
namespace {

namespace msg = com::tolvo::messages;
using Records = std::vector<std::pair<int16_t, std::string>>;

// What one connection was sent, as the lines of its 131 batches and its warnings.
struct Connection {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::vector<msg::QX8_RedPacketsResponse> envelopes;
    std::vector<std::vector<int32_t>> friendLists;
    std::vector<msg::ShortMsgListResponse> mail;
    int32_t envelopeCount = -1;
    Reply reply() {
        return [this](const Records& records) {
            for (const auto& [type, body] : records) {
                if (type == SocialWorld::kChatBatch) {
                    msg::ChatAllResponse batch;
                    thrift::Deserialize(batch, body.data(), body.size());
                    EXPECT_EQ(batch.get_ChatType(), 0);
                    for (const auto& l : *batch.get_ChatResponseList())
                        lines.push_back(l->get_User_name().value_or("") + ": " +
                                        l->get_Content().value_or(""));
                } else if (type == SocialWorld::kEnvelopeResponse) {
                    envelopes.emplace_back();
                    thrift::Deserialize(envelopes.back(), body.data(), body.size());
                } else if (type == SocialWorld::kFriendsResponse) {
                    msg::MyFriendsResponse list;
                    thrift::Deserialize(list, body.data(), body.size());
                    std::vector<int32_t> ids;
                    for (const auto& f : *list.get_FriendList()) ids.push_back(f->get_User_id());
                    friendLists.push_back(ids);
                } else if (type == SocialWorld::kMailResponse) {
                    mail.emplace_back();
                    thrift::Deserialize(mail.back(), body.data(), body.size());
                } else if (type == 38) {
                    msg::UpdatePLayerAttributeListResponse list;
                    thrift::Deserialize(list, body.data(), body.size());
                    for (const auto& a : *list.get_AttrList())
                        if (a->get_Attribute_id() == SocialWorld::kEnvelopeAttribute)
                            envelopeCount = a->get_Attribute_value();
                } else if (type == 27) {
                    msg::WarningResponse w;
                    thrift::Deserialize(w, body.data(), body.size());
                    warnings.push_back(w.get_WarningContent().value_or(""));
                }
            }
        };
    }
};

// A request of `type` from `role`, as the road hands it to the world.
bool Ask(SocialWorld& world, const std::string& role, Connection& from, int16_t type,
         const thrift::Record& r) {
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(r);
    return world.OnRequest(role, parsed, from.reply());
}

bool Send(SocialWorld& world, const std::string& role, Connection& from, int8_t channel,
          const std::string& text) {
    return Ask(world, role, from, SocialWorld::kChatRequest, msg::ChatRequest(channel, "", text));
}

TEST(SocialWorldTest, EveryEnteredConnectionHearsEachLineAndTheCaptainIsGreeted) {
    SocialWorld world;
    Connection captain, player;
    world.OnEntered(LoginRoad::kCaptainRole, captain.reply());
    world.OnEntered("player", player.reply());
    // The greeting, then the scripted player's red envelope.
    ASSERT_EQ(captain.lines.size(), 2u);
    EXPECT_EQ(captain.lines[0].rfind(std::string(SocialWorld::kScoutName) + ": ", 0), 0u);
    EXPECT_TRUE(player.lines.empty());

    ASSERT_TRUE(Send(world, LoginRoad::kCaptainRole, captain, 1, "hello"));
    const std::string said = std::string(LoginRoad::kCaptainRole) + ": hello";
    EXPECT_EQ(captain.lines.back(), said);
    EXPECT_EQ(player.lines, std::vector<std::string>{said});
    world.Say(SocialWorld::kScoutId, SocialWorld::kScoutName, 4, "clan news");
    EXPECT_EQ(player.lines.back(), "Scout: clan news");
    EXPECT_EQ(world.Heard().size(), 4u);
    // Each line has an identity of its own.
    EXPECT_NE(world.Heard()[2]->get_Id(), world.Heard()[3]->get_Id());
}

TEST(SocialWorldTest, RefusedLinesReachNobody) {
    SocialWorld world;
    Connection a, b;
    world.OnEntered("player", a.reply());
    world.OnEntered("other", b.reply());
    struct Case {
        int8_t channel;
        std::string text;
        const char* warning;
    };
    const std::vector<Case> cases = {
        {1, "", SocialWorld::kRefused},
        {1, std::string(51, 'x'), SocialWorld::kRefused},
        {5, "system", SocialWorld::kRefused},
        {6, "private", SocialWorld::kNotServed},
    };
    for (const auto& c : cases) {
        a.warnings.clear();
        ASSERT_TRUE(Send(world, "player", a, c.channel, c.text));
        EXPECT_EQ(a.warnings, std::vector<std::string>{c.warning}) << c.text;
    }
    EXPECT_TRUE(a.lines.empty());
    EXPECT_TRUE(b.lines.empty());
    EXPECT_TRUE(world.Heard().empty());
    ParsedRequest junk;
    junk.type = SocialWorld::kChatRequest;
    junk.body = "\x0b\x00";
    EXPECT_FALSE(world.OnRequest("player", junk, a.reply()));
}

bool Envelope(SocialWorld& world, const std::string& role, Connection& from, int8_t kind,
              int32_t id = 0, int32_t num = 0, const std::string& wish = "", int8_t channel = 0) {
    msg::QX8_RedPacketsRequset r(kind);
    r.set_Id(id);
    r.set_Num(num);
    r.set_Desc(wish);
    r.set_ChatType(channel);
    return Ask(world, role, from, SocialWorld::kEnvelopeRequest, r);
}

TEST(SocialWorldTest, EnvelopesAreListedSentWithinTheirBoundsAndOpenedOncePerPlayer) {
    SocialWorld world;
    Connection captain, rider;
    world.OnEntered(LoginRoad::kCaptainRole, captain.reply());
    world.OnEntered("rider", rider.reply());
    // The scripted player's envelope waits for the captain when he enters.
    EXPECT_EQ(captain.envelopeCount, 1);

    ASSERT_TRUE(Envelope(world, "rider", rider, 0));
    ASSERT_EQ(rider.envelopes.size(), 1u);
    const auto& list = rider.envelopes[0];
    ASSERT_TRUE(list.get_RedPacketsInfoList() && list.get_GroupMap());
    EXPECT_EQ(list.get_GroupMap()->size(), 3u);
    const auto lucky = (*list.get_RedPacketsInfoList())[0];
    ASSERT_EQ(lucky->get_State(), 1);
    ASSERT_TRUE(lucky->get_Resource());
    EXPECT_EQ(lucky->get_Resource()->get_Num(), 2);

    struct Refused {
        int32_t id, num;
    };
    for (const auto& c : std::vector<Refused>{{1, 0}, {1, 11}, {2, 5}, {99, 3}}) {
        rider.warnings.clear();
        ASSERT_TRUE(Envelope(world, "rider", rider, 1, c.id, c.num));
        EXPECT_EQ(rider.warnings, std::vector<std::string>{SocialWorld::kCannotSend}) << c.id;
    }
    ASSERT_TRUE(Envelope(world, "rider", rider, 1, 1, 2, "Cheers", 4));
    ASSERT_EQ(rider.envelopes.size(), 2u);
    EXPECT_EQ(rider.envelopes[1].get_RespType(), 1);
    const auto changed = (*rider.envelopes[1].get_RedPacketsInfoList())[0];
    EXPECT_EQ(changed->get_Resource()->get_Num(), 1);
    EXPECT_EQ(changed->get_BuyStr(), "1#left");
    EXPECT_EQ(captain.lines.back(), "rider: sent a red envelope: Cheers");
    EXPECT_EQ(captain.envelopeCount, 2);
    // The list asked again shows the stock that is left; the captain's own stock is untouched.
    ASSERT_TRUE(Envelope(world, "rider", rider, 0));
    EXPECT_EQ((*rider.envelopes.back().get_RedPacketsInfoList())[0]->get_Resource()->get_Num(), 1);
    ASSERT_TRUE(Envelope(world, LoginRoad::kCaptainRole, captain, 0));
    EXPECT_EQ((*captain.envelopes.back().get_RedPacketsInfoList())[0]->get_Resource()->get_Num(),
              2);

    // The captain opens the oldest first, then the rider's; a third try shows the receivers.
    std::vector<std::pair<int8_t, std::string>> opened;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Envelope(world, LoginRoad::kCaptainRole, captain, 3));
        const auto& r = captain.envelopes.back();
        ASSERT_EQ(r.get_RespType(), 2);
        ASSERT_TRUE(r.get_RedPacketsReceive());
        opened.emplace_back(r.get_RedPacketsReceive()->get_State(),
                            r.get_RedPacketsReceive()->get_Name().value_or(""));
    }
    EXPECT_EQ(opened, (std::vector<std::pair<int8_t, std::string>>{
                          {0, SocialWorld::kScoutName}, {0, "rider"}, {1, "rider"}}));
    const auto& last = *captain.envelopes.back().get_RedPacketsReceive();
    EXPECT_EQ(last.get_ChatType(), 4);
    ASSERT_TRUE(last.get_ReceivePlayerList());
    ASSERT_EQ(last.get_ReceivePlayerList()->size(), 1u);
    EXPECT_EQ((*last.get_ReceivePlayerList())[0]->get_State(), 1);
    EXPECT_EQ(captain.envelopeCount, 0);
    EXPECT_EQ(rider.envelopeCount, 2);
}

TEST(SocialWorldTest, FriendsAreListedPerPlayerAndRemoved) {
    SocialWorld world;
    Connection captain, rider;
    auto ask = [&](const std::string& role, Connection& from, int8_t kind, int8_t type,
                   std::vector<int32_t> ids) {
        msg::FriendsRequest r(kind);
        r.set_FriendType(type);
        if (!ids.empty()) r.set_User_id_list(std::make_shared<std::vector<int32_t>>(ids));
        return Ask(world, role, from, SocialWorld::kFriendsRequest, r);
    };
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 0, 0, {}));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 12, 0, {90003}));
    ASSERT_TRUE(ask("rider", rider, 0, 0, {}));
    EXPECT_EQ(captain.friendLists, (std::vector<std::vector<int32_t>>{{90002, 90003}, {90002}}));
    EXPECT_EQ(rider.friendLists, (std::vector<std::vector<int32_t>>{{90002, 90003}}));
    ASSERT_TRUE(ask("rider", rider, 0, 1, {}));
    EXPECT_EQ(rider.warnings, std::vector<std::string>{SocialWorld::kNotServed});
}

// Each player's box from the seeds: pages by list type, newest first; a read, a claim and an
// answer change one message and answer it alone; "all" settles a page; mail to Scout comes back
// as his reply, to anyone else it is refused.
TEST(SocialWorldTest, MailBoxesArePagedReadClaimedAnsweredAndScoutReplies) {
    SocialWorld world;
    Connection captain, rider;
    auto ask = [&](const std::string& role, Connection& from, int8_t kind, int64_t id, int8_t page,
                   const std::string& to = "", const std::string& text = "") {
        msg::ShortMsgRequest r(kind);
        r.set_MsgID(id);
        r.set_List_type(page);
        r.set_Ok_or_cancel(true);
        if (!to.empty()) r.set_UserName(to);
        if (!text.empty()) r.set_Content(text);
        r.set_Title("Plans");
        return Ask(world, role, from, SocialWorld::kMailRequest, r);
    };
    auto ids = [](const msg::ShortMsgListResponse& page) {
        std::vector<std::pair<int64_t, int8_t>> out;  // id, state
        for (const auto& m : *page.get_ShortMsgResponseList())
            out.emplace_back(m->get_MsgID(), m->get_State());
        return out;
    };
    using Ids = std::vector<std::pair<int64_t, int8_t>>;
    auto changed = [](const Connection& c) {
        const auto& last = c.mail.back();
        EXPECT_EQ(last.get_RespType(), 1);
        return std::pair<int64_t, int8_t>(last.get_ShortMsgResponse()->get_MsgID(),
                                          last.get_ShortMsgResponse()->get_State());
    };

    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 0, 0, 1));
    EXPECT_EQ(ids(captain.mail.back()), (Ids{{1, 0}, {2, 0}}));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 4, 1, 1));
    EXPECT_EQ(changed(captain), (std::pair<int64_t, int8_t>(1, 1)));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 3, 1, 1));
    EXPECT_EQ(changed(captain), (std::pair<int64_t, int8_t>(1, 2)));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 5, 2, 1));
    EXPECT_EQ(changed(captain), (std::pair<int64_t, int8_t>(2, 2)));
    // Another player's box is untouched; "all" settles its award and reads the rest.
    ASSERT_TRUE(ask("rider", rider, 1, 0, 1));
    EXPECT_EQ(ids(rider.mail.back()), (Ids{{1, 2}, {2, 1}}));
    EXPECT_TRUE(captain.warnings.empty());

    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, "Nobody", "hi"));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, SocialWorld::kScoutName, ""));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 3, 77, 1));
    EXPECT_EQ(captain.warnings,
              (std::vector<std::string>{SocialWorld::kNoRecipient, SocialWorld::kNoRecipient,
                                        SocialWorld::kNoMail}));
    const size_t before = captain.mail.size();
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, SocialWorld::kScoutName, "see you"));
    ASSERT_EQ(captain.mail.size(), before + 2);
    EXPECT_EQ(captain.mail[before].get_RespType(), 2);
    EXPECT_EQ(captain.mail[before].get_ShortMsgResponse()->get_State(), 1);
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 0, 0, 4));
    const auto& personal = *captain.mail.back().get_ShortMsgResponseList();
    ASSERT_EQ(personal.size(), 2u);
    EXPECT_EQ(personal[0]->get_MsgContent().value_or(""), "Got your mail: see you");
    EXPECT_EQ(personal[0]->get_Title().value_or(""), "Re: Plans");
    EXPECT_EQ(personal[0]->get_State(), 3) << "the reply can be answered";
    EXPECT_EQ(personal[1]->get_MsgID(), 4);
}

}  // namespace
}  // namespace qx::devserver
