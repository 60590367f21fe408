#pragma once
// The immediate-mode GUI of the developer overlays, headless: one context with a fixed display
// size, its font atlas built into a texture that is never drawn, and one GUI pass per engine
// frame. Each pass records what the overlays drew (windows, buttons, toggles, labels with their
// rectangles and colours), which is what tests and the screen dump read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

struct ImGuiContext;

namespace qx {

class DebugGui {
  public:
    enum class Kind { Window, Button, Toggle, Label, Box };
    struct Item {
        Kind kind;
        std::string text;
        engine::Color color;
        // Screen rectangle: top-left corner and size.
        engine::Vector2 min, size;
        bool on = false;
    };
    using Drawer = std::function<void()>;

    // Adds a drawer to every GUI pass (the first one creates the context and the frame hook).
    static uint64_t Add(Drawer drawer);
    static void Remove(uint64_t id);

    // What the last pass drew.
    static const std::vector<Item>& Items();
    static std::vector<std::string> Texts(Kind kind);
    static const Item* Find(Kind kind, const std::string& text);
    // Presses at the centre of the item of the last pass: down on the next pass, up on the one
    // after, as a pointer would.
    static bool Click(Kind kind, const std::string& text);
    // Presses near the top edge of the item of the last pass, moves the pointer by `delta` while
    // held and lets go, one step per pass.
    static bool Drag(Kind kind, const std::string& text, engine::Vector2 delta);

    // Used by the overlays while they draw: the widgets, recorded as they go.
    static bool Begin(const std::string& title, engine::Vector2& pos, engine::Vector2& size,
                      bool resized);
    static void End();
    static bool Button(const std::string& text, engine::Vector2 size, engine::Color color);
    static bool Toggle(const std::string& text, bool& value, engine::Color color);
    static void Label(const std::string& text, engine::Color color);
    static void BeginBox(const std::string& id, float height);
    static void EndBox();
    static void SameLine();
    static void FlexibleSpace(float right);

    // Runs one GUI pass now (the frame hook does this each frame).
    static void Pass();
};

}  // namespace qx
