#pragma once
// The switch between the two account paths of the login screens: the publisher's external-account
// login through the SDK, and the game's own account ("Self"). The chosen path survives restarts
// as run-time switch 10002.
#include <cstdint>
#include <functional>
#include <string>

namespace qx {

class QXFirebaseSupport {
  public:
    enum class ELoginMethod : int32_t { Null = 0, Firebase = 1, Self = 2 };

    static constexpr int32_t SettingKey = 10002;
    // The login component the login screen loads when the path needs it.
    static constexpr int32_t LoginComponentId = 142;

    // Set by the response parser once the player is in the game server on the external path.
    static bool& IsInGame();

    // Off in a store-review build; else the publisher information's isSelfFirebase.
    static bool IsEnableFirebaseLogin();
    static ELoginMethod Method();
    static void SetMethod(ELoginMethod method);

    // Guest start: the SDK's login, or on the own account a guest login request.
    static void FastLogin();
    static void TryLogin(const std::function<void(int32_t)>& loadComp,
                         const std::function<void()>& selfLoginMethod);
    // Only on the own account: the account the server named.
    static void SetUserNamePassword(const std::string& userName, const std::string& password);
    static int32_t GetLoginReqType();
    static void Logout();
    // The SDK reported the external account gone.
    static void OnLogoutCallback();
};

}  // namespace qx
