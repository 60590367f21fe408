#pragma once
// The super-VIP screen: how far the player's paid gold has come towards the amount the opening
// goto message names, and a further panel once it is reached. It follows the paid gold live.
#include <cstdint>
#include <optional>
#include <string>

#include "state/StateValues.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::shell::qq {

class QQSuperVipView : public QXSceneViewerNoneResponse, public IPlayerUpdateListener {
  public:
    static constexpr int32_t SceneId = 67016;
    static constexpr int kProgress = 52;
    static constexpr int kPanel = 60;
    static constexpr int kReachedMark = 70;
    static constexpr int kPicture = 333;
    static constexpr int32_t kMissingFormat = 7118;
    static constexpr int32_t kReachedText = 6306;
    static constexpr int32_t kTooEarlyHint = 6307;
    static constexpr int32_t kGotoText = 21903;
    static constexpr int32_t kLoadPriority = 50;

    std::string qqNum;
    std::string maskQQSymbol;
    std::optional<int32_t> needPayCount;
    bool _isFull = false;

    void HandleGotoMsg(const std::string& msg) override;
    void UpdatePlayerAttribute(const AttributeValue& val, int32_t attributeType,
                               AttributeValueType attributeValueType) override;
    void UpdateText(int32_t needPay, int32_t v);
    void _OnFunction(int key) override;

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    bool listening_ = false;
};

void RegisterSuperVipComponents();

}  // namespace qx::shell::qq
