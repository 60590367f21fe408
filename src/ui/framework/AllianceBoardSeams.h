#pragma once
// What the chat screen needs from the city's alliance message board (template 6801004), found
// on the object it loads: marking the opening as a click and showing one map's board.
#include <cstdint>

#include "ui/framework/SceneMgr.h"

namespace qx {

class IAllianceMessageBoard {
  public:
    static constexpr int32_t TemplateId = 6801004;
    virtual ~IAllianceMessageBoard() = default;
    virtual void ClickRequest() = 0;
    // Refreshes the board of the map (a region of the alliance's cities).
    virtual void ComponentLoadFinish(int32_t mapId) = 0;
};

// The mail's contacts screen (6801903, the social feature's) as a free place of the board opens it
// to invite a contact into the alliance of a region.
class IAllianceInviteContacts {
  public:
    static constexpr int32_t ScreenId = 6801903;
    virtual ~IAllianceInviteContacts() = default;
    // The region whose alliance the picked contact is invited into.
    virtual void SetSendValue(int32_t region) = 0;

    // Opens the screen set to invite into the alliance of `region`.
    static void OpenFor(int32_t region) {
        SceneMgr::Instance().LoadAsync(
            ScreenId,
            [region](SceneMgr::Viewer viewer) {
                if (auto* contacts =
                        viewer ? dynamic_cast<IAllianceInviteContacts*>(viewer.Get()) : nullptr)
                    contacts->SetSendValue(region);
            },
            false, false);
    }
};

}  // namespace qx
