#pragma once
// The harem entry: the door to the concubine list and to the children list, with the harem's
// activities (family answer 396 kind 0) and its summary texts and pictures. It asks for its
// data (231 kind 0) when it is created.
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/FamilyChallengeResponse.h"
#include "protocol/QX8_FamilyResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::heirs {

namespace hmsg = com::tolvo::messages;

// Whether the player has a child (a general of type 1).
bool HasChildren();
// The harem's screens close by their keys only: a tap on the frame's background does nothing.
void KeepOpenOnBackgroundTap(const engine::Ref<IQXUIBackground>& background);

class HaremGameplayItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kPicture = 2;
    // The text of ours: the campaign's road holds 6282 as its fight-power format.
    static constexpr int32_t kNoChildText = 9736282;

    std::shared_ptr<hmsg::FamilyChallengeResponse> Resp;

    void Init(const std::shared_ptr<hmsg::FamilyChallengeResponse>& challenge);
    void SetGuildId(int32_t id);
    void OnFunction(int32_t code);
};

class HaremEntryView : public QXSceneViewer<hmsg::QX8_FamilyResponse> {
  public:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    static constexpr int32_t SceneId = 97302;
    static constexpr int32_t kConcubinePicture = 1, kChildrenPicture = 2, kConcubineCount = 3,
                             kChildrenCount = 4, kConcubinePower = 5, kChildrenPower = 6,
                             kItems = 10, kItemTemplate = 11, kChildrenButton = 50;
    static constexpr int32_t kConcubinesCode = 100, kChildrenCode = 101;
    static constexpr int32_t kNoChildText = 6283, kGuideBase = 60900101;
    static constexpr int32_t kConcubineList = 60901, kChildList = 60911;
    static constexpr int8_t kEntry = 0, kConcubines = 1;
    static constexpr int32_t kMessageDialog = 50002002, kMessagePriority = 60;

    std::vector<engine::Ref<HaremGameplayItem>> haremGameplayItems;

    void UpdateData();
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnInit() override;
};

void RegisterHaremEntry();

}  // namespace qx::features::heirs
