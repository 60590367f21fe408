#pragma once
// The award screens of the publisher channels: the cloud-game award (an activity quest claimed by
// its button), the micro-client sign-in calendar (the day that can be signed is signed by itself)
// and the micro-client download award; and the stand-alone award icon templates use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ActivityQuestResponse.h"
#include "protocol/DownloadResponse.h"
#include "protocol/MonthQianDao.h"
#include "protocol/MonthQianDaoResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::shell {

class CloudGameView : public QXSceneViewer<com::tolvo::messages::ActivityQuestResponse> {
  public:
    static constexpr int32_t SceneId = 60257;
    static constexpr int32_t kAwards = 1;

    int32_t _questId = 0;
    int32_t _questType = 0;
    // The claim button, whatever its key.
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;

  private:
    std::vector<engine::Ref<ItemData6>> cells_;
};

class MicroTerminalAttendedItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kAward = 1;
    static constexpr int32_t kSigned = 4;

    std::shared_ptr<com::tolvo::messages::MonthQianDao> Resp;
    void Init(const std::shared_ptr<com::tolvo::messages::MonthQianDao>& day);
    void OnFunction();
};

class MicroTerminalAttendedView : public QXSceneViewer<com::tolvo::messages::MonthQianDaoResponse> {
  public:
    static constexpr int32_t SceneId = 60258;
    static constexpr int32_t kDays = 1;
    static constexpr int32_t kDayRow = 2;
    static constexpr int32_t kMonthText = 10;
    static constexpr int32_t kSignedText = 11;
    // Formats: "{0}" year, "{1}" month; "{0}" the signed days.
    static constexpr int32_t kMonthFormat = 7111;
    static constexpr int32_t kSignedFormat = 7114;
    static constexpr float kSignDelay = 0.75f;

    std::vector<engine::Ref<MicroTerminalAttendedItem>> _monthQianDaoItems;
    void SetCurrentTimeTip();
    void SetCurrentAttended();

  protected:
    void _OnInit() override;

  private:
    void SignFirstOpenDay();
};

class MicroTerminalDownLoadView : public QXSceneViewer<com::tolvo::messages::DownloadResponse> {
  public:
    static constexpr int32_t SceneId = 60259;
    static constexpr int32_t kAwards = 1;
    static constexpr int32_t kButton = 2;
    static constexpr int32_t kButtonKey = 100;
    // Text values of the screen's own table: the button's label with a page, and without.
    static constexpr int32_t kGotoLabel = 50;
    static constexpr int32_t kClaimLabel = 51;

    std::string gotoWebSite;
    std::vector<engine::Ref<ItemData6>> itemData6s;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
};

// An award icon: its name coloured by the item's or weapon's trait, its count and its cell.
class WonderfulIconrep : public QXBaseBehaviour {
  public:
    static constexpr int32_t kTraitColours = 100014;

    engine::Ref<ItemData6> Icon;
    engine::Ref<widgets::Sprite> _background;
    engine::Ref<widgets::Label> name;
    engine::Ref<widgets::Label> num;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> response;
    // Runs on a press while the object it was given with still exists.
    Callback<void(WonderfulIconrep*)> callBack;

    void SetResponse(std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> value);
    void Init();
    void OnPress();

    void VisitFields(engine::FieldVisitor& v) override;
};

void RegisterChannelAwardScreens();

}  // namespace qx::shell
