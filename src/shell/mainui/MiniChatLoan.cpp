/*
 * Pushes a screen's anchor as the mini chat's parent and pops it again, with lent_ keeping pushes
 * and pops in pairs.
 */
#include "shell/mainui/MiniChatLoan.h"

#include "app/AppSeams.h"
#include "framework/IQXRefData.h"
#include "shell/mainui/MainUIChat.h"

namespace qx::shell::mainui {

void MiniChatLoan::Lend(IQXRefData& table, int32_t anchor) {
    if (lent_) return;
    auto parent = table.GetEngineElementTransform(anchor);
    if (!parent) return;
    auto chat = app::Seam<IMainUIChat>("The mini chat");
    if (!chat) return;
    chat->PushMiniChatParent(parent);
    // Set after the push, so a Lend that found no anchor or no chat can be tried again later.
    lent_ = true;
}

void MiniChatLoan::TakeBack() {
    if (!lent_) return;
    lent_ = false;
    if (auto chat = app::Seam<IMainUIChat>("The mini chat")) chat->PopMiniChatParent();
}

}  // namespace qx::shell::mainui
