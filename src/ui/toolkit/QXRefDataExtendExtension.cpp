#include "ui/toolkit/QXRefDataExtendExtension.h"

#include "ui/framework/QXGeneralIcon.h"
#include "widgets/Sprite.h"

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

}  // namespace qx
