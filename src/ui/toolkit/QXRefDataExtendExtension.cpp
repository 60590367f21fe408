/*
 * Fills labels, icons and title sprites in an element table and hands the same table back, so
 * calls can be chained. A missing label or sprite leaves the table as it was. The helpers hold no
 * state; a constant text is looked up by its key at each call.
 */
#include "ui/toolkit/QXRefDataExtendExtension.h"

#include "ui/framework/QXGeneralIcon.h"
#include "widgets/Sprite.h"
#include "widgets/SpriteAnimation.h"

namespace qx {

engine::Ref<QXRefData> QXRefDataExtendExtension::As(Table& data) {
    return engine::Ref<QXRefData>(dynamic_cast<QXRefData*>(&data));
}

IQXRefData& QXRefDataExtendExtension::SetConstText(Table& data, int id, int32_t key) {
    if (!data.GetEngineElement<widgets::Label>(id, false)) return data;
    return QXRefDataExtension::SetText(data, id, ConstDict::Instance().Get(key));
}

IQXRefData& QXRefDataExtendExtension::SetGeneralSpriteIcon(Table& data, int id, int32_t icon,
                                                           int32_t type, bool grey) {
    if (auto sprite = data.GetEngineElement<widgets::Sprite>(id, false))
        QXGeneralIconLoader::Load(sprite, icon, type, grey);
    return data;
}

QXRefDataExtendExtension::Table& QXRefDataExtendExtension::SetTitles(
    Table& data, const std::shared_ptr<OrderedMap<int32_t, int32_t>>& titles) {
    using Ext = QXRefDataExtension;
    // Cleared first, so a title that the new list leaves out does not keep its old sprite. Null
    // titles end after this clearing.
    for (int32_t id : {kTitle1, kTitle2})
        if (data.Exist(id)) Ext::SetSpriteName(data, id, 0);
    if (data.Exist(kTitle2))
        if (auto anim = data.GetEngineElement<widgets::SpriteAnimation>(kTitle2, true))
            anim->set_enabled(false);
    if (!titles) return data;
    for (const auto& [element, sprite] : *titles) {
        if (!data.Exist(element)) continue;
        Ext::SetSpriteName(data, element, sprite);
        if (auto anim = data.GetEngineElement<widgets::SpriteAnimation>(element, true)) {
            // The sprite number doubles as the frame prefix: an entry of 402 with sprite 7 shows
            // sprite 7 and sets the prefix "7" before the animation starts.
            anim->set_namePrefix(std::to_string(sprite));
            anim->set_enabled(true);
        }
    }
    return data;
}

}  // namespace qx
