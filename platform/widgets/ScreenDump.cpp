/*
 * Writes the active interface as indented text, one line for each object that shows. Dump walks
 * the tree parent first, asks ShowsInDump whether to go on, and takes the text from DumpLine;
 * DumpTree starts it at one object and DumpScreen at the scene's roots.
 */
#include "widgets/ScreenDump.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace widgets {

namespace {

void Dump(engine::GameObject& go, int indent, std::string& out) {
    // An object that does not show ends its branch, so its children are not visited.
    if (!ShowsInDump(go)) return;
    out.append(static_cast<size_t>(indent) * 2, ' ');
    out += DumpLine(go);
    out += '\n';
    for (engine::Transform* child : go.transform().ChildrenRaw()) {
        Dump(child->gameObject(), indent + 1, out);
    }
}

}  // namespace

// Looks below the object as well, so a plain container stays in the dump as the parent of what it
// holds.
bool ShowsInDump(const engine::GameObject& go) {
    return go.activeInHierarchy() &&
           (go.GetComponentInChildren<Widget>() || go.GetComponentInChildren<Panel>() ||
            go.GetComponentInChildren<Control>());
}

std::string DumpLine(const engine::GameObject& object) {
    auto& go = const_cast<engine::GameObject&>(object);
    auto widget = go.GetComponent<Widget>();
    std::string line;
    // A disabled widget falls through to "Panel" or "Object", yet its element id is still written
    // below.
    if (widget && widget->enabled()) {
        line += widget->Kind();
    } else if (go.GetComponent<Panel>()) {
        line += "Panel";
    } else {
        line += "Object";
    }
    line += " \"" + go.name() + "\"";
    if (widget && !widget->elementId().empty()) line += " #" + widget->elementId();
    if (widget && widget->enabled()) {
        std::string state = widget->DumpState();
        if (!state.empty()) line += " " + state;
        if (widget->finalAlpha() <= 0) line += " transparent";
    }
    for (auto& control : go.GetComponents<Control>()) {
        if (control->enabled()) line += " " + control->DumpState();
    }
    // Without a collider nothing is added, which differs from "input off" for a disabled one. A
    // panel object named Shop with an enabled collider and no widget or control reads: Panel
    // "Shop" input.
    if (auto c = go.GetComponent<BoxCollider>()) line += c->enabled() ? " input" : " input off";
    return line;
}

// Indentation starts at 0 however deep root lies in the scene; a root that does not show gives an
// empty string.
std::string DumpTree(const engine::GameObject& root) {
    std::string out;
    Dump(const_cast<engine::GameObject&>(root), 0, out);
    return out;
}

std::string DumpScreen() {
    std::string out;
    for (auto& root : engine::Scene::GetRootGameObjects()) Dump(*root, 0, out);
    return out;
}

}  // namespace widgets
