/*
 * Fills the three labels of a diff row through its reference table, from an attribute id with two
 * numbers or from three finished texts; without a table either call leaves the row as it is.
 */
#include "ui/toolkit/QXAttributeDiffItem.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/QXRefDataExtendExtension.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

using Ext = QXRefDataExtension;

void QXAttributeDiffItem::SetData(int32_t attributeId, int32_t oldVal, int32_t newVal) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, NameLabel, Utils::GetAttributeName(attributeId));
    Ext::SetText(*table, OldLabel, Utils::GetValString(oldVal, ShortFrom));
    // The comparison is strict, so equal values take RiseText: 5 to 3 uses FallText, while 5 to 5
    // and 5 to 8 use RiseText.
    QXRefDataExtendExtension::SetConstTextFormat(*table, NewLabel,
                                                 newVal < oldVal ? FallText : RiseText,
                                                 Utils::GetValString(newVal, ShortFrom));
}

void QXAttributeDiffItem::SetData(const std::string& title, const std::string& oldValue,
                                  const std::string& newValue) {
    auto table = RefData();
    if (!table) return;
    Ext::SetText(*table, NameLabel, title);
    Ext::SetText(*table, OldLabel, oldValue);
    Ext::SetText(*table, NewLabel, newValue);
}

void RegisterAttributeDiffItem() {
    engine::ComponentTypes::Register<QXAttributeDiffItem>("QXAttributeDiffItem");
}

}  // namespace qx
