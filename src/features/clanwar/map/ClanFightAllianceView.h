#pragma once
// The alliance (68079): the two other clans of the war side by side, the partner marked with its
// state, and a button each to ask for an alliance or act on the one there is; the server decides,
// the screen redraws on the controller's alliance event.
#include <array>
#include <cstdint>

#include "network/GameEventManager.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::clanwar {

class ClanFightAllianceView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68079;
    // Elements of the first clan; the second's are 100 more.
    static constexpr int32_t kEmblem = 100, kState = 101, kButton = 102, kName = 103, kStep = 100;
    static constexpr int32_t kEmblems = 100023, kTexts = 22719, kOtherAlliance = 22720,
                             kAsk = 22721, kRealmNames = 100022;
    static constexpr int32_t kAlliedSkin = 1050050, kPlainSkin = 1050010;
    static constexpr int32_t kDialogComponent = 50002001, kMessageComponent = 50002002,
                             kPriority = 60;
    static constexpr int8_t AskAlliance = 10, EndAlliance = 25, AnswerAlliance = 26;
    static constexpr int8_t Allied = 2;

    const std::array<int32_t, 2>& OtherClanIds() const { return otherClanIds; }
    void UpdateAlliance();
    OutPtr OnUpdateAlliance(const InputPtr& input);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    GameEventHandler handler();
    std::array<int32_t, 2> otherClanIds{};
};

void RegisterAlliance();

}  // namespace qx::features::clanwar
