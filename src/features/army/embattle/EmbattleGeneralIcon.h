#pragma once
// One general on the formation screens, on a list of the pre-fight panel or standing on a grid
// site: the roster's general card (QXGeneralCard, pooled template 100020000) drawn in the
// formation look under the slot's mount, with the panel's own marks over it: a tag sprite (an
// ineligible general) and a selection frame. A click on the slot is reported to its host.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/GeneralTipSeams.h"

namespace qx::features::army {

using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

class EmbattleGeneralIcon : public QXRefBehaviour {
  public:
    static constexpr int32_t kCardMount = 1, kTag = 80, kSelected = 81;
    static constexpr int32_t CardTemplateId = 100020000;
    static constexpr int32_t EmbattleMode = QXGeneralCard::EmbattleMode;

    // A site the next placement of this general must use; -1 for none.
    int32_t SiteIndex = -1;
    std::function<void(EmbattleGeneralIcon&)> onClick;
    // The pooled card's template.
    int32_t cardTemplateId = CardTemplateId;
    // Binds the general to the card in place of the formation look, when set.
    std::function<void(const engine::Ref<QXGeneralCard>&, const GeneralPtr&)> onBindCard;

    void SetMode(int32_t mode);
    int32_t Mode() const { return mode_; }
    // Binds the general; the card is taken from the pool on the first general and rebound after.
    void SetGeneral(GeneralPtr general, bool listen);
    const GeneralPtr& General() const { return general_; }
    int32_t GeneralId() const { return general_ ? general_->get_General_id() : 0; }
    int32_t SoldierType() const { return general_ ? general_->get_Soldiers_type() : 0; }
    // The model the general's unit shows with.
    int32_t IconId() const { return GeneralId(); }
    // The roster's card once it arrived.
    const engine::Ref<QXGeneralCard>& Card() const { return card_; }

    bool IsSelect() const { return selected_; }
    void SetSelect(bool selected);
    // 0 hides the tag.
    void SetTag(int32_t spriteId);
    int32_t Tag() const { return tag_; }
    // Names the slot's widget, so the dump and a touch can tell slots apart.
    void SetWidgetName(const std::string& name);

    // The slot's click trigger.
    void OnFunction();

  private:
    void bindCard();

    GeneralPtr general_;
    engine::Ref<QXGeneralCard> card_;
    bool cardRequested_ = false;
    int32_t mode_ = 0;
    int32_t tag_ = 0;
    bool selected_ = false;
};

void RegisterGeneralIcon();

}  // namespace qx::features::army
