#pragma once
// Values kept for the current login that one part of the client leaves for another; cleared on
// the way back to login. Main thread only.
#include <memory>
#include <string>

namespace com::tolvo::messages {
class SystemAnnouncesResponse;
class QX8_ResourceResponse;
class QX8_SignOutResponse;
}  // namespace com::tolvo::messages

namespace qx {

struct GameCache {
    static inline std::shared_ptr<com::tolvo::messages::SystemAnnouncesResponse> AnnResp;
    static inline std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> findTarget;
    static inline bool NoShowRecruitGeneralTip = false;
    static inline bool CloseDuplicateMainViewOpen = false;
    static inline bool BarbarianFocus = false;
    static inline bool IsNotAttackBarbarian = false;
    static inline bool TheCabinetRequest = false;
    static inline std::shared_ptr<com::tolvo::messages::QX8_SignOutResponse> SignOutResponse;
    static constexpr float LOCK_UICAMERA_TIME = 0.7f;
    static inline bool IsOnclickImproveOrAwark = false;
    static inline bool IsOnclickAdvanced = false;
    // Kept across Clear until the next welfare text arrives.
    static inline std::string TodayWelfare;

    static void Clear();
};

}  // namespace qx
