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

namespace mail {
// The mail-writing screen 6801902 (IEmailWriteView) and the contacts screen 6801903.
void Register();
}  // namespace mail

namespace privatechat {
// The private-chat history store (IChatHandleManager, started by the business-centre loader),
// the private chat panel (element 502 of the chat screen) and the friend-verification screen
// 6005502.
void Register();
}  // namespace privatechat

namespace country {
// The clan war's country notice 68087, the country choice 60801, the immigration screen 60807
// and the member list 68085.
void Register();
}  // namespace country

}  // namespace qx::features::social
