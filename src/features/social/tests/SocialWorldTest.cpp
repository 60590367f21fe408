// The dev server's social world: what each entered connection hears, the captain's greeting by
// the scripted player, and the lines it refuses.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/ChatResponse.h"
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
                } else if (type == 27) {
                    msg::WarningResponse w;
                    thrift::Deserialize(w, body.data(), body.size());
                    warnings.push_back(w.get_WarningContent().value_or(""));
                }
            }
        };
    }
};

bool Send(SocialWorld& world, const std::string& role, Connection& from, int8_t channel,
          const std::string& text) {
    ParsedRequest parsed;
    parsed.type = SocialWorld::kChatRequest;
    parsed.body = thrift::Serialize(msg::ChatRequest(channel, "", text));
    return world.OnRequest(role, parsed, from.reply());
}

TEST(SocialWorldTest, EveryEnteredConnectionHearsEachLineAndTheCaptainIsGreeted) {
    SocialWorld world;
    Connection captain, player;
    world.OnEntered(LoginRoad::kCaptainRole, captain.reply());
    world.OnEntered("player", player.reply());
    ASSERT_EQ(captain.lines.size(), 1u);
    EXPECT_EQ(captain.lines[0].rfind(std::string(SocialWorld::kScoutName) + ": ", 0), 0u);
    EXPECT_TRUE(player.lines.empty());

    ASSERT_TRUE(Send(world, LoginRoad::kCaptainRole, captain, 1, "hello"));
    const std::string said = std::string(LoginRoad::kCaptainRole) + ": hello";
    EXPECT_EQ(captain.lines.back(), said);
    EXPECT_EQ(player.lines, std::vector<std::string>{said});
    world.Say(SocialWorld::kScoutId, SocialWorld::kScoutName, 4, "clan news");
    EXPECT_EQ(player.lines.back(), "Scout: clan news");
    EXPECT_EQ(world.Heard().size(), 3u);
    // Each line has an identity of its own.
    EXPECT_NE(world.Heard()[1]->get_Id(), world.Heard()[2]->get_Id());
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

}  // namespace
}  // namespace qx::devserver
