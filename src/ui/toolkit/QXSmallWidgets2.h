#pragma once
// More small components templates attach to their objects: a cooldown line, delayed renderers,
// a table that follows a widget's size, a texture from the loader, timed self-destruction and
// effect stops; and static helpers over signal receivers and click triggers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "app/CDTimeManager.h"
#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/ResponseParseHelper.h"
#include "protocol/CDTimeResponse.h"
#include "widgets/Layout.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx {

class IQXSceneViewer;
class QXUIEventTrigger;

// A cooldown line bound to one cooldown record; it follows the cooldown store while it lives.
class QXCDTimeItem : public QXRefThriftBehaviour<com::tolvo::messages::CDTimeResponse>,
                     public IUpdateListener<CDTimeResponsePtr, int32_t> {
  public:
    static constexpr int32_t ColorDictId = 70002;

    // True without a record, when the record says so, or when the cooldown has run out.
    bool IsUseable() const;

    void UpdateItem(const CDTimeResponsePtr& item, const int32_t& key, EUpdateType type) override;
    void UpdateItemList(Map& items) override { (void)items; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    bool registered_ = false;
};

// Switches a renderer on a few frame ends after waking, once the UI around it has settled.
class QXRenderDelayActive : public QXBehaviour {
  public:
    engine::Ref<engine::Renderer> mRender;
    int32_t frames = 2;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// Has a table lay out again whenever a widget inside it changes size.
class QXWidgetDimensionsChangedHelper : public engine::Behaviour {
  public:
    engine::Ref<widgets::Widget> widget;
    engine::Ref<widgets::Table> table;

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnDimensionsChanged(widgets::Widget& w);

    int listener_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Puts an image from the loader on a texture widget when it wakes.
class TextureLoader : public QXBehaviour {
  public:
    engine::Ref<widgets::Texture> texture;
    int32_t imageId = 0;
    int32_t resType = 0;

    void LoadTexture();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// A one-off effect object: optionally tells another object when its wait is over, and removes
// itself after a while.
class SM_destroyThisTimedC : public engine::Behaviour {
  public:
    float destroyTime = 5;
    float skillTime = 0.1f;
    float skill_wait_time = 0;
    engine::Ref<engine::GameObject> eventReceiver;
    std::string callWhenFinish;
    int32_t lineIndex = 0;

    // Sends callWhenFinish with lineIndex to the receiver, which need not handle it.
    void createOther();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
};

// Freezes the particle systems below its object a while after it starts.
class SM_StopEffect : public engine::Behaviour {
  public:
    float time = 0;

    void Stop();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override;
};

// Which value types a signal receiver takes, so the helper below can subscribe it to each.
class ISignalTypes {
  public:
    virtual ~ISignalTypes() = default;
    virtual std::vector<std::type_index> SignalTypes() const = 0;
};

// Base of a receiver of the signal hub for the value types T...: declare the types here once
// and the helper subscribes every one of them.
template <class... T>
class SignalReceiverOf : public ISignalReciever, public ISignalTypes, public ISignalReceiver<T>... {
  public:
    std::vector<std::type_index> SignalTypes() const override {
        return {std::type_index(typeid(T))...};
    }
};

class QXSimpleSignalsHelper {
  public:
    // One subscription per declared type, in the order declared; a receiver that declares no
    // types is left alone.
    static void Add(ISignalReciever* receiver);
    static void Remove(ISignalReciever* receiver);
};

class QXUIEventTriggerExtension {
  public:
    static IQXSceneViewer* GetParentScene(QXUIEventTrigger& trigger);
    static engine::Vector3 GetScreenPoint(QXUIEventTrigger& trigger);
    static void Focus(QXUIEventTrigger& trigger, std::function<void()> callback);
};

// Registers the components above under their template names.
void RegisterSmallWidgets2();

}  // namespace qx
