#pragma once
// The social platforms the player's account is or can be linked to, as the server reports them.
// Every record received is announced on the game event bus.
#include <cstdint>
#include <map>
#include <memory>

#include "framework/QXSingleton.h"
#include "protocol/OpenPlatform.h"
#include "protocol/QX8_OpenPlatformResponse.h"

namespace qx {

enum class SocialPlatform : int32_t {
    Facebook = 10,
    Twitter = 11,
    LinkedIn = 16,
    Flickr = 34,
    Line = 42,
    Telegram = 47,
    Snapchat = 66,
    Tiktok = 70,
};

class SocialPlatformMgr : public QXSingleton<SocialPlatformMgr> {
  public:
    using OpenPlatformPtr = std::shared_ptr<com::tolvo::messages::OpenPlatform>;
    using Map = std::map<SocialPlatform, OpenPlatformPtr>;

    static constexpr int8_t ReqType_List = 0;
    static constexpr int8_t ReqType_Link = 1;

    const Map& Dict() const { return dict_; }
    OpenPlatformPtr Get(int32_t platformId) const;
    OpenPlatformPtr Get(SocialPlatform platform) const;
    // The list first, then the single record.
    void Update(const com::tolvo::messages::QX8_OpenPlatformResponse& response);
    void Update(const OpenPlatformPtr& record);
    // Asks the server for the platforms.
    void Init();
    // Links the account to a platform.
    void Link(int32_t platformId);

  private:
    Map dict_;
};

}  // namespace qx
