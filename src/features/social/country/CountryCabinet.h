#pragma once
// The cabinet tab of the country screen: the offices of a country's cabinet with their holders
// (request 193, answered with 357). Officers of ranks 1-3 appoint (through the member list 68085)
// and dismiss; anyone else may write to the highest officer to ask for an office, once a login.
// The tab pages through the other countries' cabinets read-only. And the member list's
// embeddable form, `PlayerListPanel`, which appoints by itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/social/country/ClanPlayerListView.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/CabinetMemberInfo.h"
#include "protocol/QX8_ClanCabinetResponse.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx::features::social {

using OfficeRecord = std::shared_ptr<com::tolvo::messages::CabinetMemberInfo>;

// One office: 1 name, 2 holder (or vacant), 3 holder icon (icon type in int element 50), 4 the
// vacant office's button, 5 the held office's mark, 100 background.
class CountryCabinetItem : public QXRefPoolBehaviour {
  public:
    static constexpr int32_t kName = 1, kHolder = 2, kIcon = 3, kVacantButton = 4, kHeld = 5,
                             kBack = 100, kIconType = 50;
    static constexpr int32_t kLowVacant = 6103, kVacant = 6104;
    static constexpr int32_t kCodeDetail = 100, kCodeOperate = 101;

    OfficeRecord Response;
    std::function<void(CountryCabinetItem&)> OperationCallBack;
    std::function<void(CountryCabinetItem&)> CabineDetailCallBack;

    void Init(const OfficeRecord& office);
    void OnFunction(int32_t code);
};

// The detail pop-up of an office (UI component 6080602).
class CountryCabinetDetailPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6080602;
    static constexpr int32_t kName = 1, kForces = 2, kHolder = 3, kEfficacy = 4, kAward = 5,
                             kOpen = 6, kDismiss = 50, kSwap = 51;
    static constexpr int32_t kOpenAnimation = 1000, kCloseAnimation = 1001;
    static constexpr int32_t kCodeInfo = 100, kCodeDismiss = 101, kCodeSwap = 102;

    OfficeRecord opertaionData;
    std::function<void(const OfficeRecord&)> DismissCallBack;
    std::function<void(const OfficeRecord&)> SwapCallBack;

    void Init(const OfficeRecord& office);
    void SetPermission(bool allowed);
    void OnFunction(int32_t code);
    void OnClose();

  protected:
    void _OnEable() override;
};

class CountryCabinetPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ClanCabinetResponse> {
  public:
    static constexpr int16_t kResponse = 357;
    static constexpr int32_t kCountryName = 64, kFlag = 101, kOwnDesc = 102, kAction = 103,
                             kScroll = 999, kOfficeTemplate = 100;
    static constexpr int32_t kNames = 22734, kBadges = 20708, kApplied = 6225, kSubject = 6224,
                             kLetter = 7087;
    static constexpr int32_t kNoOffice = 9999;
    static constexpr int32_t kCountryAttribute = 31;
    static constexpr int8_t kLoad = 0, kState = 1, kAppoint = 2, kDismiss = 3, kCandidates = 4;
    static constexpr int32_t kLeave = 1002, kEnter = 1003;

    std::vector<engine::Ref<CountryCabinetItem>> items;
    std::string helpText;
    int32_t currentShowClan = 0;
    int32_t permission = kNoOffice;
    int8_t cacheIndex = 0;
    engine::Ref<CountryCabinetDetailPanel> countryCabinetDetailPanel;

    void ComponentLoadFinish(const std::string& param);
    void OnFunction(int32_t code);
    void CheckPermission(const OfficeRecord& office);
    void OperationCallBack(CountryCabinetItem& item);
    void CabineDetailCallBack(CountryCabinetItem& item);
    void SwapCallBack(const OfficeRecord& office);
    void DismissCallBack(const OfficeRecord& office);

    // Whether the player holding office `p` may act on office `i` (the detail pop-up's rule).
    static bool MayAct(int32_t p, int8_t i);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    bool own() const;
    void redraw(bool addMissing);
    engine::Ref<CountryCabinetItem> itemAt(int32_t index) const;
    void setAction(int8_t state);
    void page(int32_t by);
};

// The member list as a panel inside another screen: seven rows in a wrap list; a pick appoints
// the member to office `clickPos` and closes the panel.
class PlayerListPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kWrap = 1, kScroll = 2, kRowTemplate = 99, kFirstRow = 100, kRows = 7;
    static constexpr int32_t kOpenAnimation = 1000, kCloseAnimation = 1001;
    static constexpr float kResortDelay = 0.1f;

    std::function<void(int32_t)> ClickSortCallBack;
    int32_t clickPos = 0;

    void Init(std::shared_ptr<std::vector<MemberRecord>> members);
    void SetClickPostion(int32_t index) { clickPos = index; }
    void OnFunction(int32_t code);
    void OnClose();
    void Dealy();

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void onPick(PlayerItem& row);
    std::shared_ptr<std::vector<MemberRecord>> members_;
};

void RegisterCountryCabinet();

}  // namespace qx::features::social
