/*
 * Builds a dialog's object tree by hand and answers its loads, so that tests run without template
 * files. A test adds children to a TipTemplate, calls Wake to add the view and activate the root,
 * steps time with Seconds and reads the result through the query methods. TipLoader stands in for
 * the loader service and keeps its requests, while Constants gathers the texts and maps a dialog
 * reads and installs them with Use.
 */
#pragma once
// Tip dialogs in templates built in code: a view on a root with its element table, labels,
// sprites, textures and half-second tween groups as elements, and a loader that serves images at
// once and UI templates from factories.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "testing/EngineSteps.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::tiptest {

using engine::GameObject;
using engine::Ref;

constexpr float kGroupTime = 0.5f;

// A one-stage group on `go` whose alpha step on `target` takes `duration`.
inline Ref<nTweenGroup> AddAlphaGroup(const Ref<GameObject>& go, const Ref<GameObject>& target,
                                      float duration = kGroupTime) {
    // The step works on alpha, so its target is given a widget to carry it.
    target->AddComponent<widgets::Widget>();
    auto group = go->AddComponent<nTweenGroup>();
    nTweener step;
    step.groupId = 1;
    step.nStyle = nTweenStyle::Alpha;
    step.target = target;
    // Start and end are equal, so the group takes up its duration without changing how the target
    // looks.
    step.tweener.from = {1, 0, 0, 0};
    step.tweener.to = {1, 0, 0, 0};
    step.tweener.duration = duration;
    group->tweens.push_back(step);
    return group;
}

// Images come back at once as textures named "image<id>"; UI templates are made by the factory of
// their id under the requested parent (none: the load fails).
class TipLoader final : public IQXL {
  public:
    struct Request {
        int32_t id;
        QXLResType type;
        int32_t priority;
    };
    // Requests in the order they came, including those that failed.
    std::vector<Request> requests;
    // Factories by template id. Each load calls the factory again, so whether it hands out a new
    // object is up to the factory.
    std::map<int32_t, std::function<Ref<GameObject>()>> templates;

    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType resType, engine::Vector3,
                             engine::Quaternion, engine::Transform* parent, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t prority, bool, bool) override {
        requests.push_back({id, resType, prority});
        if (resType == QXLResType::TemplateUIComponent || resType == QXLResType::TemplateRole) {
            auto it = templates.find(id);
            if (it == templates.end()) {
                // An unknown template still calls back, with an empty object and the last argument
                // true; the successful paths pass false.
                InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
                return {};
            }
            auto go = it->second();
            // Placed under the parent before the callback runs, so the callback finds the object
            // where it belongs.
            if (parent) go->transform().SetParent(parent, false);
            InvokeGuarded(onLoaded, Ref<engine::Object>(go), false);
            // The result travels through the callback alone; the returned reference is empty on
            // success as well.
            return {};
        }
        // Whatever is not a template load gets a texture, whatever its type. The name carries the
        // id, so Image can tell which picture a widget received.
        auto texture = engine::Texture2D::Create(4, 4);
        texture->set_name("image" + std::to_string(id));
        InvokeGuarded(onLoaded, Ref<engine::Object>(texture), false);
        return {};
    }
    int Count(int32_t id, QXLResType type) const {
        int n = 0;
        // The comparison adds 1 for a request that matches both id and type, and 0 otherwise.
        for (const auto& r : requests) n += r.id == id && r.type == type;
        return n;
    }
};

// A template root (inactive until Wake) with its element table.
struct TipTemplate {
    Ref<GameObject> root = GameObject::Create("Tip");
    Ref<QXRefData> table;

    TipTemplate() {
        // While the root is inactive a view added to it does not wake, so the elements should be
        // in place before Wake is called.
        root->SetActive(false);
        table = root->AddComponent<QXRefData>();
    }
    ~TipTemplate() {
        // A dialog may have destroyed its own root by now, hence the check. Destroying at once
        // leaves nothing behind for the next test.
        if (root) engine::DestroyImmediate(root);
    }
    Ref<GameObject> Child(int id, const std::string& name = {}) {
        auto go = GameObject::Create(name.empty() ? "e" + std::to_string(id) : name);
        go->transform().SetParent(&root->transform(), false);
        // Id 0 makes a plain child that the element table does not know, as used for the targets
        // of groups.
        if (id != 0) table->SetElement(id, go);
        return go;
    }
    Ref<widgets::Label> Label(int id, const std::string& text = {}) {
        auto l = Child(id)->AddComponent<widgets::Label>();
        l->set_text(text);
        return l;
    }
    Ref<widgets::Sprite> Sprite(int id) { return Child(id)->AddComponent<widgets::Sprite>(); }
    Ref<widgets::Texture> Texture(int id) { return Child(id)->AddComponent<widgets::Texture>(); }
    Ref<widgets::Widget> Widget(int id) { return Child(id)->AddComponent<widgets::Widget>(); }
    // A one-stage group whose alpha step on its own target takes `duration`.
    Ref<nTweenGroup> Group(int id, float duration = kGroupTime) {
        return AddAlphaGroup(Child(id), Child(0, "target" + std::to_string(id)), duration);
    }
    template <class T>
    Ref<T> Wake() {
        // The view is added first and woken by the activation after it, with the table already
        // filled.
        auto view = root->AddComponent<T>();
        root->SetActive(true);
        return view;
    }
    std::string Text(int id) const {
        auto l = table->GetEngineElement<widgets::Label>(id, false);
        // Tells a missing label apart from a label whose text is empty.
        return l ? l->text() : "<none>";
    }
    bool Shown(int id) const {
        auto go = table->GetEngineElementSceneObject(id);
        // Looks at the object's own flag, so the answer does not depend on whether the root is
        // active.
        return go && go->activeSelf();
    }
    float Alpha(int id) const {
        auto w = table->GetEngineElement<widgets::Widget>(id, false);
        // Lies outside the range of a real alpha, so a missing widget cannot pass for a
        // transparent one.
        return w ? w->alpha() : -1;
    }
    std::string Image(int id) const {
        auto t = table->GetEngineElement<widgets::Texture>(id, false);
        // Empty both when there is no texture widget and when the widget has no picture yet.
        return t && t->mainTexture() ? t->mainTexture()->name() : "";
    }
    bool Playing(int id) const {
        auto g = table->GetEngineElement<nTweenGroup>(id, false);
        return g && g->IsPlaying();
    }
};

// Time moves in steps of 0.01 s, so a half-second group ends after about 50 steps and not in one
// jump.
inline void Seconds(double s) { testing::StepSeconds(s, 0.01f); }

}  // namespace qx::tiptest

#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::tiptest {

// Constant texts, text maps and int maps for one test.
struct Constants {
    using Texts = OrderedMap<int32_t, std::string>;
    using Ints = OrderedMap<int32_t, int32_t>;
    std::shared_ptr<Texts> texts = std::make_shared<Texts>();
    std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Texts>>> textMaps =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<Texts>>>();
    std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<Ints>>> intMaps =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<Ints>>>();

    // Returns the object so that calls can be chained; a repeated id replaces the earlier text.
    Constants& Text(int32_t id, std::string text) {
        texts->insert_or_assign(id, std::move(text));
        return *this;
    }
    Constants& TextMap(int32_t id, Texts map) {
        textMaps->insert_or_assign(id, std::make_shared<Texts>(std::move(map)));
        return *this;
    }
    Constants& IntMap(int32_t id, Ints map) {
        intMaps->insert_or_assign(id, std::make_shared<Ints>(std::move(map)));
        return *this;
    }
    // Installs a new dictionary with the maps gathered so far. Call it last, after the texts and
    // maps have been added.
    void Use() {
        auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
        dict->set_StrDicts(texts);
        dict->set_StrDDicts(textMaps);
        dict->set_I32DDicts(intMaps);
        toolkittest::UseConstants(dict);
    }
};

}  // namespace qx::tiptest
