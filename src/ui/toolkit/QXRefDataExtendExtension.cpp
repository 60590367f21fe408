#include "ui/toolkit/QXRefDataExtendExtension.h"

namespace qx {

engine::Ref<QXRefData> QXRefDataExtendExtension::As(Table& data) {
    return engine::Ref<QXRefData>(dynamic_cast<QXRefData*>(&data));
}

IQXRefData& QXRefDataExtendExtension::SetConstText(Table& data, int id, int32_t key) {
    if (!data.GetEngineElement<widgets::Label>(id, false)) return data;
    return QXRefDataExtension::SetText(data, id, ConstDict::Instance().Get(key));
}

}  // namespace qx
