#pragma once
// The general-purpose dialogs the dialog host shows: confirmation (template 50002001), message
// (50002002), type-to-confirm (50002004) and the animation tip. Each fills its widgets through its
// element table, answers through its item's callback and closes through OnClose.
#include <cstdint>
#include <string>

#include "framework/QXServices.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx {

// What the confirmation dialog's OK asks of the request builders and the game manager. Their
// owners register it; while none is registered the dialog logs once and only closes.
class IConfirmDialogActions : public IService {
  public:
    // The confirmation request: request type, the tick state, the message id.
    virtual void SendConfirmmationRequest(int8_t reqType, bool ticked, int32_t messageId) = 0;
    virtual void SendFightReplayRequest(int32_t fightId, int32_t wave) = 0;
    virtual void Relogin(bool force) = 0;
    virtual void ExitGame() = 0;
};

// Confirmation: label 1 the content, check box 2, Cancel button 11, layouts 20 (grid) and 21
// (table). Trigger codes 1 OK, 2 Cancel.
class DialogViewScript : public AbstractDialogView {
  public:
    static constexpr int32_t kContent = 1;
    static constexpr int32_t kCheck = 2;
    static constexpr int32_t kCancel = 11;
    static constexpr int32_t kGrid = 20;
    static constexpr int32_t kTable = 21;
    // A templateid that hides the close cross.
    static constexpr int32_t kHideCloseTemplate = -123;

    void _OnInit() override;
    void OnFunction(int32_t keyCode);
    // Hides the close cross "Offset/BtnBack" under the dialog, when there is one.
    void HideX();
};

// Message: label 1 the text, sprite 2 the optional icon; closes by itself after a second when
// the record asks.
class MessageViewScript : public AbstractDialogView {
  public:
    static constexpr int32_t kContent = 1;
    static constexpr int32_t kIcon = 2;
    static constexpr float kSelfCloseDelay = 1.0f;

    void _OnInit() override;
};

// Type to confirm: label 1 the prompt (extra[0]), input 12 where the player types extra[1], OK
// button 10 usable only while the typed text matches ignoring letter case.
class DialogVerifyView : public AbstractDialogView {
  public:
    static constexpr int32_t kContent = 1;
    static constexpr int32_t kOk = 10;
    static constexpr int32_t kInput = 12;

    // The text the player must type; empty when the item gave none.
    std::string verify;

    void _OnInit() override;
    void OnSubmitText();
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t keyEvent) { _OnFunction(keyEvent); }
};

// A short animated notice (template 16000209): label 1 the text (extra[0]); closes itself when
// the tween group at element 500 finishes.
class AnimationTip : public AbstractDialogView {
  public:
    static constexpr int32_t kContent = 1;
    static constexpr int32_t kAnim = 500;

    void _OnInit() override;
    // Tells the game that the tip closes, then closes as every dialog does.
    void OnClose() override;
};

// Component types and handler names of the common dialogs.
void RegisterCommonDialogs();

}  // namespace qx
