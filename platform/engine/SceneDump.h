#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// The scene's 3D objects as text, beside the widget dump: one line per object of a known kind,
// in scene order (roots, then children depth first), inactive ones included:
//   KIND "NAME" PATH active|inactive pos (X, Y, Z) [anim STATE [triggers A,B]] [outline ...]
//   [playing|stopped] [layer NAME]
// Kinds are tested in the order added, then the built-in "particle" (an object with a particle
// system, which says whether it plays), then "model" (an object with an animator, an outline
// highlight or a renderer). The layer is named unless it is the default one. A renderer alone under
// a listed object is part of that object and has no line of its own. Numbers have two decimals, so
// the text is stable.
class SceneDump {
  public:
    using Test = std::function<bool(const GameObject&)>;
    // Adding a kind of the same name again replaces its test. Code tables: they survive resets.
    static void AddKind(const std::string& kind, Test test);
    // The kind of the object, "" when it has none.
    static std::string KindOf(const GameObject& go);
    static std::string Line(const GameObject& go);
    static std::string Dump();
};

}  // namespace engine
