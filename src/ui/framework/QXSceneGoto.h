#pragma once
// The screen's side of goto lists: reading the list text a screen is handed, finding and pressing
// the function button registered under an id, and sending a command's request. The guide registry
// here is the one the stack's own presses (commands without a screen) go through as well.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "ui/framework/GotoCommands.h"
#include "ui/framework/GotoSeams.h"
#include "ui/framework/QXUITrigger.h"

namespace qx {

namespace scenegoto {
using EventType = QXUIEventTrigger::EventType;
// What a goto press of a function button runs: click, toggle on, toggle change, in this order.
const std::vector<EventType>& EventTypes();
// Seconds between the tries of a function button that is not there yet.
inline constexpr float FunctionRetry = 0.5f;
// Frames a command without a delay waits, so that a freshly opened screen starts first.
inline constexpr int CommandFrames = 3;

// The list a screen is handed; null (logged) when the text does not read.
QXGotoCmdListPtr ReadList(const std::string& text);
// Command `index` of the list, or null.
const QXGotoCmd* CommandAt(const QXGotoCmdListPtr& data, int32_t index);
bool HasNext(const QXGotoCmdListPtr& data, int32_t index);

// The click trigger of an active button registered under the function id on the open screens,
// the topmost screen first; null when there is none.
engine::Ref<QXUIEventTrigger> FindFunction(int32_t functionId);
bool ContainFunctionId(int32_t functionId);
// Presses the button as code does (changing a toggle's value without sending its event) with the
// event kinds given, every kind when none are; false when no button is registered.
bool PressFunction(int32_t functionId,
                   const std::optional<std::vector<EventType>>& eventTypes = std::nullopt);
// Sends the request the JSON text builds; nothing when it builds none.
void SendRequest(const std::string& json);
}  // namespace scenegoto

// The tutorial's registry of function buttons as goto commands without a screen press them.
class SceneGotoGuide final : public IGotoGuide {
  public:
    bool PressFunction(int32_t guideId) override;
};

}  // namespace qx
