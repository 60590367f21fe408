/*
 * Converts a tween group to plain records and back, with one record type for each level: group,
 * step, tween data and vector. The Serialize and Deserialize of a level call those of the level
 * below. A target object becomes a list of names and is found again by searching the live
 * transforms for the best match. What a rebuilt group points at therefore depends on the scene it
 * is rebuilt in.
 */
#include "ui/toolkit/tween/TweenExport.h"

#include "engine/Transform.h"

namespace qx {

Vector4Editor Vector4Editor::Serialize(const TweenVector4& v) { return {v.x, v.y, v.z, v.w}; }
TweenVector4 Vector4Editor::Deserialize(const Vector4Editor& r) { return {r.x, r.y, r.z, r.w}; }

std::vector<std::string> SceneObjectEditor::GetParents(const engine::Ref<engine::GameObject>& obj) {
    std::vector<std::string> names;
    if (!obj) return names;
    for (engine::Transform* t = &obj->transform(); t; t = t->parent().Get()) {
        names.push_back(t->gameObject().name());
    }
    return names;
}

SceneObjectEditor SceneObjectEditor::Serialize(const engine::Ref<engine::GameObject>& obj) {
    return {GetParents(obj)};
}

int SceneObjectEditor::GetCompareVal(const std::vector<std::string>& a,
                                     const std::vector<std::string>& b) {
    if (a.empty() || b.empty() || a[0] != b[0]) return -1;
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return static_cast<int>(n);
}

// For the stored names Icon, Row, Panel a candidate Icon, Row, Window scores 2 and Icon, Panel
// scores 1. Only a strictly higher score replaces the best, so the first of equals wins, and -1
// never beats the initial 0. An empty path, as a null target gives, therefore finds nothing.
engine::Ref<engine::GameObject> SceneObjectEditor::Deserialize(const SceneObjectEditor& r) {
    engine::Ref<engine::GameObject> best;
    int bestScore = 0;
    for (auto& t : engine::FindObjectsOfType<engine::Transform>(true)) {
        engine::Ref<engine::GameObject> go(&t->gameObject());
        int score = GetCompareVal(r.objNames, GetParents(go));
        if (score > bestScore) {
            bestScore = score;
            best = go;
        }
    }
    return best;
}

namespace {
// The fields a tweener's data and its record hold alike.
template <class From, class To>
void CopyPlainTweenFields(const From& f, To& t) {
    // Used in both directions, so a field added here must have the same name in nTweenData and
    // nTweenDataEditor. The callers convert from and to themselves because those types differ.
    t.method = f.method;
    t.style = f.style;
    t.ignoreTimeScale = f.ignoreTimeScale;
    t.delay = f.delay;
    t.duration = f.duration;
    t.animationCurve = f.animationCurve;
    t.steeperCurves = f.steeperCurves;
    t.text = f.text;
}
}  // namespace

nTweenDataEditor nTweenDataEditor::Serialize(const nTweenData& d) {
    nTweenDataEditor r;
    CopyPlainTweenFields(d, r);
    r.from = Vector4Editor::Serialize(d.from);
    r.to = Vector4Editor::Serialize(d.to);
    return r;
}

nTweenData nTweenDataEditor::Deserialize(const nTweenDataEditor& r) {
    nTweenData d;
    CopyPlainTweenFields(r, d);
    d.from = Vector4Editor::Deserialize(r.from);
    d.to = Vector4Editor::Deserialize(r.to);
    return d;
}

nTweenerEditor nTweenerEditor::Serialize(const nTweener& t) {
    // The values are matched to the record's fields by position, so a reordering in the struct
    // must be mirrored here.
    return {t.groupId, t.selfId,   SceneObjectEditor::Serialize(t.target),
            t.nStyle,  t.callback, nTweenDataEditor::Serialize(t.tweener)};
}

nTweener nTweenerEditor::Deserialize(const nTweenerEditor& r) {
    nTweener t;
    t.groupId = r.groupId;
    t.selfId = r.selfId;
    t.target = SceneObjectEditor::Deserialize(r.target);
    t.nStyle = r.nStyle;
    t.callback = r.callback;
    t.tweener = nTweenDataEditor::Deserialize(r.tweener);
    return t;
}

nTweenGroupDataEditor nTweenGroupDataEditor::Serialize(const nTweenGroup& g) {
    nTweenGroupDataEditor r;
    r.sequenceId = g.sequenceId;
    r.isAuto = g.isAuto;
    r.fromNow = g.fromNow;
    r.mMode = g.mMode;
    // An empty list leaves the record's tweens absent; Deserialize treats absent and empty alike.
    if (!g.tweens.empty()) {
        r.tweens.emplace();
        for (const auto& t : g.tweens) r.tweens->push_back(nTweenerEditor::Serialize(t));
    }
    return r;
}

engine::Ref<nTweenGroup> nTweenGroupDataEditor::Deserialize(const nTweenGroupDataEditor& r,
                                                            engine::GameObject& host) {
    // Fields first, then activation: the group registers its id when it wakes.
    bool active = host.activeSelf();
    host.SetActive(false);
    auto g = host.AddComponent<nTweenGroup>();
    g->sequenceId = r.sequenceId;
    g->isAuto = r.isAuto;
    g->fromNow = r.fromNow;
    g->mMode = r.mMode;
    if (r.tweens && !r.tweens->empty()) {
        for (const auto& t : *r.tweens) g->tweens.push_back(nTweenerEditor::Deserialize(t));
    }
    // A host that was inactive stays so, and its group wakes only when something activates it.
    host.SetActive(active);
    return g;
}

}  // namespace qx
