/*
 * Declares the views that the envelope panel opens by SceneId and then fills through Init, from a
 * PacketKind for buying and sending and from a PacketResult for the other two. The callbacks are
 * set by the opener and carry the outcome back to it. The small constants are element ids within
 * each view's own template, so the same number means different things in different classes.
 */
#pragma once
// The red envelope panel's small screens: buying a kind (60012), the result of opening one
// (60013), who received what (60014) and sending one with its count and wish (60015).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "features/social/chat/RedenvelopePanel.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

class BuyRedenvelopeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = RedenvelopePanel::kBuyScreen;
    static constexpr int32_t kIcon = 10, kName = 11, kDesc = 12, kBuyDesc = 5, kOffer1 = 3,
                             kPrice1 = 6, kOffer2 = 4, kPrice2 = 7, kOffers = 100;
    // -1 marks a value not filled in; OnFunction starts no purchase while either half of its pair
    // is -1.
    int32_t goodId1 = -1, goodId2 = -1, price1 = -1, price2 = -1;

    void Init(const PacketKind& kind);
    void OnFunction(int32_t code);
};

class OpenRedenvelopeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = RedenvelopePanel::kOpenScreen;
    static constexpr int32_t kAward = 1, kAwardIcon = 2, kTitle = 3, kDesc = 4;
    PacketResult Reponse;
    // Called by OnClose with Reponse, and only when both are set.
    std::function<void(const PacketResult&)> CloseCallBack;

    void Init(const PacketResult& result);
    void OnFunction(int32_t code);
    void OnClose() override;
};

class RedenvelopeRankingView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = RedenvelopePanel::kRankingScreen;
    static constexpr int32_t kName = 1, kTitle = 2, kSender = 3, kRows = 20, kRowTemplate = 21;
    static constexpr int32_t kRowName = 1, kRowAmount = 2, kRowIcon = 3, kRowMarker = 4;
    static constexpr int64_t kPlainDigits = 99999;
    PacketResult Reponse;
    std::vector<engine::Ref<QXRefData>> items;
    std::function<void(const PacketResult&)> CloseCallBack;

    void Init(const PacketResult& result);
    void OnClose() override;
};

class EmitRedenvelopeView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = RedenvelopePanel::kSendScreen;
    static constexpr int32_t kName = 1, kOwned = 2, kOwnedIcon = 3, kCount = 4, kWish = 5;
    std::function<void(int32_t id, int32_t count, const std::string& wish)> OnEmit;
    // modificationNum is the count to send; typing and stepping keep it between minNum and maxNum.
    int32_t id = 0, minNum = 0, maxNum = 0, modificationNum = 0;
    // tip is the wish that gets sent; it falls back to defaltTip when the field is emptied.
    std::string defaltTip, tip;

    void Init(const PacketKind& kind);
    void OnEditorNum();
    void OnEditorText();
    void OnFunction(int32_t code);

  private:
    void showCount();
};

void RegisterRedenvelopeDialogs();

}  // namespace qx::features::social
