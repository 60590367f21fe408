#pragma once
// The outcome of a point's battle (68080), over the battle screen: which way the point went.
// In the guided war it is filled once; later records leave it as it is.
#include <cstdint>

#include "protocol/ClanFightPointResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

class ClanFightBattleResultView
    : public QXSceneViewer<com::tolvo::messages::ClanFightPointResponse> {
  public:
    using Record = com::tolvo::messages::ClanFightPointResponse;
    static constexpr int32_t SceneId = 68080, BattleSceneId = 68071;
    // Elements: the point's name, the picture, the three outcomes, the holder's flag.
    static constexpr int32_t kName = 1, kPicture = 2, kHeld = 4, kTaken = 5, kCleared = 6,
                             kFlag = 7;
    static constexpr int32_t kResultTexts = 22802, kTakenImage = 90012, kClearedImage = 90013;
    static constexpr int32_t kImagePriority = 50;
    static constexpr int32_t kClose = 1;

    // Which outcome a record shows: 4, 5 or 6.
    static int32_t Outcome(const Record& r);

    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;
    bool IsClanGuidWar() const { return _isClanGuidWar; }

  protected:
    void _OnInit() override;

  private:
    void showFlag(int32_t clanId);
    bool _isClanGuidWar = false;
};

void RegisterBattleResult();

}  // namespace qx::features::clanwar
