#pragma once
// What the guide screens ask of the tutorial beside IAppGuide: the button registered for a
// function and the successor check of a finishing step. The guide manager registers it in
// QXServices; while it is missing the screens find no button and skip the check.
#include <cstdint>
#include <string>

#include "app/AppGuide.h"
#include "framework/QXServices.h"

namespace qx {

class IGuide;

class IGuideScreenHost : public IService {
  public:
    // The widget registered under the function id; null when none is.
    virtual IGuide* GetGuide(int32_t functionId) = 0;
    // Decides whether another step follows the finishing one, before the screen under the guide
    // screen comes back to the top.
    virtual void CheckNextGuide(const GuideItem& item, bool callUpdate) = 0;
};

namespace guidetext {
// The placeholder of tutorial texts that stands for the player's role name.
inline constexpr const char* RoleNamePlaceholder = "%&^";
// The text with every placeholder replaced by the role name, which shows literally (label markup
// in it is escaped).
std::string Encode(const std::string& message);
}  // namespace guidetext

}  // namespace qx
