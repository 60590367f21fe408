#pragma once
// The banquet page of the recruitment host: a row of guests the server proposes, up to two of
// them locked across refreshes, free and paid refreshes and banquets, the awards each guest
// brought, and a preview of every general a banquet can bring. The preview panel is a plain
// pop-up over portrait cards that other screens may load as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/EntertainResponse.h"
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/RecruitSeams.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_GeneralResponse;
class QX8_ResourceResponse;
}  // namespace com::tolvo::messages

namespace qx {
class ConsumableTemplateContrl;
class QXGeneralCard;
}  // namespace qx

namespace qx::features::army {

using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

// A count of free uses: empty below one, else text 7024 with the count.
std::string FreeCountText(int32_t count);
// The locks a load asks for: the listed ids the row shows, once each, at most `limit`.
std::vector<int32_t> LocksToRestore(const std::vector<int32_t>& listed,
                                    const std::vector<int32_t>& guests, size_t limit);

class EntertainPreviewPanel final : public SupportWindowBackButtonView,
                                    public IGeneralPreviewPanel {
  public:
    static constexpr int32_t TemplateId = 6803601, CardTemplate = 100030000;
    static constexpr int32_t kTitle = 1, kCards = 10, kOpenAnimation = 1000, kCloseAnimation = 1001;
    // Parts of the portrait card: hidden while in the panel; the not-owned mark.
    static constexpr int32_t kCardHidden = 42, kNotOwned = 55;

    std::vector<engine::Ref<QXGeneralCard>> heroListItems;

    // The title label's pattern filled with `title`; an empty label stays empty.
    void SetTitle(const std::string& title);
    // Generals of the roster by id (ids it does not hold are skipped), no not-owned marks.
    void Init(const std::vector<int32_t>& generalIds);
    void Init(const std::vector<GeneralPtr>& generals, bool showNotHaveTip);
    void Hide();
    void OnFunction(int32_t code);
    void SetPreviewTitle(const std::string& title) override { SetTitle(title); }
    void ShowGenerals(const std::vector<GeneralPtr>& generals, bool showNotHaveTip) override {
        Init(generals, showNotHaveTip);
    }

  protected:
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    void bindCard(const engine::Ref<QXGeneralCard>& card, const GeneralPtr& general);
    bool showNotHaveTip_ = false;
};

class EntertainItem final : public QXRefBehaviour,
                            public IUpdateListener<GeneralItemPtr, int32_t>,
                            public IGeneralUpdateListener {
  public:
    static constexpr int32_t kGrey = 1, kLockMark = 2, kLockMark2 = 3, kPortraitMount = 5,
                             kTokens = 6, kState = 7, kAward = 8;
    // The portrait card's soul bar with its count.
    static constexpr int32_t kCardSoulBar = 40;
    // The award cell's name part.
    static constexpr int32_t kAwardName = 1;
    static constexpr int32_t LockCode = 100;
    static constexpr int32_t StateAttribute = 33, SoulProgressAttribute = 602;
    static constexpr int32_t RecruitedText = 6068, NotRecruitedText = 6069, TokensText = 1005,
                             RefusedText = 6067;

    GeneralPtr Response;
    // Asked with the card and the wanted lock: whether the change is accepted.
    std::function<bool(EntertainItem&, bool)> LockCallback;
    engine::Ref<QXGeneralCard> generalItem;
    bool isClick = false;

    void Init(const GeneralPtr& general);
    void OnFunction(int32_t code);
    void ResetLock();
    // Redraws the grey sprite, the state and the token count from Response.
    void UpdateState();
    void ShowAward(const std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>& award);

    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t key, int32_t attributeType,
                                AttributeValueType valueType) override;
    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    void showLock();
    // The card's soul bar stands aside while the card's own token count says the same.
    void showCardSoulBar();
    bool registered_ = false;
    bool cardRequested_ = false;
};

class EntertainView1 final : public QXRefThriftBehaviour<com::tolvo::messages::EntertainResponse> {
  public:
    static constexpr int32_t TemplateId = 6803600;
    static constexpr int16_t kBanquetResponse = 338;
    static constexpr int32_t kFeastCost = 1, kRefreshCost = 2, kTip1 = 3, kTip2 = 4,
                             kHiddenAtStart = 5, kGuests = 10, kGuestTemplate = 11,
                             kFreeRefreshes = 101, kCountDown = 102, kFreeFeasts = 111,
                             kPreviewMount = 999;
    static constexpr int32_t FeastCode = 100, RefreshCode = 101, PreviewCode = 102, HelpCode = 103;
    static constexpr int8_t kLoad = 0, kFeast = 1, kRefresh = 2, kPreview = 3, kReportLocks = 4;
    static constexpr int32_t HelpText = 66666;
    static constexpr size_t conditionCount = 2;

    std::vector<engine::Ref<EntertainItem>> heroListItems;
    engine::Ref<EntertainPreviewPanel> previewPanel;
    int32_t currentFreeRefrshTimes = 0;
    int64_t tickTime = -1;
    std::vector<int32_t> lockGenerals;

    void OnFunction(int32_t code);
    bool LockGeneral(bool lock, EntertainItem& card);
    // One second of the count-down.
    void CountDown();

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void send(int8_t kind, bool withLocks);
    void showFeastPrice(const com::tolvo::messages::EntertainResponse& r);
    void showRefreshPrice(const com::tolvo::messages::EntertainResponse& r);
    void showGuests(const com::tolvo::messages::EntertainResponse& r, bool restoreLocks);
    void showAwards(const com::tolvo::messages::EntertainResponse& r);
    void openPreview();
    CostBar contrl, contrl1;
    bool previewLoading_ = false;
    rx::DisposablePtr tick_;
};

void RegisterBanquet();

}  // namespace qx::features::army
