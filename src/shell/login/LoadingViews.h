#pragma once
// The views the loading overlay shows, one per loading style: a panel bound to a row of the
// loading table that shows a picture, a general, a champion notice or rotating tips, with its
// fade-in and fade-out animations (tween groups 1000 and 1001).
#include <cstdint>
#include <functional>

#include "framework/QXRefThriftBehaviour.h"
#include "rx/Disposable.h"
#include "uirecords/LoadingItem.h"
#include "widgets/Panel.h"

namespace qx {

class LoadingView : public QXRefThriftBehaviour<com::tolvo::messages::LoadingItem> {
  public:
    using Action = std::function<void()>;
    static constexpr int32_t kFadeIn = 1000, kFadeOut = 1001;
    static constexpr int32_t kPicture = 11;
    static constexpr int32_t kImageResType = 33, kPortraitResType = 31;

    engine::Ref<widgets::Panel> RootPanel;

    virtual void OnFadeIn(Action onFinish);
    virtual void OnFadeOut(Action onFinish);
    virtual void OnProgress(float progress) { (void)progress; }

  protected:
    // Plays the group at the speed; false when the view has none.
    bool PlayGroup(int32_t id, float speed, Action onFinish);
    // Sizes the picture at the element to cover the whole stage, keeping the design's 1280 x 720
    // proportions: a wider or taller screen crops its edges instead of showing black strips.
    void CoverStage(int32_t element);
};

class LoadingSimpleView : public LoadingView {
  protected:
    void _OnInit() override;
};

class LoadingGeneralShow : public LoadingView {
  public:
    static constexpr int32_t kPortrait = 2, kName = 3, kDesc = 4;

  protected:
    void _OnInit() override;
};

class LoadingChampionView : public LoadingView {
  protected:
    void _OnInit() override;
};

class LoadingBlackView : public LoadingView {
  public:
    static constexpr int32_t kTipList = 22601;
    static constexpr int32_t kTipText = 2;
    bool isShowTips = false;
    int32_t tipIndex = 0;

    void OnFadeIn(Action onFinish) override;
    void OnFadeOut(Action onFinish) override;

  private:
    rx::DisposablePtr rotation_;
};

class LoadingCloudView : public LoadingView {
  public:
    static constexpr float kFadeInSpeed = 1.5f;
    static constexpr int kFinishFrames = 5;

    void OnFadeIn(Action onFinish) override;
    void OnFadeOut(Action onFinish) override;

  private:
    void Play(int32_t group, float speed, Action onFinish);
};

void RegisterLoadingViews();

}  // namespace qx
