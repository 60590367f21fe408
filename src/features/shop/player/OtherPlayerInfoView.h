#pragma once
// Another player's profile: the card from the player-detail query and the viewer's actions on
// that player (private chat, friend, mail, compare, report).
#include <cstdint>
#include <memory>

#include "protocol/QueryPlayerDetailResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class IEmailWritePanel;
}

namespace qx::features::shop {

class OtherPlayerInfoView : public QXSceneViewer<com::tolvo::messages::QueryPlayerDetailResponse> {
  public:
    static constexpr int32_t SceneId = 97125;
    enum Element : int32_t {
        kName = 1,
        kPortrait = 2,
        kLevel = 3,
        kFighting = 4,
        kOfficial = 5,
        kBadge = 6,
        kServer = 7,
        kClan = 8,
        kClanRank = 9,
        kNobility = 10,
        kPrivilege = 11,
        kLifetimePrivilege = 12,
        kAddFriend = 100,
        kFriend = 101,
        kPrivateChat = 102,
    };
    static constexpr int32_t kDetailsScene = 64010, kChatScene = 60055, kCompareScene = 69082;
    static constexpr int32_t kAddFriendText = 6076;
    static constexpr int8_t kProfile = 1, kDetails = 0, kSix = 6;
    // The chat screen's friend channel: the private chat panel lives there.
    static constexpr int8_t kPrivateChannel = 6;
    static constexpr int8_t kAddRequest = 1, kChatRequest = 16;
    static constexpr float kChatDelay = 0.25f, kMailZ = -500;

    engine::Ref<engine::Component> emailWritePanel;

    void OnFunction(int32_t code);
    // The shown player's user id, 0 before the record has arrived.
    int32_t UserId() const;

  protected:
    void HandleGotoExtraEvent(int32_t extraId) override;
    // The details screen's answers (the same record type) are not the profile's: not kept.
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;
    void _OnInit() override;

  private:
    void Query(int8_t reqType, int8_t generalType = 0);
    // The details screen, then the details query (1: the heirs).
    void OpenDetails(int8_t generalType);
    void PrivateChat();
    void WriteMail();
    void Compare();
    IEmailWritePanel* mailPanel_ = nullptr;
    bool loadingMail_ = false;
};

void RegisterOtherPlayerInfo();

}  // namespace qx::features::shop
