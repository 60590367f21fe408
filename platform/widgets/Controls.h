#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "widgets/Callbacks.h"
#include "widgets/EventDelegate.h"
#include "widgets/Events.h"

namespace widgets {

class Label;
class Widget;

// A behaviour that holds a value the player sets by touch; the screen dump shows its state.
class Control : public engine::Behaviour, public TouchReceiver {
  public:
    // One word of state for dumps ("toggle=on", "slider=0.40" ...).
    virtual std::string DumpState() const = 0;
};

// An on/off switch. Toggles of the same non-zero group are exclusive: switching one on switches
// the others off, and the last one on stays on unless the group allows none. The active sprite
// is shown (alpha 1) while on and hidden (alpha 0) while off.
class Toggle : public Control {
  public:
    int group = 0;
    bool startsActive = false;
    bool optionCanBeNone = false;
    engine::Ref<Widget> activeSprite;
    std::vector<EventDelegate> onChange;
    CallbackList listeners;

    bool value() const { return value_; }
    // Sets the value, telling the change listeners when `notify` and the value changed. Switching
    // off the last toggle on in a group that needs one is refused.
    void Set(bool on, bool notify = true);
    void set_value(bool on) { Set(on, true); }

    // The toggle whose change is being reported, empty outside a report.
    static engine::Ref<Toggle> current();
    // The enabled, active toggles of the process, in the order they were enabled: the list group
    // exclusion works over. Screens that are cached take their toggles out and back in.
    static const std::vector<engine::Ref<Toggle>>& list();
    static void AddToList(const engine::Ref<Toggle>& t);
    static void RemoveFromList(const Toggle* t);
    // The toggle on in the group, empty when none.
    static engine::Ref<Toggle> GetActiveToggle(int group);

    std::string DumpState() const override;
    void VisitFields(engine::FieldVisitor& v) override;
    void OnTouchClick() override;

  protected:
    // Takes `startsActive` unless the value was set before.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Show();
    bool value_ = false;
    bool setBeforeStart_ = false;
};

// A bar filled part way, value 0..1. With steps above 1 the value snaps to them. A filled sprite
// as foreground takes the value as its fill amount; any other widget takes it as width, a share
// of the bar's full width.
class ProgressBar : public Control {
  public:
    engine::Ref<Widget> foreground;
    int fullWidth = 100;
    int numberOfSteps = 0;
    std::vector<EventDelegate> onChange;
    CallbackList listeners;

    float value() const { return value_; }
    // Clamped to 0..1 (and snapped to the steps); listeners hear a change.
    void set_value(float v);

    // The bar whose change is being reported, empty outside a report.
    static engine::Ref<ProgressBar> current();

    std::string DumpState() const override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    virtual const char* DumpName() const { return "progress"; }
    void Start() override { Show(); }

  private:
    void Show();
    float value_ = 1;
    bool fillShown_ = true;  // false while Show left the fill out of an empty bar
};

// A progress bar the player drags: a horizontal drag of the full width moves it from 0 to 1.
class Slider : public ProgressBar {
  public:
    void OnTouchDrag(engine::Vector2 delta) override;

  protected:
    const char* DumpName() const override { return "slider"; }
};

enum class InputValidation { None, Integer, Alphanumeric };

// A text field. A click selects it; typing goes to the selected field. The label shows the text
// exactly as typed (markup escaped) or the default text while empty.
class Input : public Control {
  public:
    engine::Ref<Label> label;
    std::string defaultText;
    int characterLimit = 0;  // UTF-8 code points; 0 is no limit
    InputValidation validation = InputValidation::None;
    // A secret field: its label and the screen dump show one '*' per code point, never the text.
    bool isPassword = false;
    std::vector<EventDelegate> onChange;
    std::vector<EventDelegate> onSubmit;
    CallbackList changeListeners;
    CallbackList submitListeners;

    const std::string& value() const { return value_; }
    // Sets the text as given (validation and limit apply only to typing); listeners hear a change.
    void set_value(std::string text);
    // Types the text at the end: characters the validation refuses, and those past the limit,
    // are dropped; a line break submits.
    void Insert(std::string_view text);
    // The back-space key: the last code point goes.
    void DeleteBackward();
    void Submit();

    bool isSelected() const;
    void set_isSelected(bool selected);
    // The selected field, empty when none.
    static engine::Ref<Input> selection();
    // The field whose change or submit is being reported, empty outside a report.
    static engine::Ref<Input> current();

    std::string DumpState() const override;
    void VisitFields(engine::FieldVisitor& v) override;
    void OnTouchClick() override { set_isSelected(true); }

  protected:
    void Start() override { Show(); }
    void OnDisable() override;

  private:
    void Show();
    void Changed();
    std::string value_;
};

// A button that opens a list of items to pick one from.
class PopupList : public Control {
  public:
    std::vector<std::string> items;
    engine::Ref<Label> label;
    std::vector<EventDelegate> onChange;
    CallbackList listeners;

    const std::string& value() const { return value_; }
    // Any text may be set; listeners hear a change.
    void set_value(std::string item);
    bool isOpen() const { return open_; }
    void Open() { open_ = true; }
    void Close() { open_ = false; }
    // Picks an item of the open list and closes it; false (and nothing changes) when the list is
    // closed or has no such item.
    bool Pick(std::string_view item);

    // The list whose change is being reported, empty outside a report.
    static engine::Ref<PopupList> current();

    std::string DumpState() const override;
    void VisitFields(engine::FieldVisitor& v) override;
    void OnTouchClick() override { open_ = !open_; }

  protected:
    void Start() override { Show(); }
    void OnDisable() override { open_ = false; }

  private:
    void Show();
    std::string value_;
    bool open_ = false;
};

}  // namespace widgets
