#include "app/QXUserInfo.h"

#include <fstream>
#include <optional>

#include "base/Exception.h"
#include "base/StaticReset.h"
#include "device/CredentialStore.h"
#include "engine/PlayerPrefs.h"
#include "framework/XLogger.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using utility::Prefs;

struct State {
    std::string userName, password, email;
    int32_t maxGuideId = 0, maxPlayerLevel = 0, maxDungeonMapId = 0;
    bool forceHasOldAccount = false;
    int8_t oldAccountThisTime = 0;
    int32_t accountId = 0, gameUserId = 0, gameRoleIcon = 0, gameServerId = -1, gameServerPort = 0;
    std::string gameRoleName, gameServerName, gameServerHost;
    std::optional<std::string> deviceId;
    bool limitMem = false, leftBack = false, windowBack = false;
    State() {
        RegisterStaticReset([this] { *this = State(Fresh{}); });
    }

  private:
    struct Fresh {};
    explicit State(Fresh) {}
};

State& state() {
    static State s;
    return s;
}

bool IsSdkKey(const std::string& key) {
    return key == QXUserInfo::YSDK_OpenId || key == QXUserInfo::YSDK_Token ||
           key == QXUserInfo::YSDK_TokenTime;
}

// A secret that an older installation kept in the plain preferences moves into the protected
// store (unless a newer value is there) and leaves the preferences.
void MovePlainSecret(const std::string& key) {
    const std::string plainKey = Prefs::GetPrefsKey(key);
    if (!engine::PlayerPrefs::HasKey(plainKey)) return;
    const std::string value = engine::PlayerPrefs::GetString(plainKey, "");
    if (!value.empty() && !device::CredentialStore::Has(key))
        device::CredentialStore::Set(key, value);
    engine::PlayerPrefs::DeleteKey(plainKey);
    engine::PlayerPrefs::Save();
    XLogger::Log("A stored secret moved into the credential storage: " + key);
}

std::string Protected(const std::string& key) {
    try {
        MovePlainSecret(key);
    } catch (const std::exception& e) {
        // Leaves the plain value where it is; the next read tries again.
        XLogger::LogError("The credential storage cannot take " + key + ": " + e.what());
    }
    return device::CredentialStore::Get(key).value_or(std::string());
}

void StoreProtected(const std::string& key, const std::string& value) {
    try {
        device::CredentialStore::Set(key, value);
    } catch (const std::exception& e) {
        XLogger::LogError("The credential storage cannot take " + key + ": " + e.what());
    }
}

int32_t ReadMarker(int32_t& cache, const char* key) {
    if (cache == 0) cache = Prefs::GetInt(key, 0);
    return cache;
}

void RaiseMarker(int32_t& cache, const char* key, int32_t value) {
    if (value <= cache) return;
    cache = value;
    Prefs::SetInt(key, value);
}

}  // namespace

std::string QXUserInfo::UserName() {
    auto& s = state();
    if (s.userName.empty()) s.userName = Prefs::GetString(PP_UserName, "");
    return s.userName;
}

void QXUserInfo::SetUserName(const std::string& value) {
    state().userName = value;
    if (!value.empty()) Prefs::SetString(PP_UserName, value);
}

std::string QXUserInfo::Password() {
    auto& s = state();
    if (s.password.empty()) s.password = Protected(PP_Password);
    return s.password;
}

void QXUserInfo::SetPassword(const std::string& value) {
    state().password = value;
    if (!value.empty()) StoreProtected(PP_Password, value);
}

std::string& QXUserInfo::Email() { return state().email; }

int32_t QXUserInfo::MaxGuideId() { return ReadMarker(state().maxGuideId, PP_User_MaxGuidId); }
void QXUserInfo::SetMaxGuideId(int32_t v) { RaiseMarker(state().maxGuideId, PP_User_MaxGuidId, v); }
int32_t QXUserInfo::MaxPlayerLevel() {
    return ReadMarker(state().maxPlayerLevel, PP_User_MaxPlayerLevel);
}
void QXUserInfo::SetMaxPlayerLevel(int32_t v) {
    RaiseMarker(state().maxPlayerLevel, PP_User_MaxPlayerLevel, v);
}
int32_t QXUserInfo::MaxDungeonMapId() {
    return ReadMarker(state().maxDungeonMapId, PP_User_MaxDungeonMapId);
}
void QXUserInfo::SetMaxDungeonMapId(int32_t v) {
    RaiseMarker(state().maxDungeonMapId, PP_User_MaxDungeonMapId, v);
}

bool QXUserInfo::HasOldAccount() {
    if (state().forceHasOldAccount) return true;
    return !UserName().empty() && !Password().empty();
}

void QXUserInfo::SetHasOldAccount(bool value) { state().forceHasOldAccount = value; }

bool QXUserInfo::IsOldAccountThisTime() {
    auto& s = state();
    if (s.oldAccountThisTime == 0)
        s.oldAccountThisTime = UserName().empty() && Password().empty() ? -1 : 1;
    return s.oldAccountThisTime == 1;
}

int8_t& QXUserInfo::mIsOldAccountThisTime() { return state().oldAccountThisTime; }

std::string QXUserInfo::SdkLoginValue(const std::string& key) {
    if (!IsSdkKey(key)) throw ArgumentException("Not an SDK login value: " + key, "key");
    return Protected(key);
}

void QXUserInfo::SetSdkLoginValue(const std::string& key, const std::string& value) {
    if (!IsSdkKey(key)) throw ArgumentException("Not an SDK login value: " + key, "key");
    StoreProtected(key, value);
}

int32_t& QXUserInfo::AccountId() { return state().accountId; }
int32_t& QXUserInfo::GameUserId() { return state().gameUserId; }
std::string& QXUserInfo::GameRoleName() { return state().gameRoleName; }
int32_t& QXUserInfo::GameRoleIcon() { return state().gameRoleIcon; }
int32_t& QXUserInfo::GameServerId() { return state().gameServerId; }
std::string& QXUserInfo::GameServerName() { return state().gameServerName; }
std::string& QXUserInfo::GameServerHost() { return state().gameServerHost; }
int32_t& QXUserInfo::GameServerPort() { return state().gameServerPort; }

void QXUserInfo::Reset() {
    auto& s = state();
    s.gameServerId = -1;
    s.accountId = 0;
    s.gameUserId = 0;
    s.userName.clear();
    s.password.clear();
    try {
        device::CredentialStore::Remove(PP_Password);
    } catch (const std::exception& e) {
        XLogger::LogError(std::string("The credential storage cannot drop the password: ") +
                          e.what());
    }
}

// ---- device

std::string QXDeviceInfo::DeviceUniqueIdentifier64() {
    auto& s = state();
    if (!s.deviceId) {
        std::ifstream in("/etc/machine-id");
        std::string id;
        std::getline(in, id);
        s.deviceId = id;
    }
    return s.deviceId->size() > 64 ? s.deviceId->substr(0, 64) : *s.deviceId;
}

void QXDeviceInfo::SetDeviceUniqueIdentifier(std::string id) { state().deviceId = std::move(id); }
bool QXDeviceInfo::IsLimitMemory() { return state().limitMem; }
bool& QXDeviceInfo::mIsLimitMem() { return state().limitMem; }
bool QXDeviceInfo::IsSupportLeftBackButton() { return state().leftBack; }
void QXDeviceInfo::SetIsSupportLeftBackButton(bool value) { state().leftBack = value; }
bool QXDeviceInfo::IsSupportWindowBackButton() { return state().windowBack; }
void QXDeviceInfo::SetIsSupportWindowBackButton(bool value) { state().windowBack = value; }

}  // namespace qx
