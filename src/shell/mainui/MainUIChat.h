#pragma once
// What the main-city HUD asks of the chat: the static channel list once the HUD exists, and the
// mini chat it hosts. The chat screens register this service; until they do, the HUD reaches it
// through app::Seam, which logs once and carries on without a chat.
#include "engine/Transform.h"
#include "framework/QXServices.h"

namespace qx::shell::mainui {

class IMainUIChat : public IService {
  public:
    // The chat's channel list (NewChatViewer::InitChannelData).
    virtual void InitChannelData() = 0;
    // The mini chat under root, with chatBox as its box (MiniChatHelper::Create).
    virtual void CreateMiniChat(engine::Ref<engine::Transform> root,
                                engine::Ref<engine::Transform> chatBox) = 0;
    // The HUD goes away (MiniChatHelper::Clear).
    virtual void ClearMiniChat() = 0;
    // A full-screen view lends the mini chat an anchor of its own while it shows, and takes it
    // back (MiniChatHelper::PushParentNode, PopParentNode).
    virtual void PushMiniChatParent(engine::Ref<engine::Transform> parent) = 0;
    virtual void PopMiniChatParent() = 0;
};

}  // namespace qx::shell::mainui
