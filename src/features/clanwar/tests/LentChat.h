#pragma once
// The mini chat's side as the clan war's screens meet it: the anchors lent, and how many were
// taken back. Registered for one test and dropped again.
#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "shell/mainui/MainUIChat.h"

namespace qx::features::clanwar::test {

class LentChat final : public shell::mainui::IMainUIChat {
  public:
    std::vector<engine::Transform*> lent;
    int takenBack = 0;
    void InitChannelData() override {}
    void CreateMiniChat(engine::Ref<engine::Transform>, engine::Ref<engine::Transform>) override {}
    void ClearMiniChat() override {}
    void PushMiniChatParent(engine::Ref<engine::Transform> parent) override {
        lent.push_back(parent.Get());
    }
    void PopMiniChatParent() override { ++takenBack; }
};

// Serves a LentChat while it lives.
struct ChatStandIn {
    std::shared_ptr<LentChat> chat = std::make_shared<LentChat>();
    ChatStandIn() { QXServices::Instance().Regist<shell::mainui::IMainUIChat>(chat); }
    ~ChatStandIn() { QXServices::Instance().Regist<shell::mainui::IMainUIChat>(nullptr); }
    ChatStandIn(const ChatStandIn&) = delete;
    ChatStandIn& operator=(const ChatStandIn&) = delete;
};

}  // namespace qx::features::clanwar::test
