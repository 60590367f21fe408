#pragma once
// The identity screens: the in-game form where the holder types a name and an identity number
// (checked for its form before anything is sent) or claims the award once registered, and the
// notice with the server's texts that claims the award or leads to the registration page.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "protocol/QX8_PlayerRealResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx::shell {

class InternalRealNameCheckView
    : public QXSceneViewer<com::tolvo::messages::QX8_PlayerRealResponse> {
  public:
    static constexpr int32_t SceneId = 60255;
    static constexpr int16_t ResponseType = 409;
    static constexpr int32_t kAwards = 1;
    static constexpr int32_t kNameInput = 2;
    static constexpr int32_t kNumberInput = 3;
    static constexpr int32_t kInputForm = 10;
    static constexpr int32_t kClaimForm = 11;
    // Hints: a field left empty, a number of the wrong form; the game-end notice.
    static constexpr int32_t kEmptyText = 6285;
    static constexpr int32_t kBadNumberText = 6286;
    static constexpr int32_t kEndGameText = 6287;

    // Runs after a success, once the screen has closed.
    std::function<void()> OnCallback;

    // The input form when not registered, the claim form once registered, and the awards.
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_PlayerRealResponse>& record);
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

class RealNameCheckView : public QXSceneViewer<com::tolvo::messages::QX8_PlayerRealResponse> {
  public:
    static constexpr int32_t SceneId = 60256;
    static constexpr int32_t kAwards = 1;
    static constexpr int32_t kDesc = 20;
    static constexpr int32_t kContent = 21;

    // Key 1 claims the award when registered, else opens the registration page.
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

// A hint line of constant text `textId` on the hint overlay.
void ShowHintText(int32_t textId);

void RegisterRealNameScreens();

}  // namespace qx::shell
