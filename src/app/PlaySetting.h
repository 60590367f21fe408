#pragma once
// The play and test switches, read once from the preferences at the first access; four are fixed
// to the release values and four can be overridden by the constant dictionary's map 320. Every
// switch can be written, which stores it at once.
#include <cstdint>
#include <string>

namespace qx {

class PlaySetting {
  public:
    static constexpr int32_t OverrideMapId = 320;

    static bool IsPublisherTestMode();
    static void SetIsPublisherTestMode(bool value);
    static int32_t TestPublisherId();
    static void SetTestPublisherId(int32_t value);
    static std::string TestPublisherPackageName();
    static void SetTestPublisherPackageName(const std::string& value);
    static int32_t TestPublisherURLId();
    static void SetTestPublisherURLId(int32_t value);
    static bool IsRuntimeMode();
    static void SetIsRuntimeMode(bool value);
    static bool IsGameMode();
    static void SetIsGameMode(bool value);
    static bool IsCreateSoliderInFight();
    static void SetIsCreateSoliderInFight(bool value);
    static bool IsSkipFight();
    static void SetIsSkipFight(bool value);
    static bool IsOpenGuide();
    static void SetIsOpenGuide(bool value);
    // Read again from "PP_SafeArea" on every access.
    static bool IsOpenSafeArea();
    static void SetIsOpenSafeArea(bool value);
    static bool IsOpenMonkey();
    static void SetIsOpenMonkey(bool value);
    static bool IsAuto();
    static void SetIsAuto(bool value);
    static bool IsProfiler();
    static void SetIsProfiler(bool value);
    static bool IsMutilReq();
    static void SetIsMutilReq(bool value);
    static bool IsPauseSendReq();
    static void SetIsPauseSendReq(bool value);
    static bool IsPauseReceiveResponse();
    static void SetIsPauseReceiveResponse(bool value);

    static bool Loaded();
};

}  // namespace qx
