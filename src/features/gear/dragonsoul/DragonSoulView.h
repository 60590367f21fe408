#pragma once
// The dragon soul page of the character screen: the player-wide soul's level, experience and the
// bonuses of this level and the next.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "framework/QXRefThriftBehaviour.h"

namespace com::tolvo::messages {
class QX8_LoongSoulResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

class DragonSoulSelectPanel;

// The bonuses of this level in text 100 and the next level's in text 200 (each line written in
// turn, so the last stays): level 0 shows the next level's at zero, the last level its own as the
// next. Completes the record's maps so.
void FillSoulAttributes(IQXRefData& table, com::tolvo::messages::QX8_LoongSoulResponse& soul);

class DragonSoulView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_LoongSoulResponse> {
  public:
    static constexpr int16_t kResponse = 329;
    static constexpr int32_t kHidden = 1, kLevel = 2, kBar = 3, kExp = 4, kLine = 100;
    static constexpr int32_t kNextLine = 200, kPanelMount = 999;
    static constexpr int32_t kTitleText = 6023, kLevelText = 7017, kCountText = 1005;
    static constexpr int32_t kAttributeText = 7048;
    static constexpr int8_t kState = 0, kFed = 1;

    std::shared_ptr<com::tolvo::messages::QX8_LoongSoulResponse> resp;
    engine::Ref<DragonSoulSelectPanel> selectPanel;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void FillAttributeValue();
    // Opens the feeding panel (loaded under 999 on the first press).
    void OnFunction();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    bool panelLoading_ = false;
};

void RegisterDragonSoulView();

}  // namespace qx::features::gear
