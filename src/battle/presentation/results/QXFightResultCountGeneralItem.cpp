/*
 * Fills one statistics row: _OnInit fetches the general's icon, and SetState later writes the
 * figure and sets the bar. SetGeneral must come before the data, since _OnInit reads the general
 * to choose the icon template. Figure is the single mapping from a state to a record field, so the
 * page's maxima, its sorting and the row's text agree.
 */
#include "battle/presentation/results/QXFightResultCountGeneralItem.h"

#include "battle/presentation/results/ResultHelpers.h"
#include "ui/framework/QXRefDataExtension.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;
using engine::Ref;

void QXFightResultCountGeneralItem::_OnInit() {
    QXRefThriftBehaviour<msg::GeneralFightCount>::_OnInit();
    // A row that is bound again keeps its icon and only swaps the general.
    if (iconItem) {
        iconItem->SetGeneral(general_, false);
        return;
    }
    const bool child = general_ && general_->get_GeneralType() == 1;
    Ref<QXFightResultCountGeneralItem> self(this);
    Ext::InstantiatePoolUnitRef<QXGeneralCard, int32_t>(
        *this, kIconMount, child ? kChildIconTemplate : kIconTemplate,
        QXLResType::TemplateUIComponent, 0,
        Callback<void(Ref<QXGeneralCard>, int32_t)>([self](Ref<QXGeneralCard> icon, int32_t) {
            if (!self || !icon) return;
            self->iconItem = icon;
            icon->transform().set_localScale({kIconScale, kIconScale, kIconScale});
            icon->SetGeneral(self->general_, false);
        }));
}

int32_t QXFightResultCountGeneralItem::Figure(const msg::GeneralFightCount& count, State state) {
    switch (state) {
        case State::Hurt:
            return count.get_Killing_num();
        case State::Kill:
            return count.get_Kill_num();
        case State::Help:
            return count.get_Rescue_num();
    }
    // Reached only by a value outside the enum, which a cast from a number can give.
    return 0;
}

int32_t QXFightResultCountGeneralItem::GetValue(State state) const {
    const auto& data = QXThriftData();
    // A row without data counts as 0 in the text, the bar and the sort.
    return data ? Figure(*data, state) : 0;
}

void QXFightResultCountGeneralItem::SetState(State state, int32_t maxVal) {
    auto table = RefData();
    if (!table) return;
    if (state == State::Hurt || state == State::Kill) Ext::SetColor(*table, kTint, {1, 0, 0, 1});
    if (state == State::Help) Ext::SetColor(*table, kTint, {0, 1, 0, 1});
    const int32_t value = GetValue(state);
    Ext::SetText(*table, kFigure, std::to_string(value));
    // The page passes the highest figure of both sides, so bars in the two grids can be compared
    // with each other.
    Ext::SetSliderValue(*table, kBar, Ratio(value, maxVal));
}

}  // namespace qx::battle::presentation::results
