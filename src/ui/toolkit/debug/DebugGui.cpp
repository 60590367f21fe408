#include "ui/toolkit/debug/DebugGui.h"

#include <imgui.h>

#include <algorithm>
#include <map>

#include "base/StaticReset.h"
#include "engine/Camera.h"
#include "engine/Loop.h"
#include "engine/Time.h"

namespace qx {

namespace {

struct State {
    ImGuiContext* context = nullptr;
    uint64_t hook = 0;
    uint64_t nextId = 1;
    std::map<uint64_t, DebugGui::Drawer> drawers;
    std::vector<DebugGui::Item> building;
    std::vector<DebugGui::Item> last;
    // Pointer steps still to play, one per pass: where the pointer is and whether it is down.
    struct Step {
        ImVec2 at;
        bool down;
    };
    std::vector<Step> pointer;
    // Where each window was after the last pass, so a move of its caller's rectangle can be told
    // from the place the pointer dragged it to.
    std::map<std::string, ImVec2> placed;
    int nextPushId = 0;
};

void Shutdown(State& s) {
    if (s.hook != 0) engine::Loop::RemoveHook(s.hook);
    if (s.context) ImGui::DestroyContext(s.context);
    s = State();
}

State& S() {
    static State state;
    static StaticResetRegistration reset([] { Shutdown(state); });
    return state;
}

ImVec4 Im(engine::Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

void Record(DebugGui::Kind kind, const std::string& text, engine::Color color, bool on = false) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::GetItemRectSize();
    S().building.push_back(
        {kind, text, color, engine::Vector2(min.x, min.y), engine::Vector2(size.x, size.y), on});
}

// A label made unique within the pass, so equal captions stay separate widgets.
std::string Unique(const std::string& text) {
    return text + "##" + std::to_string(S().nextPushId++);
}

void EnsureContext() {
    auto& s = S();
    if (s.context) return;
    IMGUI_CHECKVERSION();
    s.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The atlas is built so frames can run; nothing ever draws it.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
}

}  // namespace

uint64_t DebugGui::Add(Drawer drawer) {
    auto& s = S();
    EnsureContext();
    if (s.hook == 0) s.hook = engine::Loop::AddHook(engine::FramePoint::EndOfFrame, [] { Pass(); });
    const uint64_t id = s.nextId++;
    s.drawers[id] = std::move(drawer);
    return id;
}

void DebugGui::Remove(uint64_t id) { S().drawers.erase(id); }

const std::vector<DebugGui::Item>& DebugGui::Items() { return S().last; }

std::vector<std::string> DebugGui::Texts(Kind kind) {
    std::vector<std::string> out;
    for (const auto& i : S().last)
        if (i.kind == kind) out.push_back(i.text);
    return out;
}

const DebugGui::Item* DebugGui::Find(Kind kind, const std::string& text) {
    for (const auto& i : S().last)
        if (i.kind == kind && i.text == text) return &i;
    return nullptr;
}

bool DebugGui::Click(Kind kind, const std::string& text) {
    const Item* item = Find(kind, text);
    if (!item) return false;
    const ImVec2 at(item->min.x + item->size.x / 2, item->min.y + item->size.y / 2);
    // Hover first, press on the next pass, release on the one after.
    S().pointer = {{at, false}, {at, true}, {at, false}};
    return true;
}

bool DebugGui::Drag(Kind kind, const std::string& text, engine::Vector2 delta) {
    const Item* item = Find(kind, text);
    if (!item) return false;
    const ImVec2 from(item->min.x + item->size.x / 2, item->min.y + 4);
    const ImVec2 to(from.x + delta.x, from.y + delta.y);
    S().pointer = {{from, false}, {from, true}, {to, true}, {to, false}};
    return true;
}

void DebugGui::Pass() {
    auto& s = S();
    EnsureContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(engine::Screen::width()),
                            static_cast<float>(engine::Screen::height()));
    io.DeltaTime = std::max(engine::Time::unscaledDeltaTime(), 1.0f / 1000);
    if (!s.pointer.empty()) {
        io.MousePos = s.pointer.front().at;
        io.MouseDown[0] = s.pointer.front().down;
        s.pointer.erase(s.pointer.begin());
    } else {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        io.MouseDown[0] = false;
    }
    s.building.clear();
    s.nextPushId = 0;
    ImGui::NewFrame();
    // A copy: a drawer may remove itself.
    auto drawers = s.drawers;
    for (auto& [id, draw] : drawers)
        if (draw) draw();
    ImGui::Render();
    s.last = std::move(s.building);
    s.building.clear();
}

bool DebugGui::Begin(const std::string& title, engine::Vector2& pos, engine::Vector2& size,
                     bool resized) {
    // The window keeps one id whatever its title says.
    const std::string id = "###0";
    // The caller's rectangle is applied only when the caller moved it; otherwise the GUI keeps
    // the place the pointer dragged the window to.
    auto& placed = S().placed;
    const auto last = placed.find(id);
    if (last == placed.end() || last->second.x != pos.x || last->second.y != pos.y)
        ImGui::SetNextWindowPos(ImVec2(pos.x, pos.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y), resized ? ImGuiCond_Always : ImGuiCond_Once);
    const bool open = ImGui::Begin((title + id).c_str(), nullptr,
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    const ImVec2 p = ImGui::GetWindowPos();
    placed[id] = p;
    const ImVec2 z = ImGui::GetWindowSize();
    pos = engine::Vector2(p.x, p.y);
    size = engine::Vector2(z.x, z.y);
    S().building.push_back({Kind::Window, title, engine::Color::white(), pos, size, open});
    return open;
}

void DebugGui::End() { ImGui::End(); }

bool DebugGui::Button(const std::string& text, engine::Vector2 size, engine::Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, Im(color));
    const bool pressed = ImGui::Button(Unique(text).c_str(), ImVec2(size.x, size.y));
    ImGui::PopStyleColor();
    Record(Kind::Button, text, color);
    return pressed;
}

bool DebugGui::Toggle(const std::string& text, bool& value, engine::Color color) {
    ImGui::PushStyleColor(ImGuiCol_Text, Im(color));
    const bool changed = ImGui::Checkbox(Unique(text).c_str(), &value);
    ImGui::PopStyleColor();
    Record(Kind::Toggle, text, color, value);
    return changed;
}

void DebugGui::Label(const std::string& text, engine::Color color) {
    ImGui::TextColored(Im(color), "%s", text.c_str());
    Record(Kind::Label, text, color);
}

void DebugGui::BeginBox(const std::string& id, float height) {
    ImGui::BeginChild(id.c_str(), ImVec2(0, height), true);
    Record(Kind::Box, id, engine::Color::white());
}

void DebugGui::EndBox() { ImGui::EndChild(); }

void DebugGui::SameLine() { ImGui::SameLine(); }

void DebugGui::FlexibleSpace(float right) {
    const float avail = ImGui::GetContentRegionAvail().x;
    if (avail > right) ImGui::SameLine(ImGui::GetCursorPosX() + avail - right);
}

}  // namespace qx
