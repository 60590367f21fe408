#pragma once
// The loading overlay above every screen: loading views with a smoothed progress bar, the waits
// of watched requests, the purchase cover and the relogin prompt. One object of a start-up
// template carries it; every static operation does nothing while there is none.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "framework/BehaviourSingletons.h"
#include "netrecords/ConnectMonitorItem.h"
#include "rx/Disposable.h"
#include "uirecords/LoadingItem.h"

namespace qx {

class LoadingView;

class UILoadLevel : public SingletonRef<UILoadLevel> {
  public:
    enum class LoadingStyle : uint8_t {
        None = 0,
        CG = 1,
        GeneralShow = 2,
        ChampionShow = 3,
        BlackAlpha = 4,
        Cloud = 5,
        System = 9,
    };
    using Action = std::function<void()>;
    using Item = com::tolvo::messages::ConnectMonitorItem;

    // Elements of the overlay's template.
    static constexpr int32_t kBar = 1, kTip = 2, kCamera = 9, kLayer = 10, kViewPanel = 66;
    static constexpr int32_t kViewBase = 100;
    static constexpr int32_t kNetWait = 201, kPurchaseWait = 202, kRelogin = 203;

    static constexpr float _progressAdditionDef = 0.02f;
    static constexpr float kFinishAddition = 0.08f;
    static constexpr float _progressAddDuration = 0.05f;
    static constexpr float kMinLockDelay = 0.1f;
    static constexpr float kDefaultGiveUp = 0.1f;
    static constexpr float kPurchaseLockTime = 3.0f;
    // Player text attribute of the champion notice and the constant of its chance in percent.
    static constexpr int32_t kChampionTipAttribute = 300;
    static constexpr int32_t kChampionChanceConst = 21801;
    static constexpr int32_t kDefaultCgImage = 51200362;
    static constexpr int32_t kMainUiVisibleEvent = 1000;

    static void Load(Action onFinish, Action onStart, LoadingStyle style, float progress);
    static void SetProgress(float value);
    static float CurrentProgressValue();
    static bool IsLoading();
    static void FadeOut(Action onFinish, bool immediately);
    // Safe from any thread: work for another thread is posted to the main thread.
    static void Lock(const Item& item);
    static void UnLock(const Item& item);
    static void LockByPurchase();
    static void UnLockByPurchase();
    static void Relogin();

    // State for views and tests.
    bool isLocking() const { return !shownLocks_.empty(); }
    bool isLockingBySdk() const { return _isLockingBySdk; }
    bool isRelogining() const { return _isRelogining; }
    float targetProgress() const { return _progress; }
    float shownProgress() const { return _currentProgress; }
    float progressAddition() const { return _progressAddition; }
    // Waits started and not yet released, shown or not.
    size_t pendingLocks() const { return locks_.size(); }
    engine::Ref<LoadingView> view() const { return view_; }

    // Button 1 of the relogin prompt.
    void OnReloginConfirm();

  protected:
    void _OnAwake() override;
    void LateUpdate() override;

  private:
    struct NetLock {
        int32_t itemId = 0;
        bool lockCam = false;
        bool shown = false;
    };

    void DoLoad(Action onStart, LoadingStyle style, float progress);
    void DoProgress(float value);
    void DoFadeOut(Action onFinish, bool immediately);
    void Finish();
    void DoLock(const Item& item);
    void DoUnLock(int32_t itemId);
    void ShowLock(uint64_t token, float giveUp);
    void GiveUp(uint64_t token);
    void Release(uint64_t token);
    void ReleaseAllLocks();
    void DoLockByPurchase();
    void DoUnLockByPurchase();
    void DoRelogin();
    void UpdateNetworkInput();
    void UpdateCamera();
    std::shared_ptr<com::tolvo::messages::LoadingItem> ChooseRow(LoadingStyle& style);

    bool _isLoading = false;
    bool _isFinishing = false;
    // A new loading (or the prompt's reset) makes the callbacks of the one before stale.
    uint64_t loadGeneration_ = 0;
    Action _onFinish;
    float _progress = 0;
    float _currentProgress = 0;
    float _progressTick = 0;
    float _progressAddition = _progressAdditionDef;
    engine::Ref<LoadingView> view_;
    bool _isLockingBySdk = false;
    bool _isRelogining = false;
    rx::DisposablePtr purchaseTimer_;
    // Every wait has its own token; its timers act on that token only.
    uint64_t nextToken_ = 0;
    std::map<uint64_t, NetLock> locks_;
    std::map<uint64_t, bool> shownLocks_;
};

}  // namespace qx
