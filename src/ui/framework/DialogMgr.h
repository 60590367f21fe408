#pragma once
// The client's one queue of dialogs and tips: the highest priority first, one at a time, and only
// while its priority is above the threshold the top screen sets. An item with a template shows in
// the dialog host screen; one without runs its goto list or just answers true. Beside it, the
// notices that the notice overlay shows one after another. Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"
#include "ui/framework/QXDialogItem.h"

namespace com::tolvo::messages {
class UIHintItem;
class QXAPPInfo;
class QX8_GeneralAdvanceInfoResponse;
class QX8_GeneralResponse;
class QX8_AlmightyResponse;
}  // namespace com::tolvo::messages

namespace qx {

// Told of every appended item.
class IDialogMonitor {
  public:
    virtual ~IDialogMonitor() = default;
    virtual void OnAppendDialog(const QXDialogItem& item) = 0;
};

// The notice overlay as the queue hands it notices; registered by the overlay.
class IDialogNoticeOverlay : public IService {
  public:
    virtual bool IsPlaying() = 0;
    // Shows the notice; the overlay calls DialogMgr::PopNotice once it has closed.
    virtual void OpenDialog(const QXDialogItemPtr& item) = 0;
};

class DialogMgr : public QXSingleton<DialogMgr> {
  public:
    static constexpr int32_t HostSceneId = 50002;
    static constexpr int32_t ConfirmComponentId = 50002001;
    static constexpr int32_t MessageComponentId = 50002002;
    static constexpr int32_t VerifyComponentId = 50002004;
    static constexpr int32_t DialogComponentId_Award = 78010;
    // The threshold while an item opens in the host.
    static constexpr int32_t OpeningPriority = 100;
    // Award dialogs; features that come after an award queue at Priority_Award - 1.
    static inline int32_t Priority_Award = 60;

    // ---- queue
    void Append(QXDialogItemPtr item);
    // The item being opened or any queued item has that template.
    bool Contains(int32_t componentId) const;
    bool HasNextDialog() const { return !items_.empty(); }
    // The threshold; then Pop().
    void SetPriority(int32_t priority);
    int32_t TopScenePriority() const { return topScenePriority_; }
    // The game manager's direct write at tutorial set-up (no Pop).
    void SetTopScenePriority(int32_t priority) { topScenePriority_ = priority; }
    // Takes at most one item two frames later, at the end of the frame.
    void Pop();
    bool IsPoping() const { return isPoping_; }
    const QXDialogItemPtr& PopingItem() const { return popingItem_; }
    const std::vector<QXDialogItemPtr>& Items() const { return items_; }

    void Regist(const std::shared_ptr<IDialogMonitor>& monitor);
    void Unregist(const std::shared_ptr<IDialogMonitor>& monitor);

    // Empties the queue and the notices; the threshold and the opening state stay.
    void OnSingletonReset() override;
    // The threshold and both lists as text, logged as an error.
    std::string Debug();

    // ---- notices
    void AppendNotice(QXDialogItemPtr item);
    void PopNotice();
    const std::vector<QXDialogItemPtr>& Notices() const { return notices_; }

    // ---- records from the server
    void Response(const std::shared_ptr<thrift::Record>& record);

    // ---- shortcuts
    void OpenConfirmmationDialog(std::shared_ptr<thrift::Record> response,
                                 Callback<void(bool)> onAciton);
    void OpenVerifyDialog(const std::string& content, const std::string& verify,
                          Callback<void(bool)> onAciton);
    void OpenDialog(const std::string& message, Callback<void(bool)> callback, bool isNoCancel,
                    int32_t componentId, int32_t priority, bool isChecked = false);
    void OpenMessage(const std::string& message, bool autoClose, int32_t componentId,
                     int32_t priority);
    // The constant dictionary's text; nothing when it is empty.
    void OpenMessage(int32_t textId, bool autoClose, int32_t componentId, int32_t priority);
    void ShowNotOpenTip(int32_t textId);
    // A recruited general: template 79997 becomes 79997, 79999 or 80000 by its potential (below
    // 10, 10, above 10); priority 84; extra = [extraMsg, visitNumber as a signed byte].
    void SetData(std::shared_ptr<thrift::Record> general, int32_t componentId,
                 const std::string& extraMsg, int32_t visitNumber);
    void SetItemData(std::shared_ptr<thrift::Record> response, int32_t componentId,
                     std::any extraMsg);
    // Template, data and extra as given; callback and priority as given or the defaults.
    void OpenTip(int32_t componentId, std::shared_ptr<thrift::Record> data,
                 std::vector<std::any> extra = {}, int32_t priority = QXDialogItem::DefaultPriority,
                 Callback<void(bool)> callback = nullptr);
    void OpenAnimationTip(const std::string& content);
    // A hint row for the hint overlay (game event ADD_HINT with the one hint).
    void AddHint(std::shared_ptr<com::tolvo::messages::UIHintItem> hint);
    // The same with a hint made of these values; an empty message sends nothing.
    void AddHint(const std::string& message, uint8_t index = 0, int32_t spriteIcon = 0,
                 bool waitfor = true, int8_t showType = 2, int32_t templateId = 0);
    // The application update dialog: data = the application record, extra = [state].
    void OpenAppUpdateDialog(int32_t state, std::shared_ptr<com::tolvo::messages::QXAPPInfo> info,
                             Callback<void(bool)> callback, int32_t componentId, int32_t priority);

    using AdvanceInfoPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse>;
    using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;
    // Attribute texts by name, as the awakening answer holds them.
    using AttributeTexts = std::shared_ptr<OrderedMap<std::string, std::string>>;
    // Prestige level -> its attributes, as the prestige answer holds them.
    using PrestigeMap =
        std::shared_ptr<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int8_t, int32_t>>>>;

    // extra = [old, new].
    void OpenGeneralUpStarTip(AdvanceInfoPtr oldResp, AdvanceInfoPtr newResp);
    // extra = [old general, new general, old attributes, new attributes].
    void OpenGeneralAwakenTip(GeneralPtr oldResp, GeneralPtr newResp, AttributeTexts oldAttribute,
                              AttributeTexts newAttribute);
    // The goto text rides in extra (empty for none), not in the item's goto list, so the review
    // opens instead of running it.
    void OpenGeneralSkillReview(std::shared_ptr<thrift::Record> skill, int32_t generalId,
                                const std::string& gotoCmd);
    // The ranking award tip with its yes/no answer.
    void SetDataExtend(std::shared_ptr<thrift::Record> extraData, Callback<void(bool)> action);
    void OpenCharaterUpgradeTip(std::shared_ptr<thrift::Record> response);
    void OpenPrestigeTip(PrestigeMap playerPrestigeMap);
    void OpenAlmightyDialog(std::shared_ptr<com::tolvo::messages::QX8_AlmightyResponse> resp);
    // extra = datas as given: [content template id, its arguments...].
    void OpenSubView(std::vector<std::any> datas, int32_t priority = QXDialogItem::DefaultPriority);
    void OpenGetNewMountDialog(std::shared_ptr<thrift::Record> mountsResponse);
    void OpenGetNewBigGunDialog(std::shared_ptr<thrift::Record> mountsResponse);
    void OpenGetNewConcubineDialog(std::shared_ptr<thrift::Record> belleData);
    void ConcubineUpLvDialog(std::shared_ptr<thrift::Record> belleData);
    void AcquireChild(std::shared_ptr<thrift::Record> resp);
    void MobilePermissionDialog(int32_t componentId, Callback<void(bool)> onAction);
    void ApplicationAgreementDialog(int32_t componentId, Callback<void(bool)> onAction);

    // Templates and priorities of the tips the records ask for.
    static constexpr int32_t RecruitLowComponentId = 79997;
    static constexpr int32_t RecruitTenComponentId = 79999;
    static constexpr int32_t RecruitHighComponentId = 80000;
    static constexpr int32_t ResonateComponentId = 79998;
    static constexpr int32_t ResonateFirstComponentId = 799981;
    static constexpr int32_t LevelUpComponentId = 7120;
    static constexpr int32_t LevelUpFollowComponentId = 68043;
    static constexpr int32_t AnimationTipComponentId = 16000209;
    static constexpr int32_t UpStarComponentId = 63002;
    static constexpr int32_t AwakenComponentId = 63006;
    static constexpr int32_t SkillReviewComponentId = 78012;
    static constexpr int32_t RankingAwardComponentId = 78011;
    static constexpr int32_t CharaterUpgradeComponentId = 79991;
    static constexpr int32_t PrestigeComponentId = 68044;
    static constexpr int32_t AlmightyComponentId = 69075;
    static constexpr int32_t SubViewComponentId = 79993;
    static constexpr int32_t NewMountComponentId = 79990;
    static constexpr int32_t NewCannonComponentId = 79988;
    static constexpr int32_t NewConcubineComponentId = 80003;
    static constexpr int32_t ConcubineUpComponentId = 80004;
    static constexpr int32_t NewChildComponentId = 60910;
    static constexpr int32_t TipPriority = 84;
    static constexpr int32_t LevelUpPriority = 65;
    static constexpr int32_t LevelUpFollowPriority = 55;
    static constexpr int32_t ItemPriority = 100;

  private:
    void PopImpl();
    void AwardPath(const std::shared_ptr<thrift::Record>& award);
    // The host did not come or did not mount the item.
    void OnOpenFailed(const QXDialogItemPtr& item, int32_t thresholdBefore, const char* why);

    std::vector<QXDialogItemPtr> items_;
    std::vector<QXDialogItemPtr> notices_;
    int32_t topScenePriority_ = 0;
    std::vector<std::shared_ptr<IDialogMonitor>> monitors_;
    bool isPoping_ = false;
    QXDialogItemPtr popingItem_;
    // Counts openings, so a late answer of an abandoned opening changes nothing.
    uint64_t opening_ = 0;
};

// Registers the queue as the application's dialog service (IAppDialogs) and as the update's
// questions (IUpdateDialogs: confirmation dialog 50002001 at priority 60 with a cancel button).
void RegistDialogService();

}  // namespace qx
