#pragma once
// Further guide screens: a new function's icon flying to its button, a feature card with an item
// and a progress bar, a general's card, texts with a picture, and the store-rating prompt.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "shell/tutorial/GuideScenes.h"

namespace com::tolvo::messages {
class QX8_ResourceResponse;
}

namespace qx {

class GuideIconView : public AbstractGuideScene {
  public:
    static constexpr int kText = 1, kIcon = 2, kSecondText = 3;
    static constexpr int kOpen = 10, kFlight = 11;
    static constexpr int32_t kFlightStep = 101;
    static constexpr int32_t LargeIconList = 22301, LargeSizeList = 22302, SizeList = 22303;
    static constexpr float DepthDelay = 0.3f;
    static constexpr float Depth = 90;
    static constexpr float SettleDelay = 0.5f;
    static inline const engine::Vector3 newScale{0.01f, 0.01f, 1};
    static constexpr float scaleAddition = 0.05f;

    void Init() override;
    // The template's press: the icon flies to the registered button.
    void OnNext() override;

    bool mActived = false;

  private:
    void Landed(engine::Ref<QXUIEventTrigger> target, bool wasHidden);
    void Grow(engine::Ref<QXUIEventTrigger> target);
};

class GuideFeatureView : public AbstractGuideScene {
  public:
    static constexpr int kTitle = 1, kText = 2, kBar = 4, kProgress = 5, kCell = 6, kPicture = 7;
    static constexpr int kOpen = 10, kClose = 11;
    static constexpr int32_t ProgressFormat = 1005;
    static constexpr float BarTime = 0.25f;

    // The feature card the step's text holds as JSON.
    struct GFItem {
        std::string title;
        std::string message;
        int32_t image = 0;
        std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> resource;
        int32_t progress = 0;
        int32_t maxValue = 0;
    };
    // None for a text that is no such record or whose maxValue is not positive.
    static std::optional<GFItem> Read(const std::string& json);

    void Init() override;
    void OnNext() override;
};

class GuideGeneralView : public AbstractGuideScene {
  public:
    static constexpr int kCard = 1, kPortrait = 10, kName = 11, kDesc = 12;
    static constexpr int kShown = 20, kClose = 21;
    static constexpr int32_t kHalfCard = 100030002;
    static constexpr int32_t kHiddenParts = 21802;
    static constexpr float kCardScale = 0.86f;

    void Init() override;
    void OnNext() override;

    int32_t loadingSize = 0;

  private:
    void Loaded();
};

class GuideSimpleView : public AbstractGuideScene {
  public:
    static constexpr int kPicture = 1, kText = 2, kSecondText = 3;
    static constexpr int kOpen = 10, kClose = 11;

    void Init() override;
    void OnNext() override;
};

class GuidePlayStoreGradeView : public AbstractGuideScene {
  public:
    static constexpr const char* PP_GUIDE_PLAYSTORE_REVIEW_TAG = "PP_GUIDE_PLAYSTORE_REVIEW_TAG";
    static constexpr int kPrompt = 1;
    static constexpr int32_t ReviewButton = 1;

    void Init() override;
    // Any button of the prompt ends the step; button 1 goes to the store's review page.
    void _OnFunction(int keyEvent) override;
};

void RegisterGuideViewComponents();

}  // namespace qx
