/*
 * Fills one advice entry from its response and passes a press on to the panel, if the entry
 * promotes.
 */
#include "battle/presentation/results/AdvanceItem.h"

#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Markup.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;

void AdvanceItem::Init(std::shared_ptr<msg::PlayerFightScoreResponse> d) {
    // Stored before the table check, so a press can still be judged when there was nothing to draw
    // on.
    Response = std::move(d);
    auto table = RefData();
    if (!table || !Response) return;
    // The server's text shows as it is written, without markup of its own.
    Ext::SetText(*table, kName, widgets::EscapeMarkup(Response->get_Name().value_or("")));
    const bool promote = Response->get_Pormote();
    // Visibility is set both ways, so an item filled again with a response that does not promote
    // loses its mark.
    Ext::SetVisiable(*table, kPromote, promote);
    if (promote) Ext::StartAnimation(*table, kPromote, false, true);
    Ext::SetTexture(*table, kIcon, Response->get_Icon(), QXLResType::TextureUIImage, nullptr,
                    QXLoader::DefaultPrority);
}

void AdvanceItem::OnFunction() {
    if (OnClickItem && Response && Response->get_Pormote())
        OnClickItem(engine::Ref<AdvanceItem>(this));
}

}  // namespace qx::battle::presentation::results
