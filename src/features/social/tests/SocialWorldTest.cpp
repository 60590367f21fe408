// The dev server's social world: what each entered connection hears, the captain's greeting by
// the scripted player, the lines it refuses, its red envelopes, friends and mail boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/CabinetMemberInfo.h"
#include "protocol/CabinetPlayerInfo.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/ChatResponse.h"
#include "protocol/ClanInviteListResponse.h"
#include "protocol/ClanInviteResponse.h"
#include "protocol/ClanListResponse.h"
#include "protocol/ClanOfficerResponse.h"
#include "protocol/ClanRankingListResponse.h"
#include "protocol/ClanRankingRequest.h"
#include "protocol/ClanRequest.h"
#include "protocol/ClanResponse.h"
#include "protocol/ClanVoteListResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/FriendsRequest.h"
#include "protocol/MyFriendsResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_ClanCabinetRequest.h"
#include "protocol/QX8_ClanCabinetResponse.h"
#include "protocol/QX8_DungeonAllyRequest.h"
#include "protocol/QX8_RedPacketsRequset.h"
#include "protocol/QX8_RedPacketsResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/ReceivePlayer.h"
#include "protocol/RedPacketsInfo.h"
#include "protocol/RedPacketsReceive.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgRequest.h"
#include "protocol/ShortMsgResponse.h"
#include "protocol/TopPlayerResponse.h"
#include "protocol/TopTypeResponse.h"
#include "protocol/UpdatePLayerAttributeListResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "protocol/WarningResponse.h"
#include "testing/Waits.h"
#include "testing/devserver/ArmyWorld.h"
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
    // Channel lines as "name: text", in the order they came. Changed and offline lines go to the
    // two lists below, so a test can compare this one whole.
    std::vector<std::string> lines;
    // A changed line carries only its id and the fields that differ. Offline lines are those kept
    // for a player until he enters.
    std::vector<msg::ChatResponse> changes, offline;
    std::vector<msg::FriendResponse> friendChanges;
    std::vector<msg::ClanResponse> countryUpdates;
    std::vector<msg::QX8_ClanCabinetResponse> cabinets;
    std::vector<msg::ClanVoteListResponse> elections;
    std::vector<std::string> warnings;
    std::vector<std::string> bubbles;  // warnings of the news bubble's kind
    std::vector<msg::QX8_RedPacketsResponse> envelopes;
    // The ids of each friends answer. An answer without a list adds an empty entry, so this stays
    // in step with friendAnswers below.
    std::vector<std::vector<int32_t>> friendLists;
    std::vector<msg::MyFriendsResponse> friendAnswers;
    std::vector<msg::ChatResponse> privateLines;
    std::vector<msg::ShortMsgListResponse> mail;
    // Each award popup's awards as (resource id, count).
    std::vector<std::vector<std::pair<int32_t, int64_t>>> awardPopups;
    // -1 means no count has been pushed yet, which a test can tell from a pushed 0, when nothing
    // is left to open.
    int32_t envelopeCount = -1;
    int64_t gold = -1;  // the last gold pushed (attribute 9)
    // The country last pushed to this connection. The country tests set it back to -1 before each
    // request, to see whether that request pushed one.
    int32_t country = -1;
    std::vector<std::string> countries;
    std::vector<msg::ClanListResponse> pages;
    std::vector<msg::ClanRankingListResponse> rankings;
    // Returns the callback the world answers through. It keeps a pointer to this Connection, so
    // the object must neither move nor end while the world may still call it. Each call may bring
    // several records, sorted by type into the fields above; a type with no branch is ignored.
    Reply reply() {
        return [this](const Records& records) {
            for (const auto& [type, body] : records) {
                if (type == SocialWorld::kChatBatch) {
                    msg::ChatAllResponse batch;
                    thrift::Deserialize(batch, body.data(), body.size());
                    for (const auto& l : *batch.get_ChatResponseList()) {
                        if (batch.get_ChatType() == SocialWorld::kChangeBatch)
                            changes.push_back(*l);
                        else if (batch.get_ChatType() == SocialWorld::kOfflineBatch)
                            offline.push_back(*l);
                        else
                            lines.push_back(l->get_User_name().value_or("") + ": " +
                                            l->get_Content().value_or(""));
                    }
                    // A batch of an unexpected kind would otherwise land among the ordinary lines
                    // unnoticed; this check makes it fail the test that received it.
                    EXPECT_TRUE(batch.get_ChatType() == 0 || batch.get_ChatType() == 1 ||
                                batch.get_ChatType() == SocialWorld::kChangeBatch ||
                                batch.get_ChatType() == SocialWorld::kOfflineBatch);
                } else if (type == SocialWorld::kFriendChange) {
                    // The arguments are placeholders that only construct the element; Deserialize
                    // then fills it where it stands in the vector.
                    friendChanges.emplace_back(0, 0, "", 0, 0, 0, 0, false);
                    thrift::Deserialize(friendChanges.back(), body.data(), body.size());
                } else if (type == SocialWorld::kCountryUpdate) {
                    countryUpdates.emplace_back(0, "");
                    thrift::Deserialize(countryUpdates.back(), body.data(), body.size());
                } else if (type == SocialWorld::kEnvelopeResponse) {
                    envelopes.emplace_back();
                    thrift::Deserialize(envelopes.back(), body.data(), body.size());
                } else if (type == SocialWorld::kFriendsResponse) {
                    msg::MyFriendsResponse list;
                    thrift::Deserialize(list, body.data(), body.size());
                    std::vector<int32_t> ids;
                    // The list may be unset, for instance when the answer carries search results
                    // or friend requests instead.
                    if (list.get_FriendList())
                        for (const auto& f : *list.get_FriendList())
                            ids.push_back(f->get_User_id());
                    friendLists.push_back(ids);
                    friendAnswers.push_back(list);
                } else if (type == SocialWorld::kPrivateLine) {
                    privateLines.emplace_back();
                    thrift::Deserialize(privateLines.back(), body.data(), body.size());
                } else if (type == SocialWorld::kAwardResponse) {
                    msg::QX8_AwardResponse popup(0);
                    thrift::Deserialize(popup, body.data(), body.size());
                    EXPECT_EQ(popup.get_RespType(), 0) << "the popup, not a hint";
                    // The entry is added before the list is looked at, so the size counts popups
                    // even if one brings no awards.
                    auto& shown = awardPopups.emplace_back();
                    if (popup.get_ListResponse())
                        for (const auto& a : *popup.get_ListResponse())
                            shown.emplace_back(a->get_Resource_id(), a->get_Num());
                } else if (type == SocialWorld::kMailResponse) {
                    mail.emplace_back();
                    thrift::Deserialize(mail.back(), body.data(), body.size());
                } else if (type == 38) {
                    msg::UpdatePLayerAttributeListResponse list;
                    thrift::Deserialize(list, body.data(), body.size());
                    // One update may carry many attributes. Three are kept, and the latest value
                    // replaces the one before.
                    for (const auto& a : *list.get_AttrList())
                        if (a->get_Attribute_id() == SocialWorld::kEnvelopeAttribute)
                            envelopeCount = a->get_Attribute_value();
                        else if (a->get_Attribute_id() == SocialWorld::kCountryAttribute)
                            country = a->get_Attribute_value();
                        else if (a->get_Attribute_id() == ArmyWorld::kGoldAttribute)
                            gold = a->get_Attribute_value();
                } else if (type == SocialWorld::kCountryList) {
                    msg::ClanInviteListResponse list;
                    thrift::Deserialize(list, body.data(), body.size());
                    for (const auto& c : *list.get_ListClan())
                        countries.push_back(c->get_Clan_name().value_or(""));
                } else if (type == SocialWorld::kCountryPage) {
                    pages.emplace_back();
                    thrift::Deserialize(pages.back(), body.data(), body.size());
                } else if (type == SocialWorld::kCountryRanking) {
                    rankings.emplace_back();
                    thrift::Deserialize(rankings.back(), body.data(), body.size());
                } else if (type == SocialWorld::kCabinetResponse) {
                    cabinets.emplace_back(0);
                    thrift::Deserialize(cabinets.back(), body.data(), body.size());
                } else if (type == SocialWorld::kElectionList) {
                    elections.emplace_back();
                    thrift::Deserialize(elections.back(), body.data(), body.size());
                } else if (type == 27) {
                    msg::WarningResponse w;
                    // News bubbles share the warning record and differ only by its type. Keeping
                    // them apart lets tests compare the warnings exactly, although the captain
                    // gets news on entering.
                    thrift::Deserialize(w, body.data(), body.size());
                    (w.get_Type() == SocialWorld::kNewsBubble ? bubbles : warnings)
                        .push_back(w.get_WarningContent().value_or(""));
                }
            }
        };
    }
};

// A request of `type` from `role`, as the road hands it to the world.
bool Ask(SocialWorld& world, const std::string& role, Connection& from, int16_t type,
         const thrift::Record& r) {
    // The record is serialized first, so the world has to parse bytes as it does for a real
    // request. The result tells whether the world took the request: a refusal with a warning still
    // returns true, and an unreadable body returns false.
    ParsedRequest parsed;
    parsed.type = type;
    parsed.body = thrift::Serialize(r);
    return world.OnRequest(role, parsed, from.reply());
}

// Says a line in a channel. The addressee stays empty, so a private line sent this way names
// nobody.
bool Send(SocialWorld& world, const std::string& role, Connection& from, int8_t channel,
          const std::string& text) {
    return Ask(world, role, from, SocialWorld::kChatRequest, msg::ChatRequest(channel, "", text));
}

TEST(SocialWorldTest, EveryEnteredConnectionHearsEachLineAndTheCaptainIsGreeted) {
    SocialWorld world;
    Connection captain, player;
    // The order of entering matters: the greeting and the envelope line are said when the captain
    // enters, and the player who enters after him gets neither.
    world.OnEntered(LoginRoad::kCaptainRole, captain.reply());
    world.OnEntered("player", player.reply());
    // The greeting, then the scripted player's red envelope.
    ASSERT_EQ(captain.lines.size(), 2u);
    // Finding the prefix at position 0 is a starts-with test, so the speaker is fixed but the
    // wording of the greeting is free.
    EXPECT_EQ(captain.lines[0].rfind(std::string(SocialWorld::kScoutName) + ": ", 0), 0u);
    EXPECT_TRUE(player.lines.empty());
    // The realm's news reaches the captain as bubbles, never as a warning dialog.
    EXPECT_EQ(captain.bubbles.size(), std::size(SocialWorld::kNews));
    EXPECT_TRUE(captain.warnings.empty());

    ASSERT_TRUE(Send(world, LoginRoad::kCaptainRole, captain, 1, "hello"));
    const std::string said = std::string(LoginRoad::kCaptainRole) + ": hello";
    EXPECT_EQ(captain.lines.back(), said);
    // The whole list is compared, so this also proves that the player heard nothing before the
    // captain spoke.
    EXPECT_EQ(player.lines, std::vector<std::string>{said});
    world.Say(SocialWorld::kScoutId, SocialWorld::kScoutName, 4, "clan news");
    EXPECT_EQ(player.lines.back(), "Scout: clan news");
    // The greeting, the envelope line, "hello" and "clan news". The first two count although only
    // the captain heard them, and the indexes 2 and 3 below are the last two.
    EXPECT_EQ(world.Heard().size(), 4u);
    // Each line has an identity of its own.
    EXPECT_NE(world.Heard()[2]->get_Id(), world.Heard()[3]->get_Id());
    // A line carries its sender's portrait: the captain's is the one his profile keeps.
    EXPECT_EQ(world.Heard()[2]->get_Icon(), SocialWorld::kPlayerIcon) << "none given yet";
    int32_t portrait = 10005;
    // The world is given a function and not a number, and asks it for each line. That is why
    // setting the variable to 10007 further down shows on the next line without another call here.
    world.CaptainPortraitThrough([&portrait] { return portrait; });
    ASSERT_TRUE(Send(world, LoginRoad::kCaptainRole, captain, 1, "new face"));
    EXPECT_EQ(world.Heard().back()->get_Icon(), 10005);
    portrait = 10007;
    ASSERT_TRUE(Send(world, LoginRoad::kCaptainRole, captain, 1, "another"));
    EXPECT_EQ(world.Heard().back()->get_Icon(), 10007) << "a changed portrait shows on later lines";
    world.Say(SocialWorld::kScoutId, SocialWorld::kScoutName, 1, "still me");
    // The function serves the captain's lines alone; the scripted player keeps the standard
    // portrait.
    EXPECT_EQ(world.Heard().back()->get_Icon(), SocialWorld::kPlayerIcon);
}

TEST(SocialWorldTest, RefusedLinesReachNobody) {
    SocialWorld world;
    Connection a, b;
    // Neither role is the captain, so no greeting or envelope line is said and the lists can be
    // expected empty.
    world.OnEntered("player", a.reply());
    world.OnEntered("other", b.reply());
    struct Case {
        int8_t channel;
        std::string text;
        const char* warning;
    };
    // Empty text, a text of 51 characters and the system channel are refused as lines. The private
    // one names no addressee, as Send leaves it empty, and gets the other warning.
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
    // Refused lines are not kept in the world's history either.
    EXPECT_TRUE(world.Heard().empty());
    ParsedRequest junk;
    junk.type = SocialWorld::kChatRequest;
    junk.body = "\x0b\x00";
    // A body that cannot be read as a chat request gives false, unlike the refusals above, which
    // were taken and answered with a warning.
    EXPECT_FALSE(world.OnRequest("player", junk, a.reply()));
}

// Sends one envelope request: kind 0 asks for the list, 1 sends an envelope and 3 opens the next
// one. The defaults fit the kinds that need no further fields.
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
    // A reference into the vector, valid only until the next envelope answer is added. What is
    // needed from it is checked before that, and lucky is a pointer copy with its own hold on the
    // kind.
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
    // For kind 1 the counts 0 and 11 lie just outside its bounds. Kinds 2 and 99 cannot be sent
    // whatever the count.
    for (const auto& c : std::vector<Refused>{{1, 0}, {1, 11}, {2, 5}, {99, 3}}) {
        rider.warnings.clear();
        ASSERT_TRUE(Envelope(world, "rider", rider, 1, c.id, c.num));
        EXPECT_EQ(rider.warnings, std::vector<std::string>{SocialWorld::kCannotSend}) << c.id;
    }
    // Two shares go to channel 4. The answer comes as a change of the one kind and not as a new
    // list, so it is the second entry in envelopes.
    ASSERT_TRUE(Envelope(world, "rider", rider, 1, 1, 2, "Cheers", 4));
    ASSERT_EQ(rider.envelopes.size(), 2u);
    EXPECT_EQ(rider.envelopes[1].get_RespType(), 1);
    const auto changed = (*rider.envelopes[1].get_RedPacketsInfoList())[0];
    EXPECT_EQ(changed->get_Resource()->get_Num(), 1);
    // The stock fell from 2 to 1, and the text must follow it. The number stands before the '#',
    // the form in which the client reads a count.
    EXPECT_EQ(changed->get_BuyStr(), "1# left");
    EXPECT_EQ(captain.lines.back(), "rider: sent a red envelope: Cheers");
    // Scout's envelope and the rider's are both waiting for the captain now.
    EXPECT_EQ(captain.envelopeCount, 2);
    // The list asked again shows the stock that is left; the captain's own stock is untouched.
    ASSERT_TRUE(Envelope(world, "rider", rider, 0));
    // The stock belongs to each player: the rider has 1 left after sending, while the captain, who
    // sent none, still sees 2.
    EXPECT_EQ((*rider.envelopes.back().get_RedPacketsInfoList())[0]->get_Resource()->get_Num(), 1);
    ASSERT_TRUE(Envelope(world, LoginRoad::kCaptainRole, captain, 0));
    EXPECT_EQ((*captain.envelopes.back().get_RedPacketsInfoList())[0]->get_Resource()->get_Num(),
              2);

    // The captain opens the oldest first, then the rider's; a third try shows the receivers.
    std::vector<std::pair<int8_t, std::string>> opened;
    // Three openings for two envelopes. The first two give a share with state 0, Scout's and then
    // the rider's; the third finds nothing left and shows the receivers of the last one opened
    // with state 1.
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
    // The channel the rider sent it to travels with the result, and the client uses it when the
    // award screen closes.
    EXPECT_EQ(last.get_ChatType(), 4);
    ASSERT_TRUE(last.get_ReceivePlayerList());
    // The envelope had two shares and only the captain has taken one, so one receiver is listed.
    // State 1 marks the row as the asking player's own.
    ASSERT_EQ(last.get_ReceivePlayerList()->size(), 1u);
    EXPECT_EQ((*last.get_ReceivePlayerList())[0]->get_State(), 1);
    EXPECT_EQ(captain.envelopeCount, 0);
    // Waiting envelopes are counted for each player. The rider has opened neither Scout's nor his
    // own, and a sender may take a share of what he sent.
    EXPECT_EQ(rider.envelopeCount, 2);
}

TEST(SocialWorldTest, FriendsAreListedPerPlayerAndRemoved) {
    SocialWorld world;
    Connection captain, rider;
    // Kind 0 lists and kind 12 removes. The type picks which list is meant, and only type 0, the
    // friends, is served here.
    auto ask = [&](const std::string& role, Connection& from, int8_t kind, int8_t type,
                   std::vector<int32_t> ids) {
        msg::FriendsRequest r(kind);
        r.set_FriendType(type);
        // The list stays unset without ids, so a plain list request is not taken for the removal
        // of nobody.
        if (!ids.empty()) r.set_User_id_list(std::make_shared<std::vector<int32_t>>(ids));
        return Ask(world, role, from, SocialWorld::kFriendsRequest, r);
    };
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 0, 0, {}));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 12, 0, {90003}));
    ASSERT_TRUE(ask("rider", rider, 0, 0, {}));
    // The removal answers with the list that is left. The rider's list was asked afterwards and is
    // still full, so the removal touched the captain's friends alone.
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
    // The kinds used below: 0 loads a page, 1 settles a whole page, 2 writes, 3 claims, 4 reads
    // and 5 answers. The title and the consent go out with each request, whether or not its kind
    // needs them.
    auto ask = [&](const std::string& role, Connection& from, int8_t kind, int64_t id, int8_t page,
                   const std::string& to = "", const std::string& text = "") {
        msg::ShortMsgRequest r(kind);
        r.set_MsgID(id);
        r.set_List_type(page);
        r.set_Ok_or_cancel(true);
        // An empty name or text leaves its field unset. The case that writes to Scout without a
        // text depends on this.
        if (!to.empty()) r.set_UserName(to);
        if (!text.empty()) r.set_Content(text);
        r.set_Title("Plans");
        return Ask(world, role, from, SocialWorld::kMailRequest, r);
    };
    // Reduces a page to ids and states. In these boxes 0 is unread, 1 read, 2 settled and 3 a mail
    // that can be answered.
    auto ids = [](const msg::ShortMsgListResponse& page) {
        std::vector<std::pair<int64_t, int8_t>> out;  // id, state
        for (const auto& m : *page.get_ShortMsgResponseList())
            out.emplace_back(m->get_MsgID(), m->get_State());
        return out;
    };
    using Ids = std::vector<std::pair<int64_t, int8_t>>;
    // Reads the latest answer, which must concern a single message and not a page. Call it right
    // after the request it checks.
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
    EXPECT_TRUE(captain.awardPopups.empty()) << "reading claims nothing";
    // A claim answers the settled mail and the popup of what it brought, once.
    using Popups = std::vector<std::vector<std::pair<int32_t, int64_t>>>;
    // One popup holding one award: resource 1, 500 times.
    const Popups gold500{{{1, 500}}};
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 3, 1, 1));
    EXPECT_EQ(changed(captain), (std::pair<int64_t, int8_t>(1, 2)));
    EXPECT_EQ(captain.awardPopups, gold500);
    // The second claim is accepted without a warning but brings no popup, so repeating it cannot
    // pay twice.
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 3, 1, 1));
    EXPECT_EQ(captain.awardPopups.size(), 1u) << "a settled mail brings nothing again";
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 5, 2, 1));
    // Mail 2 wants an answer and has no award. Answering settles it, from state 0 straight to 2.
    EXPECT_EQ(changed(captain), (std::pair<int64_t, int8_t>(2, 2)));
    // Another player's box is untouched; "all" settles its award and reads the rest.
    ASSERT_TRUE(ask("rider", rider, 1, 0, 1));
    // Mail 1 had an award and is settled as 2. Mail 2 waits for a personal answer, so "all" can
    // only mark it read.
    EXPECT_EQ(ids(rider.mail.back()), (Ids{{1, 2}, {2, 1}}));
    EXPECT_EQ(rider.awardPopups, gold500);
    ASSERT_TRUE(ask("rider", rider, 1, 0, 1));
    // Running "all" again finds the award settled and shows no second popup.
    EXPECT_EQ(rider.awardPopups.size(), 1u);
    EXPECT_TRUE(captain.warnings.empty());

    // Three requests that must fail: mail to an unknown name, mail to Scout without a text, and a
    // claim on mail 77, which the box does not hold.
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, "Nobody", "hi"));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, SocialWorld::kScoutName, ""));
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 3, 77, 1));
    EXPECT_EQ(captain.warnings,
              (std::vector<std::string>{SocialWorld::kNoRecipient, SocialWorld::kNoRecipient,
                                        SocialWorld::kNoMail}));
    const size_t before = captain.mail.size();
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 2, 0, 4, SocialWorld::kScoutName, "see you"));
    // Writing to Scout brings two answers: the confirmation to the sender, checked next, and one
    // more for the reply. The count is taken before, so the check does not depend on how much mail
    // came earlier.
    ASSERT_EQ(captain.mail.size(), before + 2);
    EXPECT_EQ(captain.mail[before].get_RespType(), 2);
    EXPECT_EQ(captain.mail[before].get_ShortMsgResponse()->get_State(), 1);
    ASSERT_TRUE(ask(LoginRoad::kCaptainRole, captain, 0, 0, 4));
    const auto& personal = *captain.mail.back().get_ShortMsgResponseList();
    // Page 4 holds the reply ahead of the seeded mail 4, which shows the newest-first order. The
    // reply quotes the text sent and builds its title from the "Plans" that ask sets.
    ASSERT_EQ(personal.size(), 2u);
    EXPECT_EQ(personal[0]->get_MsgContent().value_or(""), "Got your mail: see you");
    EXPECT_EQ(personal[0]->get_Title().value_or(""), "Re: Plans");
    EXPECT_EQ(personal[0]->get_State(), 3) << "the reply can be answered";
    EXPECT_EQ(personal[1]->get_MsgID(), 4);
}

// Private lines go to friends only and come back to the sender, Scout answering; the
// conversations list each friend with the last line, its unread count and its pin; friend
// requests wait until accepted or refused once.
TEST(SocialWorldTest, PrivateLinesConversationsAndFriendRequests) {
    SocialWorld world;
    Connection captain;
    const std::string me = LoginRoad::kCaptainRole;
    // Channel 6 is the private one. Unlike Send, this names the addressee.
    auto say = [&](const std::string& to, const std::string& text) {
        return Ask(world, me, captain, SocialWorld::kChatRequest, msg::ChatRequest(6, to, text));
    };
    auto ask = [&](int8_t kind, int32_t user) {
        msg::FriendsRequest r(kind);
        r.set_User_id(user);
        // Cleared first, so the result can only come from this request. If the world answers with
        // a warning alone, an empty response is returned and partner finds nobody in it.
        captain.friendAnswers.clear();
        EXPECT_TRUE(Ask(world, me, captain, SocialWorld::kFriendsRequest, r));
        return captain.friendAnswers.empty() ? msg::MyFriendsResponse()
                                             : captain.friendAnswers.back();
    };
    // The entry of one friend, or null when he is not listed. The checks further down use that
    // null to show that someone is gone.
    auto partner = [](const msg::MyFriendsResponse& r, int32_t id) {
        std::shared_ptr<msg::FriendResponse> out;
        if (r.get_FriendList())
            for (const auto& f : *r.get_FriendList())
                if (f->get_User_id() == id) out = f;
        return out;
    };
    // Scout answers what he is told, Rider is a friend who stays silent, and Nobody is no friend,
    // so that line is refused with a warning.
    ASSERT_TRUE(say("Scout", "hi"));
    ASSERT_TRUE(say("Rider", "yo"));
    ASSERT_TRUE(say("Nobody", "psst"));
    std::vector<std::string> got;
    for (const auto& l : captain.privateLines) {
        EXPECT_EQ(l.get_ChatType(), 6);
        EXPECT_GT(l.get_Add_friend_state(), 0);
        got.push_back(std::to_string(l.get_User_id()) + ">" + std::to_string(l.get_To_user_id()) +
                      " " + l.get_Content().value_or(""));
    }
    // Written as sender>receiver and text. The captain's own line comes back to him before Scout's
    // answer, and the refused line leaves no trace.
    EXPECT_EQ(got, (std::vector<std::string>{"90001>90002 hi", "90002>90001 Heard you: hi",
                                             "90001>90003 yo"}));
    EXPECT_EQ(captain.warnings, std::vector<std::string>{SocialWorld::kNotServed});
    EXPECT_TRUE(captain.lines.empty()) << "private lines are no channel's";

    auto list = ask(13, 0);
    auto scout = partner(list, SocialWorld::kScoutId);
    ASSERT_TRUE(scout && scout->get_ChatInfo());
    EXPECT_EQ(scout->get_ChatInfo()->get_Content().value_or(""), "Heard you: hi");
    // Only what Scout said counts as unread; the captain's own "hi" does not.
    EXPECT_EQ(scout->get_Unread(), 1);
    // Kind 16 marks the conversation with this friend as read. The list is loaded again below to
    // show that the change was kept.
    EXPECT_EQ(ask(16, SocialWorld::kScoutId).get_RespType(), 16);
    EXPECT_EQ(partner(ask(13, 0), SocialWorld::kScoutId)->get_Unread(), 0);
    // Kind 14 pins a friend. The answer has its own type, 17, and already carries the
    // conversations with the pin set.
    auto pinned = ask(14, SocialWorld::kScoutId);
    EXPECT_EQ(pinned.get_RespType(), 17);
    EXPECT_EQ(partner(pinned, SocialWorld::kScoutId)->get_Topping(), 1);

    auto requests = ask(18, 0);
    // Waiting friend requests arrive as chat lines in this list, not in the friend list, so
    // partner cannot be used on them.
    ASSERT_TRUE(requests.get_ChatResponseList());
    ASSERT_EQ(requests.get_ChatResponseList()->size(), 1u);
    const int32_t lancer = requests.get_ChatResponseList()->front()->get_User_id();
    // Kind 1 accepts the request. The new friend is in the answer and then also among the
    // conversations, although nothing was said yet.
    auto accepted = ask(1, lancer);
    ASSERT_TRUE(partner(accepted, lancer));
    EXPECT_EQ(partner(accepted, lancer)->get_TarAddFriendType(), 1);
    EXPECT_TRUE(partner(ask(13, 0), lancer));
    captain.warnings.clear();
    // Kind 19 refuses a request. This one was accepted above and is no longer waiting, so there is
    // nothing to refuse.
    ask(19, lancer);
    EXPECT_EQ(captain.warnings, std::vector<std::string>{SocialWorld::kNotServed})
        << "a request is answered once";
    // Kind 15 blocks, which takes Rider out of the conversations in spite of the line sent to him
    // earlier.
    ask(15, 90003);
    EXPECT_FALSE(partner(ask(13, 0), 90003)) << "blocked";
    // A profile's add (kind 1 naming a player who asked nothing) is told how it went.
    for (const auto& [who, told] : std::vector<std::pair<int32_t, const char*>>{
             {SocialWorld::kScoutId, SocialWorld::kFriendAlready},
             {92002, SocialWorld::kFriendAsked}}) {
        captain.warnings.clear();
        // Scout is a friend already. Player 92002 is neither a friend nor waiting, so a request
        // goes out to him instead.
        ask(1, who);
        EXPECT_EQ(captain.warnings, std::vector<std::string>{told}) << who;
    }
}

// A role without a country lists the countries and joins one; then it may move to another, and
// set its own country's notice; whatever does not fit gets a warning and changes nothing.
TEST(SocialWorldTest, CountriesAreJoinedMovedBetweenAndTheirNoticeKept) {
    SocialWorld world;
    Connection c;
    // Returns true if the request drew no warning. Both warnings and country are reset first, so
    // what they hold afterwards belongs to this request.
    auto clan = [&](int8_t kind, int32_t id, const std::string& notice = {}) {
        msg::ClanRequest r(kind);
        r.set_Clan_id(id);
        if (!notice.empty()) r.set_Notice(notice);
        c.warnings.clear();
        c.country = -1;
        EXPECT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, r));
        return c.warnings.empty();
    };
    // Kind 0 with country 0 asks for the countries to choose from.
    EXPECT_TRUE(clan(0, 0));
    EXPECT_EQ(c.countries.size(), 3u);
    struct Step {
        int8_t kind;
        int32_t id;
        const char* refusal;  // null: taken
        // The country held after the step, which for a refused step is the one held before it.
        int32_t after;
    };
    // Kind 1 joins and kind 7 moves. The steps share one world and follow on from each other:
    // moving needs a country, 9 does not exist, joining works once, moving to the own country is
    // refused, and the last step goes from 2 to 3.
    for (const auto& s : std::vector<Step>{{7, 2, SocialWorld::kNoCountryToLeave, 0},
                                           {1, 9, SocialWorld::kNoCountry, 0},
                                           {1, 2, nullptr, 2},
                                           {1, 3, SocialWorld::kHasCountry, 2},
                                           {7, 2, SocialWorld::kInCountry, 2},
                                           {7, 3, nullptr, 3}}) {
        EXPECT_EQ(clan(s.kind, s.id), !s.refusal) << int(s.kind) << " " << s.id;
        if (s.refusal) {
            EXPECT_EQ(c.warnings, std::vector<std::string>{s.refusal});
        }
        // A refused step pushes no country, so the -1 set before the request is still there.
        EXPECT_EQ(c.country, s.refusal ? -1 : s.after);
        EXPECT_EQ(world.CountryOf("player"), s.after);
    }
    // The player moved from 2 to 3 above, so the notice of his former country is no longer his to
    // write.
    EXPECT_FALSE(clan(3, 2, "Not ours"));
    EXPECT_TRUE(clan(3, 3, "Hold the pass"));
    EXPECT_EQ(world.NoticeOf(3), "Hold the pass");
    EXPECT_EQ(world.NoticeOf(2), "");
    // A publish without a notice (nothing edited) is answered and keeps the notice.
    EXPECT_TRUE(clan(3, 3));
    EXPECT_EQ(world.NoticeOf(3), "Hold the pass");
}

// The captain enters in the country the clan war gives him: his country page is that country's
// (not the country choice), and his first pick on the country choice still stands, once.
TEST(SocialWorldTest, TheCaptainEntersInHisGivenCountryAndMayChooseAnotherOnce) {
    SocialWorld world;
    Connection c;
    world.OnEntered(LoginRoad::kCaptainRole, c.reply());
    // The country is given on entering. In the test before this one a role that never entered
    // starts without any.
    EXPECT_EQ(world.CountryOf(LoginRoad::kCaptainRole), SocialWorld::kEnteredCountry);
    auto clan = [&](int8_t kind, int32_t id) {
        msg::ClanRequest r(kind);
        r.set_Clan_id(id);
        c.warnings.clear();
        c.pages.clear();
        // All three lists are cleared, since the same request kind answers with a page or with the
        // choice of countries, and the checks tell the two apart by which list is filled.
        c.countries.clear();
        EXPECT_TRUE(Ask(world, LoginRoad::kCaptainRole, c, SocialWorld::kClanRequest, r));
        return c.warnings.empty();
    };
    EXPECT_TRUE(clan(0, SocialWorld::kEnteredCountry));
    EXPECT_EQ(c.pages.size(), 1u) << "the country page, not the choice";
    EXPECT_TRUE(clan(0, 0));
    EXPECT_TRUE(c.pages.empty()) << "the country choice asks with no country";
    EXPECT_EQ(c.countries.size(), 3u);
    // This refusal does not use up the free pick: the join of country 2 right after it succeeds.
    EXPECT_FALSE(clan(1, SocialWorld::kEnteredCountry)) << "already his";
    EXPECT_EQ(c.warnings, std::vector<std::string>{SocialWorld::kInCountry});
    EXPECT_TRUE(clan(1, 2));
    EXPECT_EQ(world.CountryOf(LoginRoad::kCaptainRole), 2);
    // The pick is spent now. A second join is refused, while the move to the same country 3 goes
    // through.
    EXPECT_FALSE(clan(1, 3)) << "a chosen country is left only by moving";
    EXPECT_TRUE(clan(7, 3));
    EXPECT_EQ(world.CountryOf(LoginRoad::kCaptainRole), 3);
}

TEST(SocialWorldTest, TheCountryPageShowsTheOwnCountryItsKingNoticeAndRanking) {
    SocialWorld world;
    Connection c;
    auto ask = [&](int16_t type, const thrift::Record& r) {
        c.warnings.clear();
        EXPECT_TRUE(Ask(world, "player", c, type, r));
        return c.warnings.empty();
    };
    msg::ClanRequest join(1);
    join.set_Clan_id(1);
    ASSERT_TRUE(ask(SocialWorld::kClanRequest, join));
    msg::ClanRequest notice(3);
    notice.set_Clan_id(1);
    notice.set_Notice("Hold the pass");
    ASSERT_TRUE(ask(SocialWorld::kClanRequest, notice));
    msg::ClanRequest page(0);
    page.set_Clan_id(1);
    ASSERT_TRUE(ask(SocialWorld::kClanRequest, page));
    ASSERT_EQ(c.pages.size(), 1u);
    // A reference into the pages, good only until another page is added. The checks on it come
    // before the candidates are asked for.
    const auto& shown = c.pages.back();
    ASSERT_TRUE(shown.get_ClanList());
    EXPECT_EQ(shown.get_ClanList()->size(), 3u);
    EXPECT_EQ(shown.get_Notice().value_or(""), "Hold the pass");
    EXPECT_EQ(shown.get_KingUserId(), SocialWorld::kScoutId);
    // The page comes without the candidates; kind 15 brings them in an answer that in turn leaves
    // out the countries.
    EXPECT_FALSE(shown.get_DungeonAllyList());
    // The candidates alone.
    ASSERT_TRUE(ask(SocialWorld::kClanRequest, msg::ClanRequest(15)));
    ASSERT_EQ(c.pages.size(), 2u);
    EXPECT_FALSE(c.pages.back().get_ClanList());
    ASSERT_TRUE(c.pages.back().get_DungeonAllyList());
    // The ranking of the own country only.
    struct Case {
        int8_t kind;
        int32_t clan;
        bool answered;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 1, false}};
    // Kind 0 is answered for the player's own country 1 and refused for country 2. Kind 1 is
    // refused even for his own.
    for (const auto& k : cases) {
        const size_t before = c.rankings.size();
        msg::ClanRankingRequest r(k.kind);
        r.set_Clan_id(k.clan);
        EXPECT_EQ(ask(SocialWorld::kClanRankingRequest, r), k.answered) << int(k.kind) << k.clan;
        // A refusal sends a warning and no ranking, so the count grows by one or not at all.
        EXPECT_EQ(c.rankings.size(), before + (k.answered ? 1 : 0));
    }
    EXPECT_EQ(c.rankings.front().get_Clan_id(), 1);
}

TEST(SocialWorldTest, TheMarshalAppointsAndDismissesOnlyBelowHisOfficeInHisCountry) {
    SocialWorld world;
    Connection c;
    // Kind 0 loads a country's cabinet, 2 appoints, 3 dismisses and 4 lists the candidates for an
    // office. The country is used when loading; the other calls below pass 0, as the player's own
    // country decides. True means that no warning came.
    auto cabinet = [&](int8_t kind, int32_t user, int8_t clan, int8_t index) {
        c.warnings.clear();
        msg::QX8_ClanCabinetRequest r(kind);
        r.set_User_id(user);
        r.set_ClanId(clan);
        r.set_Index(index);
        EXPECT_TRUE(Ask(world, "player", c, SocialWorld::kCabinetRequest, r));
        return c.warnings.empty();
    };
    // "index:holder" of every office, as the country's cabinet now loads.
    auto offices = [&](int8_t clan) {
        std::vector<std::string> out;
        // A load that draws a warning gives an empty list, which then fails the comparison in the
        // caller.
        if (!cabinet(0, 0, clan, 0)) return out;
        for (const auto& o : *c.cabinets.back().get_MemberInfoList()) {
            const auto& p = o->get_PlayerInfo();
            out.push_back(std::to_string(o->get_Index()) + ":" +
                          (p ? p->get_User_name().value_or("") : std::string("-")));
        }
        return out;
    };
    // The same request succeeds below once a country is joined, so the country is the only thing
    // it lacks here.
    EXPECT_FALSE(cabinet(4, 0, 0, 4)) << "no country, no office";
    msg::ClanRequest join(1);
    join.set_Clan_id(2);
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, join));
    // The marshal's office is the player's: it carries his name.
    const std::vector<std::string> seeded = {"1:Scout", "2:Rider", "3:player", "4:-", "5:-", "6:-"};
    // Joining country 2 puts the player in office 3, the marshal's. Offices 1 and 2 rank above him
    // and are held; 4 to 6 are below him and start vacant.
    ASSERT_EQ(offices(2), seeded);

    ASSERT_TRUE(cabinet(4, 0, 0, 4));
    std::vector<int32_t> candidates;
    for (const auto& o : *c.cabinets.back().get_MemberInfoList())
        candidates.push_back(o->get_PlayerInfo()->get_User_id());
    EXPECT_EQ(c.cabinets.back().get_RespType(), 4);
    EXPECT_EQ(candidates, (std::vector<int32_t>{SocialWorld::kRangerId, SocialWorld::kArcherId}));

    // The rows run in one world and depend on their order. Ranger must hold office 4 before "one
    // office a candidate" can be refused for office 5, and he is dismissed in the last row. Moving
    // a row changes what is allowed.
    struct Case {
        const char* what;
        int8_t kind;
        int32_t user;
        int8_t index;
        bool ok;
    } cases[] = {
        {"the marshal's own rank", 4, 0, 3, false},
        {"above him", 2, SocialWorld::kRangerId, 1, false},
        {"no such office", 2, SocialWorld::kRangerId, 9, false},
        {"not a candidate", 2, SocialWorld::kScoutId, 4, false},
        {"the treasurer", 2, SocialWorld::kRangerId, 4, true},
        {"one office a candidate", 2, SocialWorld::kRangerId, 5, false},
        {"the envoy", 2, SocialWorld::kArcherId, 5, true},
        {"dismissing someone else", 3, SocialWorld::kArcherId, 4, false},
        {"a vacant office", 3, SocialWorld::kRangerId, 6, false},
        {"the treasurer dismissed", 3, SocialWorld::kRangerId, 4, true},
    };
    for (const auto& k : cases) {
        const size_t before = c.cabinets.size();
        EXPECT_EQ(cabinet(k.kind, k.user, 0, k.index), k.ok) << k.what;
        if (!k.ok) {
            // A refused change sends no cabinet at all, so the client keeps showing what it had.
            EXPECT_EQ(c.cabinets.size(), before) << k.what;
            continue;
        }
        const auto& answer = c.cabinets.back();
        EXPECT_EQ(answer.get_RespType(), k.kind) << k.what;
        // An accepted change answers with the one office concerned and not with the whole cabinet.
        ASSERT_EQ(answer.get_MemberInfoList()->size(), 1u) << k.what;
        EXPECT_EQ(answer.get_MemberInfoList()->front()->get_Index(), k.index) << k.what;
    }
    // What the rows leave behind: office 4 was filled and vacated again, and Archer still holds 5.
    // Loading the cabinet afresh shows that the refused rows changed nothing.
    EXPECT_EQ(offices(2), (std::vector<std::string>{"1:Scout", "2:Rider", "3:player", "4:-",
                                                    "5:Archer", "6:-"}));
    EXPECT_EQ(offices(1),
              (std::vector<std::string>{"1:Scout", "2:Rider", "3:-", "4:-", "5:-", "6:-"}))
        << "another country's cabinet is its own, without him";
    EXPECT_FALSE(cabinet(1, 0, 0, 0)) << "the state action is not served";
}

TEST(SocialWorldTest, EachPlayerVotesOnceAndOnlyACandidateWritesHisManifesto) {
    SocialWorld world;
    Connection a, b;
    auto clan = [&](Connection& c, const std::string& role, int8_t kind, int32_t id,
                    const std::string& text = {}) {
        c.warnings.clear();
        msg::ClanRequest r(kind);
        // This field means different things by kind: a country when joining or loading the
        // election, but a candidate's user id when voting (9) or writing a manifesto (10).
        r.set_Clan_id(id);
        if (!text.empty()) r.set_Notice(text);
        EXPECT_TRUE(Ask(world, role, c, SocialWorld::kClanRequest, r));
        return c.warnings.empty();
    };
    EXPECT_FALSE(clan(a, "player", 9, SocialWorld::kScoutId)) << "no country, no vote";
    ASSERT_TRUE(clan(a, "player", 1, 2));
    ASSERT_TRUE(clan(b, "other", 1, 2));
    // The votes in the order the election lists its candidates, so the tests compare positions and
    // not names.
    auto votes = [](const msg::ClanVoteListResponse& e) {
        std::vector<int32_t> out;
        for (const auto& o : *e.get_OfficerList()) out.push_back(o->get_Vote_num());
        return out;
    };
    ASSERT_TRUE(clan(a, "player", 8, 2));
    // Loading the election is no vote: the flag is still false and the seeded tally is 3, 1, 0.
    EXPECT_FALSE(a.elections.back().get_IsVote());
    EXPECT_EQ(votes(a.elections.back()), (std::vector<int32_t>{3, 1, 0}));

    ASSERT_TRUE(clan(a, "player", 9, SocialWorld::kScoutId));
    EXPECT_TRUE(a.elections.back().get_IsVote());
    // The vote for Scout raises the first count from 3 to 4. The answer already includes it, so no
    // reload is needed.
    EXPECT_EQ(votes(a.elections.back()), (std::vector<int32_t>{4, 1, 0}));
    EXPECT_FALSE(clan(a, "player", 9, 90003)) << "a second vote";
    // Naming someone who does not stand is refused without using up the vote, since the same
    // player votes validly below.
    EXPECT_FALSE(clan(b, "other", 9, 12345)) << "no such candidate";
    ASSERT_TRUE(clan(b, "other", 8, 2));
    // Both players are in country 2 and share its tally, but the flag tells only whether the
    // asking player has voted.
    EXPECT_FALSE(b.elections.back().get_IsVote()) << "each player's own vote";
    ASSERT_TRUE(clan(b, "other", 9, 90003));
    // The first player's vote is still counted, so the second one gives 4, 2, 0.
    EXPECT_EQ(votes(b.elections.back()), (std::vector<int32_t>{4, 2, 0}));

    EXPECT_FALSE(clan(a, "player", 10, SocialWorld::kScoutId, "Mine now")) << "not his own";
    // The player is a candidate himself, under the login's user id, and the last one listed. He
    // may write that text and no other.
    ASSERT_TRUE(clan(a, "player", 10, LoginRoad::kUserId, "Order on the roads"));
    EXPECT_EQ(a.elections.back().get_OfficerList()->back()->get_Manifesto(), "Order on the roads");
}

TEST(SocialWorldTest, DonationsFillTheTreasuryTheLogAndTheGivers) {
    SocialWorld world;
    Connection c;
    auto ask = [&](const msg::ClanRequest& r) {
        c.warnings.clear();
        EXPECT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, r));
        return c.warnings.empty();
    };
    // A donation request, kind 6. The type says which of the two amounts is given: 1 the money and
    // 2 the gold.
    auto donate = [](int32_t money, int32_t gold, int8_t type) {
        msg::ClanRequest r(6);
        r.set_Donate_money(money);
        r.set_Donate_gold(gold);
        r.set_Donate_type(type);
        return r;
    };
    // Without a country there is nothing to give to.
    EXPECT_FALSE(ask(msg::ClanRequest(11)));
    msg::ClanRequest join(1);
    join.set_Clan_id(2);
    ASSERT_TRUE(ask(join));
    // The treasury is a running total over the rows, so their order matters: 3000000, then 100
    // more. Giving nothing and the unknown type 3 are refused, and the total stays at 3000100.
    struct Case {
        int32_t money, gold;
        int8_t type;
        bool ok;
        int64_t treasury;
    } cases[] = {{3000000, 0, 1, true, 3000000},
                 {0, 100, 2, true, 3000100},
                 {0, 0, 2, false, 3000100},
                 {5, 5, 3, false, 3000100}};
    for (const auto& k : cases) {
        EXPECT_EQ(ask(donate(k.money, k.gold, k.type)), k.ok) << k.money << " " << k.gold;
        // The page is loaded after each row, including the refused ones, to show that a refusal
        // leaves the treasury alone.
        ASSERT_TRUE(ask(msg::ClanRequest(12)));
        const auto& page = c.pages.back();
        EXPECT_EQ(page.get_RespType(), 12);
        EXPECT_EQ(page.get_Treasury_resources(), k.treasury);
    }
    const auto& page = c.pages.back();
    // The player is the only giver, so his own contribution equals the whole treasury.
    EXPECT_EQ(page.get_Contribute(), 3000100);
    ASSERT_TRUE(page.get_Event_map());
    // One log entry for each accepted donation and none for the refused ones.
    EXPECT_EQ(page.get_Event_map()->size(), 2u);
    ASSERT_TRUE(page.get_TopTypeResponse() && page.get_TopTypeResponse()->get_Top());
    // Two donations by one player make one row, so givers are added up by player.
    ASSERT_EQ(page.get_TopTypeResponse()->get_Top()->size(), 1u);
    EXPECT_EQ(page.get_TopTypeResponse()->get_Top()->front()->get_User_name(), "player");
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

TEST(SocialWorldPushesTest, TheCaptainHearsHisOfflineLinesOnceAndTheyJoinTheConversation) {
    SocialWorld world;
    // Two connections of the same role, first and second, with another role entering in between.
    // That separates "once for the player" from "once for a connection".
    Connection first, second, rider;
    world.OnEntered(LoginRoad::kCaptainRole, first.reply());
    world.OnEntered("rider", rider.reply());
    world.OnEntered(LoginRoad::kCaptainRole, second.reply());
    // Both kept lines come with the first entry, without any request for them.
    ASSERT_EQ(first.offline.size(), 2u);
    EXPECT_TRUE(second.offline.empty()) << "kept lines are handed over once";
    EXPECT_TRUE(rider.offline.empty());
    for (const auto& l : first.offline) {
        EXPECT_EQ(l.get_ChatType(), 6);
        EXPECT_EQ(l.get_User_id(), SocialWorld::kScoutId);
        EXPECT_EQ(l.get_To_user_id(), LoginRoad::kUserId);
        EXPECT_EQ(l.get_Add_friend_state(), 1);
    }
    EXPECT_NE(first.offline[0].get_Id(), first.offline[1].get_Id());
    // The lines come oldest first, so the client can add them in the order received.
    EXPECT_LT(first.offline[0].get_ChatTime(), first.offline[1].get_ChatTime());
    // The conversation list knows them: Scout's last line and two unread.
    ASSERT_TRUE(Ask(world, LoginRoad::kCaptainRole, first, SocialWorld::kFriendsRequest,
                    msg::FriendsRequest(13)));
    const auto& list = first.friendAnswers.back();
    ASSERT_TRUE(list.get_FriendList());
    const auto scout = (*list.get_FriendList())[0];
    EXPECT_EQ(scout->get_User_id(), SocialWorld::kScoutId);
    // Handing the lines over does not mark them read.
    EXPECT_EQ(scout->get_Unread(), 2);
    ASSERT_TRUE(scout->get_ChatInfo());
    // The conversation shows the later of the two lines. Comparing ids proves it is the same line
    // and not a copy with a new identity.
    EXPECT_EQ(scout->get_ChatInfo()->get_Id(), first.offline[1].get_Id());
}

TEST(SocialWorldPushesTest, TheLastShareOfAnEnvelopeChangesItsLineForEveryone) {
    SocialWorld world;
    Connection captain, rider, lancer;
    world.OnEntered(LoginRoad::kCaptainRole, captain.reply());
    world.OnEntered("rider", rider.reply());
    world.OnEntered("lancer", lancer.reply());
    // The envelope's line is the last one said once all have entered. Its id is taken here, before
    // anything else could be said, because the change must name this very line.
    const int64_t line = world.Heard().back()->get_Id();
    ASSERT_TRUE(Envelope(world, LoginRoad::kCaptainRole, captain, 3));
    // Scout's envelope has three shares and each player may take one, so it needs three different
    // players to empty it. After two, no change may have been sent yet.
    ASSERT_TRUE(Envelope(world, "rider", rider, 3));
    EXPECT_TRUE(captain.changes.empty()) << "a share is left";
    ASSERT_TRUE(Envelope(world, "lancer", lancer, 3));
    // All connections are told, not only the one that took the last share, since each of them
    // shows the line.
    for (Connection* c : {&captain, &rider, &lancer}) {
        ASSERT_EQ(c->changes.size(), 1u);
        EXPECT_EQ(c->changes[0].get_Id(), line);
        // The text is the full new one, with the note at its end, so the client can replace the
        // old text without editing it.
        EXPECT_EQ(c->changes[0].get_Content().value_or(""),
                  std::string("sent a red envelope: Good luck on the roads! (all taken)"));
        // Only what changed is set.
        EXPECT_FALSE(c->changes[0].get_User_name());
    }
    // Showing the receivers of the spent envelope changes nothing again.
    ASSERT_TRUE(Envelope(world, "lancer", lancer, 3));
    // An emptied envelope can be opened again to see its receivers, but its line was changed
    // already.
    EXPECT_EQ(lancer.changes.size(), 1u);
}

TEST(SocialWorldPushesTest, AcceptingAndBlockingTellTheSingleChangeBeforeTheList) {
    SocialWorld world;
    Connection c;
    // The changes are cleared first, so each row below sees only what its own request caused. True
    // is expected even for a refusal, which is a warning and not a failed request.
    auto ask = [&](int8_t kind, int32_t who) {
        msg::FriendsRequest r(kind);
        r.set_User_id(who);
        c.friendChanges.clear();
        c.warnings.clear();
        EXPECT_TRUE(Ask(world, "player", c, SocialWorld::kFriendsRequest, r));
    };
    struct Case {
        const char* what;
        int8_t kind;
        int32_t who;
        // 0 tells that the player became a friend and 1 that he was blocked.
        int8_t change;  // -1: none
    };
    // The rows share one world. Lancer can be accepted only while his request waits, so the second
    // accept has to follow the first. Blocking 4242, who is on no list, changes nothing and so
    // tells nothing.
    const std::vector<Case> cases = {
        {"the requests", 18, 0, -1},
        {"Lancer accepted becomes a friend", 1, 90004, 0},
        {"a second accept is refused", 1, 90004, -1},
        {"pinning changes no list", 14, 90002, -1},
        {"Rider blocked", 15, 90003, 1},
        {"a stranger blocked changes nothing", 15, 4242, -1},
    };
    for (const auto& k : cases) {
        ask(k.kind, k.who);
        if (k.change < 0) {
            EXPECT_TRUE(c.friendChanges.empty()) << k.what;
            continue;
        }
        ASSERT_EQ(c.friendChanges.size(), 1u) << k.what;
        // Only the one player concerned is sent, which lets the client adjust its list without
        // loading it again.
        EXPECT_EQ(c.friendChanges[0].get_FriendType(), k.change) << k.what;
        EXPECT_EQ(c.friendChanges[0].get_User_id(), k.who) << k.what;
    }
}

TEST(SocialWorldPushesTest, ANoticeComesBackAsTheCountry) {
    SocialWorld world;
    Connection c;
    msg::ClanRequest join(1);
    join.set_Clan_id(1);
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, join));
    msg::ClanRequest notice(3);
    notice.set_Clan_id(1);
    notice.set_Notice("Hold the fords");
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, notice));
    // One update for two accepted requests: joining answers in another way, and only the notice
    // sends the country back.
    ASSERT_EQ(c.countryUpdates.size(), 1u);
    const auto& country = c.countryUpdates[0];
    EXPECT_EQ(country.get_Clan_id(), 1);
    EXPECT_EQ(country.get_Notice().value_or(""), "Hold the fords");
    ASSERT_TRUE(country.get_OfficerList());
    // The country comes with its officers filled in, and not as a bare id and notice.
    EXPECT_FALSE(country.get_OfficerList()->empty());
    // Another country's notice is refused and sends no country.
    notice.set_Clan_id(2);
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, notice));
    // Still the single update from before. The connection is not cleared in this test, so the lone
    // warning also proves that joining and the first notice drew none.
    EXPECT_EQ(c.countryUpdates.size(), 1u);
    EXPECT_EQ(c.warnings, std::vector<std::string>{SocialWorld::kNoCountry});
}

TEST(SocialWorldTest, TheCabinetSaysWhichOfficeThePlayerHoldsAndNamesHimThere) {
    struct Case {
        const char* role;
        // The country whose cabinet is loaded. The player always joins country 2, so rows with
        // another number look at a foreign cabinet, where he holds no office.
        int8_t shown;
        const char* line;
        const char* marshal;
    } cases[] = {{"player", 2, "You are the Marshal.", "player"},
                 {"Captain", 2, "You are the Marshal.", "Captain"},
                 {"player", 1, SocialWorld::kNoOfficeHere, ""},
                 {"Captain", 3, SocialWorld::kNoOfficeHere, ""}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.role) + " in " + std::to_string(k.shown));
        // A new world for each row: a second join by the same role in one world would be refused.
        SocialWorld world;
        Connection c;
        msg::ClanRequest join(1);
        join.set_Clan_id(2);
        ASSERT_TRUE(Ask(world, k.role, c, SocialWorld::kClanRequest, join));
        msg::QX8_ClanCabinetRequest load(0);
        load.set_ClanId(k.shown);
        ASSERT_TRUE(Ask(world, k.role, c, SocialWorld::kCabinetRequest, load));
        ASSERT_FALSE(c.cabinets.empty());
        const auto& shown = c.cabinets.back();
        EXPECT_EQ(shown.get_MyCabinetDesc().value_or(""), k.line);
        // Stays empty if the office is vacant, which is what the foreign cabinets are expected to
        // show.
        std::string marshal;
        for (const auto& o : *shown.get_MemberInfoList()) {
            const auto& p = o->get_PlayerInfo();
            if (o->get_CabinetName().value_or("") == "Marshal" && p)
                marshal = p->get_User_name().value_or("");
            // Nobody else's row is the player's.
            if (p && p->get_User_id() == LoginRoad::kUserId) {
                EXPECT_EQ(o->get_CabinetName().value_or(""), "Marshal");
            }
        }
        // The office names whoever holds it: the same country shows "player" or "Captain"
        // depending on the role that joined.
        EXPECT_EQ(marshal, k.marshal);
    }
}

TEST(SocialWorldPushesTest, AnOfficeHolderTakesHisDailyAwardOnce) {
    SocialWorld world;
    Connection c;
    // Kind 0 loads a cabinet and kind 1 takes the daily award. The warnings are cleared each time,
    // so they hold only this request's message.
    auto cabinet = [&](const std::string& role, int8_t kind, int8_t clan) {
        msg::QX8_ClanCabinetRequest r(kind);
        r.set_ClanId(clan);
        c.warnings.clear();
        EXPECT_TRUE(Ask(world, role, c, SocialWorld::kCabinetRequest, r));
    };
    cabinet("player", 1, 0);
    EXPECT_EQ(c.warnings, std::vector<std::string>{SocialWorld::kNoRight}) << "no country";
    msg::ClanRequest join(1);
    join.set_Clan_id(2);
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, join));
    // The marshal's own cabinet offers the award, another country's does not.
    cabinet("player", 0, 1);
    // State 1 means an award waits to be taken. It depends on the cabinet on show and not only on
    // the player: the marshal of country 2 gets 0 when he looks at country 1.
    EXPECT_EQ(c.cabinets.back().get_State(), 0);
    cabinet("player", 0, 2);
    EXPECT_EQ(c.cabinets.back().get_State(), 1);
    cabinet("player", 1, 0);
    EXPECT_EQ(c.cabinets.back().get_RespType(), 1);
    EXPECT_EQ(c.cabinets.back().get_State(), 0);
    // The success message comes as a warning record too. Here a warning does not mean that the
    // request was refused.
    EXPECT_EQ(c.warnings, std::vector<std::string>{"You took 300 gold a day."});
    cabinet("player", 0, 2);
    // Loading again still gives 0, so the taken award is remembered and not just missing from the
    // previous answer.
    EXPECT_EQ(c.cabinets.back().get_State(), 0);
    const size_t answers = c.cabinets.size();
    cabinet("player", 1, 0);
    // The second attempt gets only a message. A new cabinet answer would look to the client like
    // another award taken.
    EXPECT_EQ(c.cabinets.size(), answers);
    EXPECT_EQ(c.warnings, std::vector<std::string>{SocialWorld::kAwardTaken});
}

// Gold claimed from mail, taken from an envelope or an office goes into the army world's purse,
// once, and the client is told the gold it now holds.
TEST(SocialWorldPushesTest, ClaimedGoldIsPaidOnceIntoTheArmyWorldsPurse) {
    // Declared before the social world, which is given a function referring to it. Locals end in
    // reverse order, so the purse is still there as long as that function can be called.
    ArmyWorld army;
    SocialWorld world;
    world.PayGoldThrough(
        [&army](const std::string& role, int64_t gold) { return army.PayGold(role, gold); });
    const std::string captain = LoginRoad::kCaptainRole;
    // The checks for the rider and the player count from this number too, so they rely on each
    // role starting with the same gold.
    const int64_t start = army.GoldOf(captain);
    Connection c, rider;
    auto mail = [&](const std::string& role, Connection& from, int8_t kind, int64_t id) {
        msg::ShortMsgRequest r(kind);
        r.set_MsgID(id);
        r.set_List_type(1);
        r.set_Ok_or_cancel(true);
        EXPECT_TRUE(Ask(world, role, from, SocialWorld::kMailRequest, r));
    };
    // The season's rewards (500 gold): reading pays nothing, claiming pays once.
    mail(captain, c, 4, 1);
    EXPECT_EQ(army.GoldOf(captain), start);
    mail(captain, c, 3, 1);
    EXPECT_EQ(army.GoldOf(captain), start + 500);
    // The amount pushed is the new total, not the 500 that was added.
    EXPECT_EQ(c.gold, start + 500);
    mail(captain, c, 3, 1);
    // Neither a second claim nor settling the whole page pays for mail 1 again.
    mail(captain, c, 1, 0);
    EXPECT_EQ(army.GoldOf(captain), start + 500);
    // "All" of a page pays what it settles, in another player's purse.
    mail("rider", rider, 1, 0);
    // The rider's 500 goes to his own purse, and the captain's stays as it was.
    EXPECT_EQ(army.GoldOf("rider"), start + 500);
    EXPECT_EQ(army.GoldOf(captain), start + 500);

    // An envelope's share (120 gold in three).
    world.OnEntered(captain, c.reply());
    ASSERT_TRUE(Envelope(world, captain, c, 3));
    // One share is 120 / 3 = 40, so the captain has 500 from the mail and 40 from the envelope.
    EXPECT_EQ(army.GoldOf(captain), start + 540);
    ASSERT_TRUE(Envelope(world, captain, c, 3));
    EXPECT_EQ(army.GoldOf(captain), start + 540) << "the receivers shown again pay nothing";

    // The marshal's daily award, "300 gold a day", once.
    msg::ClanRequest join(1);
    join.set_Clan_id(2);
    ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kClanRequest, join));
    // Two attempts, of which only the first pays.
    for (int take = 0; take < 2; ++take) {
        msg::QX8_ClanCabinetRequest r(1);
        ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kCabinetRequest, r));
    }
    EXPECT_EQ(army.GoldOf("player"), start + 300);
    // The connection is used for the captain and then for the player. It keeps the last gold
    // pushed, which by now is the player's total.
    EXPECT_EQ(c.gold, start + 300);
}

// The city's world as the social world hands it the alliance requests it does not take.
class AllianceWorld final : public FeatureWorld {
  public:
    // The kinds that reached this world, in order. The test reads from it what was passed on and
    // what was kept back.
    std::vector<int8_t> kinds;
    std::string Name() const override { return "alliance"; }
    std::vector<int16_t> RequestTypes() const override { return {SocialWorld::kAllyRequest}; }
    // Records the kind and sends nothing back, so any warning in the test below comes from the
    // social world itself. An unreadable request returns false.
    bool OnRequest(const std::string&, const ParsedRequest& request, const Reply&) override {
        auto r = ReadRequest<msg::QX8_DungeonAllyRequest>(request);
        if (r) kinds.push_back(r->get_ReqType());
        return static_cast<bool>(r);
    }
};

TEST(SocialWorldPushesTest, ThePickersInvitationsAreAnsweredAndOtherAllianceRequestsPassOn) {
    AllianceWorld city;
    SocialWorld world(&city);
    Connection c;
    // Returns the warnings this request caused. An invitation is confirmed by a warning record as
    // well, so a single entry may be good news.
    auto ally = [&](SocialWorld& w, int8_t kind, int32_t dungeon, int32_t user) {
        msg::QX8_DungeonAllyRequest r;
        r.set_ReqType(kind);
        r.set_Dungeon_id(dungeon);
        r.set_User_id(user);
        c.warnings.clear();
        EXPECT_TRUE(Ask(w, "player", c, SocialWorld::kAllyRequest, r));
        return c.warnings;
    };
    using W = std::vector<std::string>;
    EXPECT_EQ(ally(world, 6, 7, SocialWorld::kScoutId),
              W{std::string(SocialWorld::kScoutName) + SocialWorld::kInvited});
    // An invitation needs both a friend to go to and a dungeon. Player 4242 fails the first and
    // dungeon 0 the second, with the same answer.
    EXPECT_EQ(ally(world, 6, 7, 4242), W{SocialWorld::kNoRecipient}) << "no friend";
    EXPECT_EQ(ally(world, 6, 0, SocialWorld::kScoutId), W{SocialWorld::kNoRecipient}) << "no map";
    for (int8_t kind : std::vector<int8_t>{0, 5, 9, 14})
        EXPECT_TRUE(ally(world, kind, 7, 0).empty()) << int(kind);
    // Only these four kinds arrived. The invitations of kind 6 were handled before, also the two
    // that were refused.
    EXPECT_EQ(city.kinds, (std::vector<int8_t>{0, 5, 9, 14}));
    // With no world behind it there is nobody to pass the request to, so the player gets a warning
    // and not silence.
    SocialWorld alone;
    EXPECT_EQ(ally(alone, 9, 7, 0), W{SocialWorld::kNotServed});
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

TEST(SocialWorldPushesTest, AFriendSearchFindsThePlayersWhoseNameHoldsTheText) {
    SocialWorld world;
    Connection c;
    struct Case {
        std::string text;
        std::vector<int32_t> found;
    };
    // The text may stand anywhere in a name and case does not matter: "sc" finds Scout, and "R"
    // finds both Rider and Lancer. An empty text would be part of every name, but it finds nobody.
    const std::vector<Case> cases = {
        {"sc", {SocialWorld::kScoutId}},
        {"R", {90003, 90004}},
        {"nobody", {}},
        {"", {}},
    };
    for (const auto& k : cases) {
        msg::FriendsRequest r(11);
        r.set_UserName(k.text);
        ASSERT_TRUE(Ask(world, "player", c, SocialWorld::kFriendsRequest, r));
        const auto& answer = c.friendAnswers.back();
        EXPECT_EQ(answer.get_RespType(), 11);
        std::vector<int32_t> ids;
        // An answer without a list counts as nobody found, the same as an empty list.
        if (answer.get_QueryFriendList())
            for (const auto& f : *answer.get_QueryFriendList()) ids.push_back(f->get_User_id());
        EXPECT_EQ(ids, k.found) << k.text;
    }
}

}  // namespace
}  // namespace qx::devserver

namespace qx::devserver {
namespace {

TEST(SocialWorldPushesTest, TheOfflineBatchWaitsItsDelayAndAGoneWorldSendsNothing) {
    using Clock = std::chrono::steady_clock;
    // The delayed batch may arrive on another thread, so the two variables below are touched only
    // under this mutex. All three are declared before the worlds and so outlast them.
    std::mutex m;
    int batches = 0;
    Clock::time_point arrived;
    Reply count = [&](const Records& records) {
        std::lock_guard g(m);
        for (const auto& [type, body] : records) {
            // Entering also sends greetings and news through the same callback; only the offline
            // batch is counted and timed.
            if (type != SocialWorld::kChatBatch) continue;
            msg::ChatAllResponse batch;
            thrift::Deserialize(batch, body.data(), body.size());
            if (batch.get_ChatType() != SocialWorld::kOfflineBatch) continue;
            ++batches;
            arrived = Clock::now();
        }
    };
    // Reads the counter under the lock, since the waiting loop below polls it while the batch may
    // be arriving.
    auto seen = [&] {
        std::lock_guard g(m);
        return batches;
    };
    // Only lower bounds on the clock: a loaded machine makes the batch later, never earlier.
    {
        constexpr std::chrono::milliseconds kDelay(50);
        SocialWorld world(nullptr, kDelay);
        // Taken before entering, so the measured time can only be longer than the delay itself and
        // the lower bound always holds.
        const auto entered = Clock::now();
        world.OnEntered(LoginRoad::kCaptainRole, count);
        ASSERT_TRUE(qx::testing::WaitUntil([&] { return seen() == 1; }))
            << "the offline batch, once its delay has passed";
        // Guards the read of arrived. Declared after the world, the guard is released before the
        // world ends, so it is not held while the world shuts down.
        std::lock_guard g(m);
        EXPECT_GE(arrived - entered, kDelay) << "not before its delay";
    }
    {
        SocialWorld world(nullptr, std::chrono::hours(1));
        world.OnEntered(LoginRoad::kCaptainRole, count);
        // The 1 is the batch of the first world, as the counter is never reset. An early batch
        // here would make it 2.
        EXPECT_EQ(seen(), 1) << "an hour's delay has not passed";
    }  // the world goes at once, its waiting batch with it
    // Checked after the world is gone: ending it neither sends the waiting batch nor waits out the
    // hour.
    EXPECT_EQ(seen(), 1);
}

}  // namespace
}  // namespace qx::devserver
