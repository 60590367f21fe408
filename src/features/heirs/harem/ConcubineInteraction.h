#pragma once
// A concubine's children as a snapping carousel (6090203): one card per child with its portrait,
// clan, first skill and relationship, and the goto the server attached to it. Filled by the
// family answer of kind 5 that the concubine screen asks for once the carousel has loaded.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "protocol/ChildrenInfo.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::heirs {

namespace imsg = com::tolvo::messages;
using ChildInfoRecord = std::shared_ptr<imsg::ChildrenInfo>;

// The panel-space x distance from the centre to the target (y and z 0).
engine::Vector3 CalculationCenter(const engine::Vector3& targetWorld,
                                  const engine::Vector3& centreWorld,
                                  const engine::Transform& panel);
// Where the panel goes to centre a card `distance` away: each component rounded to the nearest
// integer, halves to even.
engine::Vector3 SnapTarget(const engine::Vector3& panelLocal, const engine::Vector3& distance);

class ConcubineChildsInteractionItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kClan = 1, kRelationship = 2, kGoto = 4, kSkillDesc = 5, kPortrait = 6,
                             kSkillName = 7, kEntryTween = 100;
    static constexpr int32_t kClanFormat = 7098, kSkillFormat = 7099, kClanNames = 100055;

    ChildInfoRecord Resp;

    void Init(const ChildInfoRecord& child);
    void OnFunction(int32_t code);
};

class ConcubineChildsInteractionListView : public QXSceneViewer<imsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 6090203;
    static constexpr int32_t kCards = 1, kCardTemplate = 2, kScroll = 11, kOneTween = 300,
                             kManyTween = 301;
    static constexpr int8_t kChildren = 5;
    static constexpr float kDimmed = 0.5f, kSlideFrom = -769.5f, kSlideTime = 0.3f,
                           kSpringStrength = 10;
    static constexpr int kOpeningFrames = 5;

    struct CenterItem {
        engine::Ref<ConcubineChildsInteractionItem> item;
        engine::Vector3 Distance;
    };

    std::vector<engine::Ref<ConcubineChildsInteractionItem>> childsInteractionItems;
    std::vector<CenterItem> visibaleList;

    void DragStarted();
    void StoppedMoving();
    // The visible card nearest the middle springs there and is shown opaque; the card, or none.
    engine::Ref<ConcubineChildsInteractionItem> CheckCurrent();
    int Snaps() const { return snaps_; }

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void opening();
    void slide(const engine::Ref<ConcubineChildsInteractionItem>& card, bool last);
    int dragHook_ = -1;
    engine::Ref<engine::Object> hooked_;
    int snaps_ = 0;
};

void RegisterConcubineInteraction();

}  // namespace qx::features::heirs
