/*
 * Shows a level-up hint and, on its button, plays the leaving animation, closes the dialog and
 * then runs the hint's goto command as a server list.
 */
#include "ui/framework/NewFunctionTip.h"

#include <string>

#include "engine/ComponentTypes.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "ui/framework/TipDialogSupport.h"

namespace qx {

using Ext = QXRefDataExtension;
using Hint = com::tolvo::messages::PlayerUpgradeHintListResponse;

void NewFuncTipView::_OnInit() {
    PlayAnimOn();
    // Cleared on each init so that the button answers again after an earlier use.
    leaving_ = false;
    auto record = tips::DataAs<Hint>(Data());
    auto table = RefData();
    if (!record || !table) return;
    Ext::SetText(*table, kDesc, record->get_Desc().value_or(std::string()));
    engine::Ref<NewFuncTipView> self(this);
    Ext::SetTexture(*table, kImage, record->get_Icon(), QXLResType::TextureUIImage,
                    Ext::OnFinish([self] {
                        // The picture may arrive after the view is gone, so the Ref is tested
                        // before the reveal animation starts.
                        if (!self) return;
                        if (auto t = self->RefData()) tips::PlayGroup(*t, kImageShown, true);
                    }));
}

void NewFuncTipView::OnFunction() {
    auto table = RefData();
    // A press after the first, while the dialog leaves or closes, would run the command twice.
    if (!table || leaving_) return;
    leaving_ = true;
    // The callback keeps the item itself, so the record can still be read after OnClose.
    auto item = Data();
    engine::Ref<NewFuncTipView> self(this);
    tips::PlayGroup(*table, kLeave, true, [self, item] {
        if (!self) return;
        self->OnClose();
        auto record = tips::DataAs<Hint>(item);
        const std::string cmd = record ? record->get_Ui_id().value_or(std::string()) : "";
        // A record without a command just closes the dialog.
        if (!cmd.empty()) GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
    });
}

void RegisterNewFunctionTipComponents() {
    engine::ComponentTypes::Register<NewFuncTipView>("NewFuncTipView");
    QXTriggerDelegate::Register<NewFuncTipView>("OnFunction", &NewFuncTipView::OnFunction);
}

}  // namespace qx
