#pragma once
// Plain records of a tween group's configuration, scene objects replaced by their name paths, so
// that a group can be stored and rebuilt elsewhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace qx {

struct Vector4Editor {
    float x = 0, y = 0, z = 0, w = 0;
    static Vector4Editor Serialize(const TweenVector4& v);
    static TweenVector4 Deserialize(const Vector4Editor& r);
};

struct SceneObjectEditor {
    // The object's own name first, then its parent's, up to the root.
    std::vector<std::string> objNames;

    static SceneObjectEditor Serialize(const engine::Ref<engine::GameObject>& obj);
    static std::vector<std::string> GetParents(const engine::Ref<engine::GameObject>& obj);
    // How many leading names two paths share; -1 when the first names differ or a path is empty.
    static int GetCompareVal(const std::vector<std::string>& a, const std::vector<std::string>& b);
    // The live object whose name path matches best (at least its own name), or none.
    static engine::Ref<engine::GameObject> Deserialize(const SceneObjectEditor& r);
};

struct nTweenDataEditor {
    widgets::TweenMethod method = widgets::TweenMethod::Linear;
    widgets::TweenStyle style = widgets::TweenStyle::Once;
    bool ignoreTimeScale = false;
    float delay = 0;
    float duration = 1;
    widgets::TweenCurve animationCurve;
    bool steeperCurves = false;
    Vector4Editor from;
    Vector4Editor to;
    std::string text;

    static nTweenDataEditor Serialize(const nTweenData& d);
    static nTweenData Deserialize(const nTweenDataEditor& r);
};

struct nTweenerEditor {
    int32_t groupId = 0;
    int32_t selfId = 0;
    SceneObjectEditor target;
    nTweenStyle nStyle = nTweenStyle::Position;
    bool callback = true;
    nTweenDataEditor tweener;

    static nTweenerEditor Serialize(const nTweener& t);
    static nTweener Deserialize(const nTweenerEditor& r);
};

struct nTweenGroupDataEditor {
    int32_t sequenceId = 0;
    bool isAuto = false;
    nTweenGroup::PlayMode mMode = nTweenGroup::PlayMode::Once;
    bool fromNow = false;
    std::optional<std::vector<nTweenerEditor>> tweens;  // absent for a group without steps

    static nTweenGroupDataEditor Serialize(const nTweenGroup& g);
    // A new group on `host` (a component needs an object to live on).
    static engine::Ref<nTweenGroup> Deserialize(const nTweenGroupDataEditor& r,
                                                engine::GameObject& host);
};

}  // namespace qx
