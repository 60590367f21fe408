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
std::string DumpTree(const engine::GameObject& root);

}  // namespace widgets
