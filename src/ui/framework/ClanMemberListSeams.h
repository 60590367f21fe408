#pragma once
// The social feature's clan member list (68085) as other features drive it without including
// it: they hand it the members to show and learn which one was picked.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace com::tolvo::messages {
class CabinetMemberInfo;
}  // namespace com::tolvo::messages

namespace qx {

class IClanMemberList {
  public:
    static constexpr int32_t ScreenId = 68085;
    using Member = std::shared_ptr<com::tolvo::messages::CabinetMemberInfo>;
    virtual ~IClanMemberList() = default;
    // Replaces the members shown (sorted as the player chose last).
    virtual void ShowMembers(std::shared_ptr<std::vector<Member>> members) = 0;
    // Called with the picked member's user id before the list closes; replaces any earlier one.
    virtual void SetOnPick(std::function<void(int32_t userId)> onPick) = 0;
};

}  // namespace qx
