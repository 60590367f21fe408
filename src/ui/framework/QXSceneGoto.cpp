/*
 * Looks up commands in goto lists and presses function buttons on the open screens. ReadList turns
 * text into the parsed list that CommandAt and HasNext index with bounds checks, so a caller can
 * walk a list without testing sizes itself. PressFunction and ContainFunctionId both rest on
 * FindFunction, which searches the live stack on each call and keeps no cache, so a button counts
 * as soon as its screen shows it.
 */
#include "ui/framework/QXSceneGoto.h"

#include "engine/GameObject.h"
#include "framework/XLogger.h"
#include "network/TypeTables.h"
#include "requests/RequestCore.h"
#include "ui/framework/SceneMgr.h"

namespace qx::scenegoto {

const std::vector<EventType>& EventTypes() {
    static const std::vector<EventType> types{EventType::OnClick, EventType::OnToggleActive,
                                              EventType::OnToggleChange};
    return types;
}

QXGotoCmdListPtr ReadList(const std::string& text) {
    auto parsed = GotoCodec::Parse(text);
    if (!parsed) {
        XLogger::LogError("goto list handed to a screen does not read: " + parsed.error, "Goto");
        return nullptr;
    }
    return parsed.list;
}

const QXGotoCmd* CommandAt(const QXGotoCmdListPtr& data, int32_t index) {
    if (!data || !data->get_Items() || index < 0) return nullptr;
    const auto& items = *data->get_Items();
    if (static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[index].get();
}

// In a list of three, index 1 asks for command 2 and yields true, while index 2 asks for command 3
// and yields false.
bool HasNext(const QXGotoCmdListPtr& data, int32_t index) {
    return CommandAt(data, index + 1) != nullptr;
}

engine::Ref<QXUIEventTrigger> FindFunction(int32_t functionId) {
    if (functionId == 0 || !SceneMgr::HasInstance()) return {};
    auto& stack = SceneMgr::Instance();
    auto ids = stack.OpenScreens();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto screen = stack.Get(*it);
        auto root = screen ? screen->GetSceneObject() : engine::Ref<engine::GameObject>{};
        // A screen hidden under a full-screen one can still be in the stack, but its object is
        // inactive and its buttons must not answer.
        if (!root || !root->activeInHierarchy()) continue;
        for (auto& trigger : root->GetComponentsInChildren<QXUIEventTrigger>(false))
            if (trigger && trigger->Guid() == functionId) return trigger;
    }
    return {};
}

bool ContainFunctionId(int32_t functionId) { return static_cast<bool>(FindFunction(functionId)); }

bool PressFunction(int32_t functionId, const std::optional<std::vector<EventType>>& eventTypes) {
    auto trigger = FindFunction(functionId);
    if (!trigger) return false;
    trigger->HandleTriggers(true, false, eventTypes);
    return true;
}

void SendRequest(const std::string& json) {
    if (auto request = RequestProtocolManager::Json2Request(json))
        RequestFactory::SendRequest(request);
}

}  // namespace qx::scenegoto

namespace qx {

bool SceneGotoGuide::PressFunction(int32_t guideId) { return scenegoto::PressFunction(guideId); }

}  // namespace qx
