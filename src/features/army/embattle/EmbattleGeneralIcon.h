#pragma once
// The small general card of the formation screens: on a list of the pre-fight panel and as the
// card of a general standing on a grid site. Shows the general's name, level and fighting power,
// a tag sprite (an ineligible general) and a selection frame; a click is reported to its host.
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"

namespace qx::features::army {

using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

class EmbattleGeneralIcon : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kPower = 2, kLevel = 3, kTag = 80, kSelected = 81;
    // The display modes; the grid's cards and the panel's list both show the formation look.
    static constexpr int32_t EmbattleMode = 2;

    // A site the next placement of this general must use; -1 for none.
    int32_t SiteIndex = -1;
    std::function<void(EmbattleGeneralIcon&)> onClick;

    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t Mode() const { return mode_; }
    void SetGeneral(GeneralPtr general, bool listen);
    const GeneralPtr& General() const { return general_; }
    int32_t GeneralId() const { return general_ ? general_->get_General_id() : 0; }
    int32_t SoldierType() const { return general_ ? general_->get_Soldiers_type() : 0; }
    // The model the general's unit shows with.
    int32_t IconId() const { return GeneralId(); }

    bool IsSelect() const { return selected_; }
    void SetSelect(bool selected);
    // 0 hides the tag.
    void SetTag(int32_t spriteId);
    int32_t Tag() const { return tag_; }
    // Names the card's widget, so the dump and a touch can tell cards apart.
    void SetWidgetName(const std::string& name);

    // The card's click trigger.
    void OnFunction();

  private:
    GeneralPtr general_;
    int32_t mode_ = 0;
    int32_t tag_ = 0;
    bool selected_ = false;
};

void RegisterGeneralIcon();

}  // namespace qx::features::army
