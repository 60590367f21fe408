/*
 * Gathers the social feature's registrations into one function per area, and RegisterAll runs the
 * areas in turn: chat, mail, private chat, country. The area functions hold no logic of their own
 * and only call the register functions of their stores and screens, so a new screen is hooked up
 * by adding its call to its area. An exception from one call leaves everything after it
 * unregistered.
 */
#include "features/social/SocialAreas.h"
#include "features/social/chat/ChatMgr.h"
#include "features/social/chat/FriendManager.h"
#include "features/social/chat/MiniChatView.h"
#include "features/social/chat/NewChatViewer.h"
#include "features/social/chat/RedenvelopePanel.h"
#include "features/social/country/ClanPlayerListView.h"
#include "features/social/country/CountryCabinet.h"
#include "features/social/country/CountryContribute.h"
#include "features/social/country/CountryElection.h"
#include "features/social/country/CountryPage.h"
#include "features/social/country/CountryViews.h"
#include "features/social/mail/EmailView.h"
#include "features/social/mail/EmailWrite.h"
#include "features/social/privatechat/ChatHandleManager.h"
#include "features/social/privatechat/SecretChatPanel.h"

namespace qx::features::social {

namespace chat {
// The two stores go in ahead of the chat screen and the mini chat box, so keep them first when
// adding calls.
void Register() {
    RegisterChatMgr();
    RegisterFriendManager();
    RegisterChatScreen();
    RegisterMiniChat();
    RegisterRedenvelopes();
}
}  // namespace chat

namespace mail {
void Register() {
    RegisterMailWriting();
    RegisterMailBox();
}
}  // namespace mail

namespace privatechat {
void Register() {
    RegisterChatHandleManager();
    RegisterPrivateChat();
}
}  // namespace privatechat

namespace country {
void Register() {
    RegisterCountryViews();
    RegisterClanPlayerList();
    RegisterCountryPage();
    RegisterCountryContribute();
    RegisterCountryCabinet();
    RegisterCountryElection();
}
}  // namespace country

void RegisterAll() {
    chat::Register();
    mail::Register();
    privatechat::Register();
    country::Register();
}

}  // namespace qx::features::social
