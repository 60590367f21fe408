#pragma once
// The recruit feature's general preview panel (the component "EntertainPreviewPanel") as other
// features reach it without including it: a titled list of general cards.
#include <memory>
#include <string>
#include <vector>

namespace com::tolvo::messages {
class QX8_GeneralResponse;
}  // namespace com::tolvo::messages

namespace qx {

class IGeneralPreviewPanel {
  public:
    using General = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;
    virtual ~IGeneralPreviewPanel() = default;
    // The title label's pattern filled with `title`.
    virtual void SetPreviewTitle(const std::string& title) = 0;
    // With `showNotHaveTip`, a general whose state is not 0 carries the not-owned mark.
    virtual void ShowGenerals(const std::vector<General>& generals, bool showNotHaveTip) = 0;
};

}  // namespace qx
