#pragma once
// The account and the current game server, with the few values the device remembers. The
// password and the platform SDK's login values live in the protected credential storage, never
// in the plain preferences, and never reach a log.
#include <cstdint>
#include <string>

namespace qx {

class QXUserInfo {
  public:
    static constexpr const char* PP_UserName = "PP_UserName";
    static constexpr const char* PP_Password = "PP_Password";
    static constexpr const char* PP_User_MaxGuidId = "PP_User_MaxGuidId";
    static constexpr const char* PP_User_MaxPlayerLevel = "PP_User_MaxPlayerLevel";
    static constexpr const char* PP_User_MaxDungeonMapId = "PP_User_MaxDungeonMapId";
    // The SDK's login values, kept under these names in the credential storage.
    static constexpr const char* YSDK_OpenId = "YSDK_OpenId";
    static constexpr const char* YSDK_Token = "YSDK_Token";
    static constexpr const char* YSDK_TokenTime = "YSDK_TokenTime";

    static std::string UserName();
    // Caches the name; a name that is not empty is also written to "PP_UserName".
    static void SetUserName(const std::string& value);
    // The cached password, else the protected entry; a password an older installation left in
    // the plain preferences moves into the protected entry on that first read.
    static std::string Password();
    // Caches the password; one that is not empty is stored at once.
    static void SetPassword(const std::string& value);
    static std::string& Email();

    // Progress markers: read from the preferences while the cache is 0; a setter only raises,
    // comparing with the cache alone.
    static int32_t MaxGuideId();
    static void SetMaxGuideId(int32_t value);
    static int32_t MaxPlayerLevel();
    static void SetMaxPlayerLevel(int32_t value);
    static int32_t MaxDungeonMapId();
    static void SetMaxDungeonMapId(int32_t value);

    // Set, or a stored name and password both present.
    static bool HasOldAccount();
    static void SetHasOldAccount(bool value);
    // Decided once per process, at the first query: an account was there at start.
    static bool IsOldAccountThisTime();
    static int8_t& mIsOldAccountThisTime();

    // The SDK's login values (the three names above only); "" when absent.
    static std::string SdkLoginValue(const std::string& key);
    static void SetSdkLoginValue(const std::string& key, const std::string& value);

    static int32_t& AccountId();
    static int32_t& GameUserId();
    static std::string& GameRoleName();
    static int32_t& GameRoleIcon();
    static int32_t& GameServerId();
    static std::string& GameServerName();
    static std::string& GameServerHost();
    static int32_t& GameServerPort();

    // The account forgotten: server -1, ids 0, name and password caches emptied and the protected
    // password removed. The stored name stays (its callers delete every preference next).
    static void Reset();
};

// Device facts.
class QXDeviceInfo {
  public:
    // The platform's unique device identifier, cut to 64 characters.
    static std::string DeviceUniqueIdentifier64();
    // What the platform reports as the identifier (the machine id here unless set).
    static void SetDeviceUniqueIdentifier(std::string id);
    static bool IsLimitMemory();
    static bool& mIsLimitMem();
    static int64_t GetAvaiableMaxMemory() { return 0; }
    static bool IsSupportLeftBackButton();
    static void SetIsSupportLeftBackButton(bool value);
    static bool IsSupportWindowBackButton();
    static void SetIsSupportWindowBackButton(bool value);
};

}  // namespace qx
