#pragma once
// Hint markers: anchors that templates place, registered by parent id (a screen's id or an
// explicit one) and index; the pooled hint bubble shown on an anchor; and the routing of the
// server's hints to the notice overlay or to the screen they name.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "framework/PoolUnit.h"
#include "uirecords/UIHintItem.h"

namespace com::tolvo::messages {
class UIHintResponse;
class UIHintListResponse;
}  // namespace com::tolvo::messages

namespace qx {

class UIHintView;

// The owner of shown bubbles, told when an anchor is released so it can show its next hint.
class IHintParent {
  public:
    virtual ~IHintParent() = default;
    virtual void OnEndHintAnim() = 0;
};

class UIHintPosition : public engine::Behaviour {
  public:
    using Table = std::map<int32_t, engine::Ref<UIHintPosition>>;

    int32_t index = 0;
    // Released a short fixed delay after a bubble starts rather than when its animation ends.
    bool faster = true;
    // Kept for templates; the delay comes from the constant dictionary.
    float fastDelay = 0.4f;
    // 0: the id of the enclosing screen.
    int32_t parentId = 0;
    // Half-widths of the random spread of bubbles.
    engine::Vector2 posRect;
    bool free = true;

    // Stores the index and registers again, replacing an anchor already at it.
    void set_Index(int32_t value);
    // Drops every anchor of that parent id.
    static void Unregist(int32_t parentId);
    // Frees every anchor of that parent id and returns their bubbles to the pool.
    static void Reset(int32_t parentId);
    static const Table* GetSceneUIHintPosition(int32_t sceneId);
    // The registered anchor, else a new anchor object under `parent`, else none.
    static engine::Ref<UIHintPosition> Get(int32_t parentId, int32_t index,
                                           engine::Ref<engine::Transform> parent = {});

    void AddHint(const engine::Ref<UIHintView>& hint);
    void RemoveHint(const engine::Ref<UIHintView>& hint);
    const std::vector<engine::Ref<UIHintView>>& hints() const { return hints_; }

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Start() override { regist(false); }
    void OnDestroy() override;

  private:
    void regist(bool force);
    static void regist(int32_t parentId, const engine::Ref<UIHintPosition>& anchor, bool force);
    void RemoveAllHints();

    std::vector<engine::Ref<UIHintView>> hints_;
};

class UIHintView : public QXRefPoolBehaviour {
  public:
    using UIHintItem = com::tolvo::messages::UIHintItem;

    static constexpr int32_t TopHintParentId = 102;
    static constexpr int32_t DefaultTemplateId = 2001;
    static constexpr int32_t FastReleaseConstId = 361;
    static constexpr float DefaultFastRelease = 0.17f;
    static constexpr int kText = 1, kIcon = 2, kIconFrame = 3, kPicture = 4, kAnimBase = 10;
    static constexpr const char* kInactiveAnchor = "这是一个错误的Hint!!!!";

    // Response 111: every hint of the list to the overlay (id 102) or to the screen of its id.
    static void AddHint(const com::tolvo::messages::UIHintListResponse& list);
    // Response 75.
    static void AddHint(const std::shared_ptr<com::tolvo::messages::UIHintResponse>& hint);
    static UIHintItem Parse(const com::tolvo::messages::UIHintResponse& hint);
    static std::shared_ptr<UIHintItem> Parse(const std::string& message, uint8_t index,
                                             int32_t spriteIcon, bool waitfor, int8_t showType,
                                             int32_t templateId);
    // Shows a bubble of the item on the anchor: a copy of `object` when given, else the item's
    // template from the pool. `parent` (an IHintParent behaviour) is told when the anchor frees.
    static void Active(engine::Ref<engine::Behaviour> parent, engine::Ref<UIHintPosition> anchor,
                       const UIHintItem& item, engine::Ref<engine::GameObject> object = {});
    // The release delay of fast anchors in seconds.
    static float FastReleaseDelay();

    engine::Ref<engine::Behaviour> parent;
    engine::Ref<UIHintPosition> HintPos;
    const UIHintItem& response() const { return response_; }
    void set_Response(const UIHintItem& item);
    // The tween group element the item's show type plays.
    static int AnimationId(int8_t showType);

  private:
    static void Place(const engine::Ref<engine::Behaviour>& parent,
                      const engine::Ref<UIHintPosition>& anchor, const UIHintItem& item,
                      const engine::Ref<engine::GameObject>& go);
    void Init();
    void OnEndAnim();
    static void Release(const engine::Ref<UIHintPosition>& anchor,
                        const engine::Ref<engine::Behaviour>& parent);

    UIHintItem response_;
};

}  // namespace qx
