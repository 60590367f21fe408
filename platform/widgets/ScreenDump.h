#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace widgets {

// What is on screen, as text: one line per visible object that is or holds a widget, indented by
// depth: kind, "name", #element id, the widget's state (text, sprite ...), and "input" / "input
// off" for objects with a collider. Inactive objects and what they hold are left out, as are
// objects no widget lives under. The headless stand-in for looking at the screen.
std::string DumpScreen();
// Whether the object has a line in the dump when its parent has one (it is active and a widget,
// panel or control lives on it or under it), and that line without its indent.
bool ShowsInDump(const engine::GameObject& go);
std::string DumpLine(const engine::GameObject& go);
std::string DumpTree(const engine::GameObject& root);

}  // namespace widgets
