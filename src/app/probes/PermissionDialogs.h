#pragma once
// The logic of the permission dialog and of the user-agreement dialog. The UI framework's view
// shows their elements and binds the closing; the dialog queue (IAppDialogs) opens them.
#include <array>
#include <cstdint>
#include <functional>

namespace qx {

class PermissionDialogBase {
  public:
    using Answer = std::function<void(bool)>;
    virtual ~PermissionDialogBase() = default;

    // The dialog item's callback, when the dialog was opened with one.
    void SetAnswer(Answer answer) { answer_ = std::move(answer); }
    // How the view closes the dialog: at once, or with an animation whose end it reports. Without
    // a view the dialog closes at once.
    std::function<void()> onClose;
    std::function<void(std::function<void()> onEnd)> onCloseWith;

    bool closed() const { return closed_; }
    virtual void OnFunction(int32_t code) = 0;

  protected:
    void OnClose();
    void OnCloseWith(std::function<void()> onEnd);
    void Answered(bool value) {
        if (answer_) answer_(value);
    }
    const Answer& answer() const { return answer_; }

  private:
    Answer answer_;
    bool closed_ = false;
};

class MobilePermissionDialog : public PermissionDialogBase {
  public:
    static constexpr int32_t ConfirmButton = 100;
    static constexpr int32_t RequestDelayFrames = 3;
    // Confirm: closes, answers true, and requests the missing permissions three frames later.
    void OnFunction(int32_t code) override;
};

class UserAgreementDialog : public PermissionDialogBase {
  public:
    static constexpr int32_t ConfirmButton = 200;
    // Buttons 100, 101, 102 flip the boxes whose tick marks are elements 1, 2, 3.
    static constexpr int32_t FirstBoxButton = 100;

    // The boxes' starting values come from the dialog's template.
    explicit UserAgreementDialog(bool agree1 = false, bool agree2 = false, bool agree3 = false)
        : agree_{agree1, agree2, agree3} {}

    void _OnAwake();
    void OnFunction(int32_t code) override;

    bool agree(int index) const { return agree_.at(index - 1); }
    // Whether tick mark `element` (1 to 3) is shown.
    bool ElementShown(int element) const { return shown_.at(element - 1); }

  private:
    void Show(int index) { shown_[index] = agree_[index]; }

    std::array<bool, 3> agree_;
    std::array<bool, 3> shown_{};
};

}  // namespace qx
