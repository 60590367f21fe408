#pragma once
// The mini chat's side as a feature's screens meet it: the anchors lent, and how many were taken
// back. Registered for one test and dropped again.
#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "shell/mainui/MainUIChat.h"

namespace qx::shell::test {

class LentChat final : public mainui::IMainUIChat {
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
    ChatStandIn() { QXServices::Instance().Regist<mainui::IMainUIChat>(chat); }
    ~ChatStandIn() { QXServices::Instance().Regist<mainui::IMainUIChat>(nullptr); }
    ChatStandIn(const ChatStandIn&) = delete;
    ChatStandIn& operator=(const ChatStandIn&) = delete;
};

}  // namespace qx::shell::test
