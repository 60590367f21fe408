/*
 * Writes one line of the fight log: the overload with a side sets the text through the plain one
 * and then the side mark, while the plain one alone leaves the mark untouched.
 */
#include "battle/presentation/results/QXFightResultLogItem.h"

#include "ui/framework/QXRefDataExtension.h"

namespace qx::battle::presentation::results {

using Ext = QXRefDataExtension;

void QXFightResultLogItem::SetData(const std::string& text, bool isAttacker) {
    SetData(text);
    if (auto table = RefData())
        Ext::SetSpriteName(*table, kSide, isAttacker ? kAttackerSprite : kTargetSprite);
}

void QXFightResultLogItem::SetData(const std::string& text) {
    if (auto table = RefData()) Ext::SetText(*table, kText, text);
}

}  // namespace qx::battle::presentation::results
