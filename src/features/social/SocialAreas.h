#pragma once
// The social feature's areas, each registering what is not registered yet.
namespace qx::features::social {

// Everything below, in order.
void RegisterAll();

namespace chat {
// The channel store (dispatch::IChatMgr), the friends store (dispatch::IFriendManager), the
// chat screen 60055 with its rows and red envelope panel (screens 60012-60015), and the main
// city's mini chat box (shell::mainui::IMainUIChat).
void Register();
}  // namespace chat

namespace privatechat {
// The private-chat history store (IChatHandleManager, started by the business-centre loader).
void Register();
}  // namespace privatechat

}  // namespace qx::features::social
