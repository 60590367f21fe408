/*
 * Turns the loaded scene into text, one line per object that has a kind. Dump walks the roots
 * depth first, and Walk asks KindOf about each object and appends what Line builds for it. The
 * tests added through AddKind sit in one table that lasts as long as the program and are tried
 * before the built-in kinds. The field visit of OutlineHighlight, whose state Line prints, is
 * defined here too.
 */
#include "engine/SceneDump.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/OutlineHighlight.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Built on first use, so a kind can be added even while static objects of other files are still
// being constructed.
std::vector<std::pair<std::string, SceneDump::Test>>& Kinds() {
    static std::vector<std::pair<std::string, SceneDump::Test>> kinds;
    return kinds;
}

bool HasOwnState(const GameObject& go) {
    return go.GetComponent<Animator>() || go.GetComponent<OutlineHighlight>();
}

std::string Number(float v) {
    char text[32];
    // "-0.00" would make equal scenes differ.
    std::snprintf(text, sizeof text, "%.2f", v > -0.005f && v < 0.005f ? 0.0f : v);
    return text;
}

std::string Hex(Color c) {
    auto byte = [](float f) {
        // Clamping keeps each channel within two hex digits. A channel of 0.5 gives 127.5 + 0.5 =
        // 128, written as 80.
        const float clamped = f < 0 ? 0 : (f > 1 ? 1 : f);
        return static_cast<unsigned>(clamped * 255 + 0.5f);
    };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b),
                  byte(c.a));
    return text;
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (auto at = go.transform().parent(); at; at = at->parent())
        path = at->gameObject().name() + "/" + path;
    return path;
}

// Once an ancestor has a kind, underListed stays true for the whole subtree: a bare renderer three
// levels below a listed object is still left out, while one with an animator gets its own line.
void Walk(const GameObject& go, bool underListed, std::string& out) {
    std::string kind = SceneDump::KindOf(go);
    // A renderer alone inside a listed object belongs to it.
    if (!kind.empty() && underListed && kind == "model" && !HasOwnState(go)) kind.clear();
    if (!kind.empty()) out += SceneDump::Line(go) + "\n";
    for (Transform* child : go.transform().ChildrenRaw())
        Walk(child->gameObject(), underListed || !kind.empty(), out);
}

}  // namespace

void OutlineHighlight::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("on", on_);
    visitor.Field("colour", colour_);
    visitor.Field("width", width);
}

void SceneDump::AddKind(const std::string& kind, Test test) {
    for (auto& [name, existing] : Kinds())
        if (name == kind) {
            // Replacing the test in place keeps the kind's turn in the testing order.
            existing = std::move(test);
            return;
        }
    Kinds().emplace_back(kind, std::move(test));
}

std::string SceneDump::KindOf(const GameObject& go) {
    for (const auto& [name, test] : Kinds())
        if (test && test(go)) return name;
    // Reached only when no added test accepts the object. An object with both a particle system
    // and an animator is a "particle".
    if (go.GetComponent<ParticleSystem>()) return "particle";
    if (HasOwnState(go) || go.GetComponent<Renderer>()) return "model";
    return "";
}

std::string SceneDump::Line(const GameObject& go) {
    // The kind is worked out afresh, so a renderer that Walk leaves out still reads "model" when
    // Line is called for it directly.
    std::string kind = KindOf(go);
    std::string line =
        (kind.empty() ? std::string("object") : kind) + " \"" + go.name() + "\" " + PathOf(go);
    line += go.activeInHierarchy() ? " active" : " inactive";
    const Vector3 p = go.transform().position();
    line += " pos (" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
    if (auto animator = go.GetComponent<Animator>()) {
        const auto state = animator->GetCurrentAnimatorStateInfo(0).name;
        line += " anim " + (state.empty() ? std::string("(none)") : state);
        if (!animator->enabled()) line += " (off)";
        const auto triggers = animator->Triggers();
        if (!triggers.empty()) {
            line += " triggers ";
            for (size_t i = 0; i < triggers.size(); ++i) line += (i ? "," : "") + triggers[i];
        }
    }
    if (auto outline = go.GetComponent<OutlineHighlight>()) {
        line += outline->on()
                    ? " outline on " + Hex(outline->colour()) + " width " + Number(outline->width)
                    : " outline off";
    }
    if (auto particles = go.GetComponent<ParticleSystem>())
        line += particles->isPlaying() ? " playing" : " stopped";
    // The default layer says nothing; the others tell which camera draws the object.
    if (go.layer() != 0) {
        // A layer without a name is shown by its number.
        const std::string name = LayerMask::LayerToName(go.layer());
        line += " layer " + (name.empty() ? std::to_string(go.layer()) : name);
    }
    return line;
}

std::string SceneDump::Dump() {
    std::string out;
    for (auto& root : Scene::GetRootGameObjects()) Walk(*root, false, out);
    return out;
}

}  // namespace engine
