#pragma once
// The first, second and third recharge offers: what the offer gives, and one button that leads
// to a recharge (the server's goto), claims the reward once recharged, or shows it claimed.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "protocol/QX8_FirstChargeResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::shop {

class FirstRechargeView : public QXSceneViewer<com::tolvo::messages::QX8_FirstChargeResponse> {
  public:
    static constexpr int32_t SceneId = 97116;
    enum Element : int32_t {
        kAwards = 1,
        kAwards2 = 2,
        kAction = 3,
        kPadding = 10,
        kSecondCell2 = 15,
        kSecondCell3 = 16,
    };
    static constexpr int32_t kTabs[] = {100, 101, 102};
    // Tab header texts: constant string maps keyed by the header's element id.
    static constexpr int32_t kTabTitles = 10007, kTabSubtitles = 10023;
    static constexpr int32_t kGoRecharge = 6119, kClaim = 6009, kClaimed = 6010;
    static constexpr int8_t kNotRecharged = 0, kClaimable = 1, kDone = 2;
    static constexpr int32_t kMainAnimation = 2003;
    static constexpr float kAwardScale = 1.2f;

    engine::Vector2 tabPadding;

    virtual void OnFunction();

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void readPadding();
    // The second reward list; the first and third screens lay it out as a grid.
    virtual void showAwards2(const com::tolvo::messages::QX8_FirstChargeResponse& record);
    // After a claim: the main screen plays its animation.
    virtual bool AnnouncesClaim() const { return true; }

  private:
    struct Grid {
        engine::Ref<ResourceTemplateContrl> grid;
        bool loading = false;
    };
    void fill(Grid& grid, int32_t mount, bool first);
    Grid awards_, awards2_;
};

// The second offer: its second reward list as three single item cells.
class SecondRechargeView : public FirstRechargeView {
  public:
    static constexpr int32_t SceneId = 97117;
    std::vector<engine::Ref<ItemData6>> cells;

  protected:
    void showAwards2(const com::tolvo::messages::QX8_FirstChargeResponse& record) override;
    bool AnnouncesClaim() const override { return false; }

  private:
    void showCell(size_t index);
    bool loading_[3] = {false, false, false};
};

// The third offer: the first one's behaviour on its own template.
class ThirdRechargeView : public FirstRechargeView {
  public:
    static constexpr int32_t SceneId = 97118;

  protected:
    void _OnAwake() override;
};

void RegisterRechargeOffers();

}  // namespace qx::features::shop
