#pragma once
// Shared pieces of the trigger, icon and colour tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/IAudioCtrl.h"
#include "app/tests/SilentAudio.h"
#include "base/OrderedMap.h"
#include "data/tests/EmptyConstData.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXTriggerSeams.h"
#include "widgets/Events.h"
#include "widgets/Sprite.h"

namespace qx::test {

// A constant dictionary of text maps and integer lists held in memory, registered as the service.
class TriggerConsts : public data::test::EmptyConstData {
  public:
    static std::shared_ptr<TriggerConsts> Install() {
        auto consts = std::make_shared<TriggerConsts>();
        QXServices::Instance().Regist<IConstData>(consts);
        return consts;
    }
    std::shared_ptr<StringDict> Dict(int32_t id) {
        auto map = std::make_shared<StringDict>();
        stringDicts.insert_or_assign(id, map);
        return map;
    }
    std::shared_ptr<StringDict> GetStringDict(int32_t id) override {
        auto it = stringDicts.find(id);
        return it == stringDicts.end() ? nullptr : it->second;
    }
    std::shared_ptr<I32List> GetI32List(int32_t id) override {
        auto it = i32Lists.find(id);
        return it == i32Lists.end() ? nullptr : it->second;
    }

    OrderedMap<int32_t, std::shared_ptr<StringDict>> stringDicts;
    OrderedMap<int32_t, std::shared_ptr<I32List>> i32Lists;
};

// Adds a scene object to an element table under an id.
inline void AddElement(const engine::Ref<engine::GameObject>& owner, int id,
                       const engine::Ref<engine::GameObject>& element) {
    auto table = owner->GetComponent<QXRefData>();
    if (!table) table = owner->AddComponent<QXRefData>();
    // Authored ids start at 1; the bounds element -1 is set on the built table.
    if (id < 1) {
        table->SetElement(id, QXRefObject(element));
    } else {
        table->AddItem<engine::GameObject>(id,
                                           engine::Ref<engine::Transform>(&element->transform()));
    }
}

// Writes what is played, in order, as "type:id".
class RecordingAudio : public apptest::SilentAudio {
  public:
    static std::shared_ptr<RecordingAudio> Install() {
        auto audio = std::make_shared<RecordingAudio>();
        QXServices::Instance().Regist<IAudioCtrl>(audio);
        return audio;
    }
    std::vector<std::string> played;

    using SilentAudio::Play;
    void Play(int32_t audioId, QXAudioType type, bool loop, bool smooth) override {
        played.push_back(std::to_string(static_cast<int>(type)) + ":" + std::to_string(audioId) +
                         (loop ? " loop" : "") + (smooth ? " smooth" : ""));
    }
};

// The guide manager's registry: writes each call as "regist:id", "unregist:id", "handle:id".
class RecordingGuideButtons : public IGuideButtons {
  public:
    static std::shared_ptr<RecordingGuideButtons> Install() {
        auto buttons = std::make_shared<RecordingGuideButtons>();
        QXServices::Instance().Regist<IGuideButtons>(buttons);
        return buttons;
    }
    std::vector<std::string> calls;
    void regist(IGuide* b) override {
        calls.push_back("regist:" + std::to_string(b->GetFunctionId()));
    }
    void unregist(IGuide* b) override {
        calls.push_back("unregist:" + std::to_string(b->GetFunctionId()));
    }
    void OnHandle(int32_t id) override { calls.push_back("handle:" + std::to_string(id)); }
};

// Keeps the grey sprites by name.
class RecordingLooks : public IWidgetLooks {
  public:
    static std::shared_ptr<RecordingLooks> Install() {
        auto looks = std::make_shared<RecordingLooks>();
        QXServices::Instance().Regist<IWidgetLooks>(looks);
        return looks;
    }
    std::vector<std::string> calls;
    void SetSpriteGray(widgets::Sprite& sprite, bool gray, bool recursion) override {
        calls.push_back(sprite.gameObject().name() + (gray ? " gray" : " plain") +
                        (recursion ? " deep" : ""));
    }
};

// A UI root with a camera for the UI layer.
struct UIScene {
    static constexpr int kUI = 5;
    UIScene() {
        root = engine::GameObject::Create("UIRoot");
        root->set_layer(kUI);
        root->AddComponent<widgets::UICamera>()->eventMask = 1 << kUI;
    }
    engine::Ref<engine::GameObject> Add(std::string name,
                                        const engine::Ref<engine::GameObject>& parent) {
        auto go = engine::GameObject::Create(std::move(name));
        go->set_layer(kUI);
        go->transform().SetParent(&parent->transform());
        return go;
    }
    // A touchable object with a listener: "UIRoot/<name>".
    engine::Ref<engine::GameObject> Button(std::string name) {
        auto go = Add(std::move(name), root);
        go->AddComponent<widgets::BoxCollider>();
        go->AddComponent<widgets::EventListener>();
        return go;
    }
    engine::Ref<engine::GameObject> root;
};

}  // namespace qx::test
