/*
 * Fills four dialogs from the item each was opened with and turns button codes into answers. On
 * opening, a dialog starts its show animation and then reads the item's record or its extra
 * values; if the record or the element table is missing, the widgets keep their template state.
 * Answers go back through the item's callback, except that the confirmation dialog may run a
 * command or send a request instead. Events tell the rest of the game about confirmations and
 * closing tips.
 */
#include "ui/framework/CommonDialogs.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <memory>
#include <string_view>

#include "app/AppSeams.h"
#include "engine/ComponentTypes.h"
#include "network/GameCache.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/WarningResponse.h"
#include "protocol/session/SessionTexts.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXTriggerDelegate.h"
#include "widgets/EventDelegate.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using Ext = QXRefDataExtension;

// With no arguments the handlers receive a null parameter, not an empty one, so they must test for
// it before reading.
void DispatchEvent(int32_t id, std::vector<std::any> args = {}) {
    GameEventManager::Instance().Dispatch(
        id, args.empty() ? nullptr : std::make_shared<InputEventParam>(std::move(args)));
}

// A missing item or callback is passed over, so callers need not check either.
void Answer(const QXDialogItemPtr& item, bool ok) {
    if (item && item->callback) InvokeGuarded(item->callback, ok);
}

// The sizes are compared first because std::equal reads as many bytes from b as a has. The casts
// matter too: std::tolower is undefined for the negative values a plain char can hold.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives null both for a missing item and for data of another type, so one test in the caller
// covers both.
template <class R>
std::shared_ptr<R> DataAs(const QXDialogItemPtr& item) {
    return item ? std::dynamic_pointer_cast<R>(item->data) : nullptr;
}

// A string literal stored in std::any is kept as const char*, not std::string, so both types are
// tried. An index past the end, another type or a null pointer gives an empty text.
std::string TextAt(const std::vector<std::any>& extra, size_t index) {
    if (index >= extra.size()) return {};
    if (const auto* s = std::any_cast<std::string>(&extra[index])) return *s;
    if (const auto* c = std::any_cast<const char*>(&extra[index])) return *c ? *c : "";
    return {};
}

}  // namespace

// ---- confirmation

void DialogViewScript::_OnInit() {
    PlayAnimOn();
    auto record = DataAs<msg::ConfirmmationResponse>(Data());
    auto ref = RefData();
    if (!record || !ref) return;
    auto& t = *ref;
    const bool checked = record->get_Ischecked();
    Ext::SetVisiable(t, kCheck, checked);
    Ext::SetVisiable(t, kCancel, !record->get_IsNoCancel());
    Ext::SetText(t, kContent, record->get_Content().value_or(std::string()));
    if (checked) Ext::SetToggleValue(t, kCheck, false, true);
    // Laid out after the visibility and text changes, since those decide what there is to arrange.
    QXRefLayout::Reposition(t, kGrid, true, true);
    QXRefLayout::Reposition(t, kTable, false, true);
    if (record->get_Templateid() == kHideCloseTemplate) HideX();
}

void DialogViewScript::HideX() {
    if (auto cross = transform().Find("Offset/BtnBack")) cross->gameObject().SetActive(false);
}

// Codes other than 1 and 2 leave the dialog open. For both buttons a command in the record wins
// over everything else; without one, Cancel answers the callback with false and OK goes by the
// request type. Either way the panel event follows and the dialog closes.
void DialogViewScript::OnFunction(int32_t keyCode) {
    if (keyCode != 1 && keyCode != 2) return;
    auto item = Data();
    auto record = DataAs<msg::ConfirmmationResponse>(item);
    const bool ok = keyCode == 1;
    if (!ok) {
        const std::string cancelCmd =
            record ? record->get_GotoCmdCancel().value_or(std::string()) : std::string();
        // An unreadable record also ends up here with an empty command, so its callback still
        // hears false. When there is a command, the callback is not called.
        if (cancelCmd.empty()) {
            Answer(item, false);
        } else {
            GotoRunner::Goto(cancelCmd, GotoSource::Server, nullptr);
        }
        // Sent for Cancel only, in addition to the event both buttons send at the end.
        DispatchEvent(GameEventConst::CONFIRM_CANCLE_CLOSE);
    } else if (record) {
        // Stays false unless the record asked for a check box and the template has one.
        bool ticked = false;
        if (record->get_Ischecked()) {
            if (auto ref = RefData(); ref && ref->Exist(kCheck))
                ticked = Ext::GetToggleValue(*ref, kCheck);
        }
        const std::string cmd = record->get_GotoCmd().value_or(std::string());
        if (!cmd.empty()) {
            GotoRunner::Goto(cmd, GotoSource::Server, nullptr);
        } else {
            // Looked up only in the cases that need it, so closing or answering a callback works
            // without registered actions.
            auto actions = [] { return app::Seam<IConfirmDialogActions>("confirmation answer"); };
            using session::ConfirmAction;
            switch (session::ConfirmActionOf(record->get_RequestType())) {
                case ConfirmAction::SendAnswer:
                    // Set before the request goes out, and only for this request type.
                    GameCache::IsOnclickImproveOrAwark = true;
                    if (auto a = actions())
                        a->SendConfirmmationRequest(record->get_Type(), ticked, 0);
                    break;
                case ConfirmAction::CloseOnly:
                    break;
                case ConfirmAction::Replay:
                    if (auto a = actions()) a->SendFightReplayRequest(record->get_UiID(), 0);
                    break;
                // Same request as SendAnswer, but with the record's UiID as the message id where
                // SendAnswer passes 0.
                case ConfirmAction::SendAnswerTarget:
                    if (auto a = actions())
                        a->SendConfirmmationRequest(record->get_Type(), ticked, record->get_UiID());
                    break;
                case ConfirmAction::Relogin:
                    if (auto a = actions()) a->Relogin(false);
                    break;
                case ConfirmAction::ExitGame:
                    if (auto a = actions()) a->ExitGame();
                    break;
                case ConfirmAction::OpenWeb: {
                    // Content without a link opens nothing.
                    auto link =
                        session::ConfirmWebAddress(record->get_Content().value_or(std::string()));
                    if (!link) break;
                    if (auto web = app::Seam<IGotoActions>("confirmation link"))
                        web->OpenWeb(*link);
                    break;
                }
                case ConfirmAction::Callback:
                    Answer(item, true);
                    break;
            }
        }
    } else {
        // An item the dialog cannot read still gets its answer.
        Answer(item, true);
    }
    // Parameter 0 tells listeners which button it was: true for OK, false for Cancel.
    DispatchEvent(GameEventConst::OPEN_CONFIRMMATION_PANEL, {ok});
    OnClose();
}

// ---- message

void MessageViewScript::_OnInit() {
    PlayAnimOn();
    auto record = DataAs<msg::WarningResponse>(Data());
    auto ref = RefData();
    if (!record || !ref) return;
    auto& t = *ref;
    // The icon must be both marked as set and hold a value, because the sprite name below
    // dereferences the optional.
    const bool hasIcon = record->__isset.icon && record->get_Icon().has_value();
    Ext::SetVisiable(t, kIcon, hasIcon);
    Ext::SetText(t, kContent, record->get_WarningContent().value_or(std::string()));
    if (hasIcon) Ext::SetSpriteName(t, kIcon, *record->get_Icon());
    if (record->get_Self_closing()) {
        // The player may close the message by its button before the delay ends, so the routine
        // checks that the dialog still exists.
        engine::Ref<MessageViewScript> self(this);
        StartRoutineWaitForSeconds(kSelfCloseDelay, [self] {
            if (self) self->OnClose();
        });
    }
}

// ---- type to confirm

void DialogVerifyView::_OnInit() {
    PlayAnimOn();
    // The conditional yields a temporary copy of the list, or an empty one, which the reference
    // keeps alive until the function ends.
    const auto& extra = Data() ? Data()->extra : std::vector<std::any>{};
    verify = TextAt(extra, 1);
    auto ref = RefData();
    if (!ref) return;
    Ext::SetText(*ref, kContent, TextAt(extra, 0));
    // OK starts disabled and is enabled only by a match in OnSubmitText.
    Ext::SetButtonState(*ref, kOk, QXUITriggerState::ShowButDisable);
}

// Decides the button afresh on each call, so changing a matching text disables OK again. For
// "Yes", typing "YES" enables it, while "YE" or "YES " with a trailing space does not. If the item
// gave no text to type, nothing matches and OK stays disabled.
void DialogVerifyView::OnSubmitText() {
    auto ref = RefData();
    if (!ref) return;
    const std::string typed = Ext::GetInputValue(*ref, kInput);
    const bool match = !typed.empty() && EqualsIgnoreCase(typed, verify);
    Ext::SetButtonState(*ref, kOk,
                        match ? QXUITriggerState::Normal : QXUITriggerState::ShowButDisable);
}

void DialogVerifyView::_OnFunction(int keyEvent) {
    // The item is held locally because the answer is given after the dialog has been told to
    // close. Codes other than 1 and 2 close it without an answer.
    auto item = Data();
    OnClose();
    if (keyEvent == 1) Answer(item, true);
    if (keyEvent == 2) Answer(item, false);
}

// ---- animation tip

void AnimationTip::_OnInit() {
    PlayAnimOn();
    auto ref = RefData();
    if (!ref) return;
    if (Data() && !Data()->extra.empty()) {
        // Only a std::string replaces the text; otherwise the template's own text stays.
        if (const auto* text = std::any_cast<std::string>(&Data()->extra[0]))
            Ext::SetText(*ref, kContent, *text);
    }
    engine::Ref<AnimationTip> self(this);
    Ext::StartAnimation(*ref, kAnim, true, true, QXRefDataExtension::OnFinish([self] {
        if (self) self->OnClose();
    }),
                        1);
}

// Also reached from the finish callback of the animation, so the event goes out when the tip ends
// by itself. It is sent before the base class closes the dialog.
void AnimationTip::OnClose() {
    DispatchEvent(GameEventConst::CLOSE_ANIMATION_TIP);
    AbstractDialogView::OnClose();
}

// The strings are the names under which types and handlers are looked up, so they must stay as
// they are when a class or method is renamed. AnimationTip has no handler here because it closes
// itself.
void RegisterCommonDialogs() {
    engine::ComponentTypes::Register<DialogViewScript>("DialogViewScript");
    engine::ComponentTypes::Register<MessageViewScript>("MessageViewScript");
    engine::ComponentTypes::Register<DialogVerifyView>("DialogVerifyView");
    engine::ComponentTypes::Register<AnimationTip>("AnimationTip");
    QXTriggerDelegate::Register<DialogViewScript>("OnFunction", &DialogViewScript::OnFunction);
    QXTriggerDelegate::Register<DialogVerifyView>("OnFunction", &DialogVerifyView::OnFunction);
    // A message that does not close by itself is closed by its button.
    QXTriggerDelegate::Register<MessageViewScript>("OnClose", &MessageViewScript::OnClose);
    // The input's handler goes through the widgets' delegate, unlike the button handlers above.
    widgets::EventDelegate::Register<DialogVerifyView>("OnSubmitText",
                                                       &DialogVerifyView::OnSubmitText);
}

}  // namespace qx
