#include "testing/devserver/SocialWorld.h"

#include <chrono>

#include "base/Utf16.h"
#include "protocol/ChatAllResponse.h"
#include "protocol/ChatRequest.h"
#include "protocol/ChatResponse.h"
#include "testing/devserver/LoginRoad.h"

namespace qx::devserver {

namespace msg = com::tolvo::messages;

namespace {
constexpr int8_t kReadOnly = 5;
constexpr int8_t kPrivate = 6;
constexpr size_t kMaxUnits = 50;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void SocialWorld::OnEntered(const std::string& role, const Reply& reply) {
    std::vector<std::shared_ptr<msg::ChatResponse>> greetings;
    {
        std::lock_guard g(lock_);
        connections_.emplace_back(role, reply);
    }
    // Only the captain, whom the walks use, is greeted: the default account's road stays quiet.
    if (role != LoginRoad::kCaptainRole) return;
    msg::ChatAllResponse seed(0);
    ReadWorldFile("social_chat.json", seed);
    if (!seed.get_ChatResponseList()) return;
    for (const auto& line : *seed.get_ChatResponseList())
        if (line)
            Say(line->get_User_id(), line->get_User_name().value_or(kScoutName),
                line->get_ChatType(), line->get_Content().value_or(""));
}

void SocialWorld::Say(int32_t userId, const std::string& name, int8_t channel,
                      const std::string& text) {
    auto line = std::make_shared<msg::ChatResponse>();
    line->set_ChatType(channel);
    line->set_Content(text);
    line->set_User_id(userId);
    line->set_User_name(name);
    line->set_Icon(1);
    line->set_ChatTime(NowMs());
    line->set_Msg_type(0);
    {
        std::lock_guard g(lock_);
        line->set_Id(nextId_++);
    }
    Push(line);
}

void SocialWorld::Push(const std::shared_ptr<msg::ChatResponse>& line) {
    msg::ChatAllResponse batch(0);
    batch.set_ChatResponseList(
        std::make_shared<std::vector<std::shared_ptr<msg::ChatResponse>>>(1, line));
    const auto bytes = RecordBytes(batch);
    std::vector<Reply> to;
    {
        std::lock_guard g(lock_);
        heard_.push_back(line);
        for (const auto& [role, reply] : connections_) to.push_back(reply);
    }
    for (const auto& reply : to) reply({{kChatBatch, bytes}});
}

bool SocialWorld::OnRequest(const std::string& role, const ParsedRequest& request,
                            const Reply& reply) {
    auto asked = ReadRequest<msg::ChatRequest>(request);
    if (!asked) return false;
    const std::string text = asked->get_Content().value_or("");
    const int8_t channel = asked->get_ChatType();
    if (channel == kPrivate) {
        reply({WarningRecord(kNotServed)});
        return true;
    }
    if (text.empty() || utf16::Length(text) > kMaxUnits || channel == kReadOnly) {
        reply({WarningRecord(kRefused)});
        return true;
    }
    Say(LoginRoad::kUserId, role, channel, text);
    return true;
}

std::vector<std::shared_ptr<msg::ChatResponse>> SocialWorld::Heard() const {
    std::lock_guard g(lock_);
    return heard_;
}

int SocialWorld::Connections() const {
    std::lock_guard g(lock_);
    return static_cast<int>(connections_.size());
}

}  // namespace qx::devserver
