/*
 * Keeps a player's values and draws them into an element table. Each value setter stores the
 * value, then calls a protected virtual hook that does the drawing, so a subclass can change the
 * look and leave the stored value alone. A hook does nothing when the table or its element is
 * absent.
 */
#include "ui/toolkit/QXPlayerItem.h"

#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx {

using Ext = QXRefDataExtension;

void QXPlayerItem::SetIconValue(int32_t icon) {
    _icon = icon;
    SetIcon(icon);
}
void QXPlayerItem::SetNameValue(const std::string& name) {
    _name = name;
    SetName(name);
}
void QXPlayerItem::SetFightOpValue(int32_t fightOp) {
    _fightOp = fightOp;
    SetFightOp(fightOp);
}

void QXPlayerItem::SetIcon(int32_t icon) {
    auto table = RefData();
    if (!table || !table->Exist(kIcon)) return;
    // Icon 0 means no icon: the element is hidden and nothing is loaded.
    Ext::SetVisiable(*table, kIcon, icon != 0);
    if (icon == 0) return;
    if (auto sprite = table->ProbeEngineElement<widgets::Sprite>(kIcon))
        QXGeneralIconLoader::Load(sprite, icon, 1, false);
}

void QXPlayerItem::SetName(const std::string& name) {
    auto table = RefData();
    if (!table || !table->Exist(kName)) return;
    Ext::SetVisiable(*table, kName, !name.empty());
    // Another player's chosen name: shown as text, never as markup.
    if (!name.empty()) Ext::SetText(*table, kName, widgets::EscapeMarkup(name));
}

// The text comes from _fightOp, not from the argument, so the value must be stored before this
// call, as SetFightOpValue does.
void QXPlayerItem::SetFightOp(int32_t) {
    if (auto table = RefData(); table && table->Exist(kFightOp))
        Ext::SetText(*table, kFightOp, std::to_string(_fightOp));
}

void QXPlayerItem::_OnFunction(int keyEvent) {
    QXRefBehaviour::_OnFunction(keyEvent);
    if (keyEvent == kProfileKey) Utils::OpenPlayerInfoView(_userId, true);
}

}  // namespace qx
