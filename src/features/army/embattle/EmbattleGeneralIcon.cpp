/*
 * Fills a slot with a pooled general card that arrives through a callback, so the slot keeps the
 * general and mode itself and applies them when the card is there. SetGeneral stores the general
 * and requests the card once; bindCard then draws whatever general is current, either through the
 * host's onBindCard or in the default look. Tag and selection are drawn on the slot's own table
 * and do not wait for the card.
 */
#include "features/army/embattle/EmbattleGeneralIcon.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "framework/QXRefDataBaseExtension.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/Widget.h"

namespace qx::features::army {

namespace {
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
}  // namespace

void EmbattleGeneralIcon::SetMode(int32_t mode) {
    mode_ = mode;
    if (card_) card_->SetMode(mode);
}

void EmbattleGeneralIcon::SetGeneral(GeneralPtr general, bool listen) {
    (void)listen;  // the formation screens redraw from their own lists
    general_ = std::move(general);
    if (card_) {
        bindCard();
        return;
    }
    // With no general or no table nothing is requested and the flag stays false, so a later
    // SetGeneral can still ask. While a request is pending, further calls only replace general_,
    // and the callback binds the latest one.
    if (!general_ || cardRequested_ || !RefData()) return;
    cardRequested_ = true;
    // The slot owns the unit: it goes back to the pool with the slot, and one that arrives
    // after the slot is gone goes straight back.
    Base::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kCardMount, cardTemplateId, QXLResType::TemplateUIComponent, 0,
        Callback<void(engine::Ref<QXGeneralCard>, int32_t)>(
            [self = engine::Ref<EmbattleGeneralIcon>(this)](engine::Ref<QXGeneralCard> card,
                                                            int32_t) {
                if (!self || !card) return;
                self->card_ = card;
                self->bindCard();
            }));
}

void EmbattleGeneralIcon::bindCard() {
    if (!card_) return;
    // An empty slot hides its card but keeps it, so the next general is shown without another pool
    // request.
    card_->gameObject().SetActive(static_cast<bool>(general_));
    if (!general_) return;
    // A host that sets onBindCard takes over the whole binding: neither the mode nor the general
    // is set on the card here.
    if (onBindCard) {
        onBindCard(card_, general_);
        return;
    }
    // Mode 0 means none was chosen and falls back to EmbattleMode.
    card_->SetMode(mode_ != 0 ? mode_ : EmbattleMode);
    card_->SetGeneral(general_, false);
}

void EmbattleGeneralIcon::SetSelect(bool selected) {
    selected_ = selected;
    if (auto table = RefData()) Ext::SetVisiable(*table, kSelected, selected);
}

void EmbattleGeneralIcon::SetTag(int32_t spriteId) {
    tag_ = spriteId;
    auto table = RefData();
    if (!table) return;
    Ext::SetVisiable(*table, kTag, spriteId != 0);
    if (spriteId != 0) Ext::SetSpriteName(*table, kTag, spriteId);
}

void EmbattleGeneralIcon::SetWidgetName(const std::string& name) {
    if (auto widget = gameObject().GetComponent<widgets::Widget>()) widget->set_elementId(name);
}

void EmbattleGeneralIcon::OnFunction() {
    if (onClick) onClick(*this);
}

void RegisterGeneralIcon() {
    engine::ComponentTypes::RegisterOnce<EmbattleGeneralIcon>("EmbattleGeneralIcon");
    QXTriggerDelegate::Register<EmbattleGeneralIcon>("OnFunction",
                                                     &EmbattleGeneralIcon::OnFunction);
}

}  // namespace qx::features::army
