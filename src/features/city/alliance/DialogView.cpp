/*
 * Drives one dialog in two modes: Show reveals either the text or the input field and stores that
 * mode's callbacks, and OnFunction runs those belonging to the pressed key, then closes. The other
 * mode's callbacks stay empty, so OnFunction needs no record of the mode.
 */
#include "features/city/alliance/DialogView.h"

#include "engine/ComponentTypes.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"

namespace qx::features::city {

namespace {
using Ext = QXRefDataExtension;
}  // namespace

void DialogView::Show(DialogViewType type, const std::string& content, Action callBack1,
                      Action callBack2, TextAction callBack3, TextAction callBack4) {
    if (type != DialogViewType::Input && type != DialogViewType::Confirm) return;
    action1 = nullptr;
    action2 = nullptr;
    action3 = nullptr;
    action4 = nullptr;
    // The table may be null; the callbacks are stored all the same and only the display is
    // skipped.
    auto table = RefData();
    if (type == DialogViewType::Input) {
        if (table) {
            Ext::SetVisiable(*table, kText, false);
            Ext::SetVisiable(*table, kInput, true);
        }
        action3 = std::move(callBack3);
        action4 = std::move(callBack4);
    } else {
        if (table) {
            Ext::SetVisiable(*table, kInput, false);
            Ext::SetText(*table, kText, content);
            Ext::SetVisiable(*table, kText, true);
        }
        action1 = std::move(callBack1);
        action2 = std::move(callBack2);
    }
    if (table) {
        Ext::SetVisiable(*table, kConfirmButton, true);
        Ext::SetVisiable(*table, kCancelButton, true);
    }
}

void DialogView::OnFunction(int32_t code) {
    // Held for the calls: an action may close the dialog.
    const std::string text = RefData() ? Ext::GetInputValue(*RefData(), kInput) : std::string();
    if (code == kConfirmKey) {
        // Copied before the call, so an action that calls Show again can replace the member while
        // the copy is still running.
        if (auto a = action1) a();
        if (auto a = action3) a(text);
    } else if (code == kCancelKey) {
        if (auto a = action2) a();
        if (auto a = action4) a(text);
    }
    // Reached for other codes too, which close the dialog without running a callback.
    OnClose();
}

void RegisterDialogView() {
    engine::ComponentTypes::RegisterOnce<DialogView>("DialogView");
    QXTriggerDelegate::Register<DialogView>("OnFunction", &DialogView::OnFunction);
}

}  // namespace qx::features::city
