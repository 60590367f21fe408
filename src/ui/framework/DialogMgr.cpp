/*
 * Keeps a queue of dialogs sorted by priority and opens them one at a time, beside a separate
 * queue of notices that an overlay plays. The Open methods build an item and pass it to Append,
 * which sorts it in and schedules PopImpl. PopImpl opens the front item only when its priority
 * exceeds topScenePriority_, and raises that threshold while the dialog loads. The screen on top
 * sets the threshold again through SetPriority, which also looks for the next item. Response turns
 * incoming records into dialogs, notices or hints.
 */
#include "ui/framework/DialogMgr.h"

#include <algorithm>

#include "app/AppScreens.h"
#include "app/AppSeams.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "apprecords/QXAPPInfo.h"
#include "base/Format.h"
#include "data/ConstDict.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "network/TypeTables.h"
#include "protocol/ConfirmmationResponse.h"
#include "protocol/PlayerUpgradeHintListResponse.h"
#include "protocol/QX8_AlmightyResponse.h"
#include "protocol/QX8_AwardResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiResonateResponse.h"
#include "protocol/WarningResponse.h"
#include "ui/framework/GotoRunner.h"
#include "ui/framework/QXHintRows.h"
#include "uirecords/UIHintItem.h"
#include "update/VersionCtrl.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {
constexpr const char* kTag = "DialogMgr";

// A component id of 0 stands for an item without a dialog: PopImpl then runs its goto command or
// its callback instead of loading a template.
QXDialogItemPtr MakeItem(int32_t componentId, int32_t priority = QXDialogItem::DefaultPriority) {
    auto item = std::make_shared<QXDialogItem>();
    item->componentId = componentId;
    item->priority = priority;
    return item;
}
}  // namespace

std::string QXDialogItem::ToString() const {
    return Format("ComponentId=[{0}] Priority=[{1}] Msg=[{2}]", componentId, priority,
                  data ? data->ToString() : std::string());
}

void DialogMgr::Append(QXDialogItemPtr item) {
    if (!item) return;
    // Higher priorities first; an equal priority goes behind those that came before it.
    const auto at =
        std::upper_bound(items_.begin(), items_.end(), item,
                         [](const auto& a, const auto& b) { return a->priority > b->priority; });
    items_.insert(at, item);
    // Works on a copy, so a monitor may register or unregister from inside its callback without
    // upsetting the loop. The latest registered is told first.
    const auto monitors = monitors_;
    for (auto it = monitors.rbegin(); it != monitors.rend(); ++it) (*it)->OnAppendDialog(*item);
    Pop();
}

bool DialogMgr::Contains(int32_t componentId) const {
    // PopImpl has already taken the opening item out of the queue, so it is checked separately.
    // Once mounted, a dialog no longer counts, and notices are not searched.
    if (isPoping_ && popingItem_ && popingItem_->componentId == componentId) return true;
    return std::any_of(items_.begin(), items_.end(),
                       [componentId](const auto& i) { return i->componentId == componentId; });
}

void DialogMgr::SetPriority(int32_t priority) {
    // A lower threshold can let a waiting item through, hence the Pop. During an opening this also
    // replaces the temporary threshold.
    topScenePriority_ = priority;
    Pop();
}

// The work is put off, so items appended one after another are sorted before the first is taken
// and the highest priority wins over the earliest arrival. Calls may pile up; PopImpl checks the
// state afresh each time.
void DialogMgr::Pop() {
    QXTickHelper::WaitforNoBind(
        [] {
            // The singleton may be gone by the time the wait ends.
            if (DialogMgr::HasInstance()) DialogMgr::Instance().PopImpl();
        },
        2, FramePoint::EndOfFrame);
}

void DialogMgr::PopImpl() {
    if (items_.empty() || isPoping_) return;
    auto item = items_.front();
    // The comparison is strict: at a threshold of 50 an item of 50 waits and one of 51 opens. The
    // front has the highest priority, so if it cannot open, no other item can.
    if (item->priority <= topScenePriority_) return;
    items_.erase(items_.begin());
    if (item->componentId != 0) {
        // Kept so that a failed opening can restore the threshold that held before it.
        const int32_t before = topScenePriority_;
        // A ticket for this opening. If number 4 is under way, a late callback that carries 3 is
        // ignored.
        const uint64_t opening = ++opening_;
        popingItem_ = item;
        isPoping_ = true;
        // Raised until the top screen sets its own value. On success nothing here lowers it again,
        // so the next item depends on a SetPriority call.
        topScenePriority_ = OpeningPriority;
        auto stack = app::Seam<IGotoSceneStack>("dialog host");
        if (!stack) {
            OnOpenFailed(item, before, "no screen stack");
            return;
        }
        stack->LoadDialogHost([item, before, opening](IDialogHost* host) {
            auto& self = DialogMgr::Instance();
            // Both tests are needed: the ticket rejects callbacks of an earlier opening, and
            // isPoping_ rejects a second one for an opening already finished.
            if (self.opening_ != opening || !self.isPoping_) return;
            if (!host) {
                self.OnOpenFailed(item, before, "the dialog host did not load");
                return;
            }
            host->OpenDialog(item, [item, before, opening](bool mounted) {
                auto& mgr = DialogMgr::Instance();
                if (mgr.opening_ != opening || !mgr.isPoping_) return;
                if (!mounted) {
                    mgr.OnOpenFailed(item, before, "the dialog template did not load");
                    return;
                }
                // Mounting ends only the opening phase. The item's callback is not run here, and
                // the threshold is left to the top screen.
                mgr.popingItem_.reset();
                mgr.isPoping_ = false;
            });
        });
        return;
    }
    // An item without a component takes no part in the opening state: isPoping_ and the threshold
    // stay as they are. Its callback receives true, either at once or through GotoRunner when a
    // command is set.
    if (item->gotoCmd.empty()) {
        InvokeGuarded(item->callback, true);
        return;
    }
    // The lambda copies just the callback, so the item itself need not outlive this call.
    GotoRunner::Goto(item->gotoCmd, item->gotoSource,
                     [callback = item->callback] { InvokeGuarded(callback, true); });
}

void DialogMgr::OnOpenFailed(const QXDialogItemPtr& item, int32_t thresholdBefore,
                             const char* why) {
    // The failed item is not put back in the queue, so a template that cannot load does not block
    // the items behind it.
    XLogger::LogError(std::string("dialog dropped (") + why + "): " + item->ToString(), kTag);
    popingItem_.reset();
    isPoping_ = false;
    // No host came to the top to set the threshold again: the one before the opening holds.
    if (topScenePriority_ == OpeningPriority) topScenePriority_ = thresholdBefore;
    Pop();
}

void DialogMgr::Regist(const std::shared_ptr<IDialogMonitor>& monitor) {
    // A monitor registered twice is kept once, so it hears of each appended dialog a single time.
    if (!monitor || std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end())
        return;
    monitors_.push_back(monitor);
}

void DialogMgr::Unregist(const std::shared_ptr<IDialogMonitor>& monitor) {
    monitors_.erase(std::remove(monitors_.begin(), monitors_.end(), monitor), monitors_.end());
}

void DialogMgr::OnSingletonReset() {
    QXSingleton<DialogMgr>::OnSingletonReset();
    // Waiting dialogs and notices are dropped without running their callbacks.
    items_.clear();
    notices_.clear();
}

std::string DialogMgr::Debug() {
    std::string text = Format("TopScenePriority=[{0}]", topScenePriority_);
    text += "\n\n-----------------------Dialogs-----------------------------\n";
    for (const auto& item : items_) text += Format("-->DialogItem=[{0}]", item->ToString()) + "\n";
    text += "-----------------------Notices-----------------------------\n";
    for (const auto& item : notices_)
        text += Format("-->NoticeItem=[{0}]", item->ToString()) + "\n";
    XLogger::LogError(text, kTag);
    return text;
}

void DialogMgr::AppendNotice(QXDialogItemPtr item) {
    if (!item) return;
    // Compares pointers, not contents: the same item is queued once, while two separate items with
    // equal text both play. PopNotice runs in either case.
    if (std::find(notices_.begin(), notices_.end(), item) == notices_.end())
        notices_.push_back(item);
    PopNotice();
}

void DialogMgr::PopNotice() {
    if (notices_.empty()) return;
    auto overlay = QXServices::Instance().GetService<IDialogNoticeOverlay>();
    // The notice stays queued while there is no overlay or it is busy, and is removed only just
    // before it is handed over. Notices play in order of arrival; their priority is not looked at.
    if (!overlay || overlay->IsPlaying()) return;
    auto item = notices_.front();
    notices_.erase(notices_.begin());
    overlay->OpenDialog(item);
}

void DialogMgr::Response(const std::shared_ptr<thrift::Record>& record) {
    if (!record) return;
    // The types are tried in turn and the first match wins; a record of any other type is ignored.
    if (auto confirm = std::dynamic_pointer_cast<msg::ConfirmmationResponse>(record)) {
        // The record may name its own template; otherwise the standard confirmation is used.
        auto item =
            MakeItem(confirm->__isset.templateid ? confirm->get_Templateid() : ConfirmComponentId);
        item->data = confirm;
        item->gotoCmd = confirm->get_GotoCmd().value_or(std::string());
        Append(item);
    } else if (auto warning = std::dynamic_pointer_cast<msg::WarningResponse>(record)) {
        // These two types go to the notice queue. The component id 0 has no goto meaning there,
        // since PopImpl does not see notices.
        if (warning->get_Type() == 2 || warning->get_Type() == 7) {
            auto item = MakeItem(0);
            item->data = warning;
            AppendNotice(item);
        } else {
            auto item = MakeItem(MessageComponentId);
            item->data = warning;
            Append(item);
        }
    } else if (std::dynamic_pointer_cast<msg::QX8_AwardResponse>(record)) {
        AwardPath(record);
    } else if (std::dynamic_pointer_cast<msg::QX8_GeneralResponse>(record)) {
        // The low recruit id is only a starting point: SetData replaces it according to the
        // general's potential.
        SetData(record, RecruitLowComponentId, std::string(), 0);
    } else if (auto resonate = std::dynamic_pointer_cast<msg::QX8_WuQiResonateResponse>(record)) {
        // A type of 1 or less opens the first-resonance dialog, 2 and above the other one.
        OpenTip(resonate->get_Resonate_type() > 1 ? ResonateComponentId : ResonateFirstComponentId,
                record, {}, TipPriority);
    } else if (auto levelUp =
                   std::dynamic_pointer_cast<msg::PlayerUpgradeHintListResponse>(record)) {
        // One record can queue up to three dialogs here. Their order on screen follows from their
        // priorities, not from the order of these calls.
        OpenTip(LevelUpComponentId, record, {}, LevelUpPriority);
        if (levelUp->__isset.awardResourceList) {
            // The list is wrapped in an award record so that it takes the same way as a direct
            // award, with the reward report included.
            auto award = std::make_shared<msg::QX8_AwardResponse>();
            award->set_ListResponse(levelUp->get_AwardResourceList());
            AwardPath(award);
        }
        if (!levelUp->get_Ui_id().value_or(std::string()).empty())
            OpenTip(LevelUpFollowComponentId, record, {}, LevelUpFollowPriority);
    }
}

void DialogMgr::AwardPath(const std::shared_ptr<thrift::Record>& record) {
    // The cast is unchecked, so callers must pass an award: Response tests the type first or
    // builds the record itself.
    auto award = std::static_pointer_cast<msg::QX8_AwardResponse>(record);
    // Static, so the reference below stays valid when the award has no list.
    static const std::vector<std::shared_ptr<msg::QX8_ResourceResponse>> kNone;
    const auto& resources = award->get_ListResponse() ? *award->get_ListResponse() : kNone;
    // Reported before the response type is looked at, so resources of type 2 count whether the
    // award appears as hints or as a dialog.
    for (const auto& resource : resources)
        if (resource && resource->get_Type() == 2)
            QXGameSdkMonitor::Instance().OnReward(resource->get_Num(), award->get_Award_msg());
    // Types 1 and 2 show one hint per resource and no dialog. Type 3 opens the template the award
    // names, and any other type the standard award dialog.
    if (award->get_RespType() == 1 || award->get_RespType() == 2) {
        for (const auto& resource : resources) {
            if (!resource) continue;
            // A resource "Gold" with a number of 50 gives the message "Gold x50".
            auto hint = QXHintRows::Parse(resource->get_Resource().value_or(std::string()) + " x" +
                                              std::to_string(resource->get_Num()),
                                          1, 0, true, 2, award->get_Templateid());
            // The icon is the resource's own, 0 included.
            hint->set_Icon(resource->get_Icon());
            hint->set_ExtraData(RecordToJson(*resource));
            AddHint(hint);
        }
        return;
    }
    OpenTip(award->get_RespType() == 3 ? award->get_Templateid() : DialogComponentId_Award, record,
            {}, Priority_Award);
}

void DialogMgr::SetData(std::shared_ptr<thrift::Record> general, int32_t componentId,
                        const std::string& extraMsg, int32_t visitNumber) {
    // Potential 9 keeps the low dialog, 10 opens the ten dialog and 11 the high one. A record of
    // another type counts as 0 and so keeps the low one. Other component ids pass through
    // unchanged.
    if (componentId == RecruitLowComponentId) {
        auto typed = std::dynamic_pointer_cast<msg::QX8_GeneralResponse>(general);
        const int32_t potential = typed ? typed->get_Potential() : 0;
        componentId = potential < 10    ? RecruitLowComponentId
                      : potential == 10 ? RecruitTenComponentId
                                        : RecruitHighComponentId;
    }
    // The number is narrowed to eight bits: 200 is stored as -56, and a reader gets 200 back by
    // casting to uint8_t. The entry is an int8_t, so std::any_cast must name that type, not
    // int32_t.
    OpenTip(componentId, std::move(general),
            {extraMsg, static_cast<int8_t>(static_cast<uint8_t>(visitNumber))}, TipPriority);
}

void DialogMgr::SetItemData(std::shared_ptr<thrift::Record> response, int32_t componentId,
                            std::any extraMsg) {
    // The value goes in as it came, so whoever reads extra[0] must know the type the caller used;
    // the cost cells pass an int 0.
    OpenTip(componentId, std::move(response), {std::move(extraMsg)}, ItemPriority);
}

// The common way in for most dialogs. The entries of extra have no names: a dialog finds them by
// position and exact type, so changing the order or type in a caller means changing the dialog as
// well.
void DialogMgr::OpenTip(int32_t componentId, std::shared_ptr<thrift::Record> data,
                        std::vector<std::any> extra, int32_t priority,
                        Callback<void(bool)> callback) {
    auto item = MakeItem(componentId, priority);
    item->data = std::move(data);
    item->extra = std::move(extra);
    item->callback = std::move(callback);
    Append(item);
}

void DialogMgr::OpenAnimationTip(const std::string& content) {
    OpenTip(AnimationTipComponentId, nullptr, {content}, TipPriority);
}

void DialogMgr::AddHint(std::shared_ptr<msg::UIHintItem> hint) {
    // Hints bypass both queues: they go out as an event at once, with no priority and no wait for
    // an open dialog.
    GameEventManager::Instance().Dispatch(
        GameEventConst::ADD_HINT,
        std::make_shared<InputEventParam>(std::vector<std::any>{std::move(hint)}));
}

void DialogMgr::AddHint(const std::string& message, uint8_t index, int32_t spriteIcon, bool waitfor,
                        int8_t showType, int32_t templateId) {
    // Text that Parse turns into no hint shows nothing.
    if (auto hint = QXHintRows::Parse(message, index, spriteIcon, waitfor, showType, templateId))
        AddHint(std::move(hint));
}

void DialogMgr::OpenConfirmmationDialog(std::shared_ptr<thrift::Record> response,
                                        Callback<void(bool)> onAciton) {
    auto item = MakeItem(ConfirmComponentId);
    item->data = std::move(response);
    item->callback = std::move(onAciton);
    Append(item);
}

void DialogMgr::OpenVerifyDialog(const std::string& content, const std::string& verify,
                                 Callback<void(bool)> onAciton) {
    auto item = MakeItem(VerifyComponentId);
    // The content comes first and the text to verify second; both are strings, so swapping them
    // would go unnoticed by the compiler.
    item->extra = {content, verify};
    item->callback = std::move(onAciton);
    Append(item);
}

void DialogMgr::OpenDialog(const std::string& message, Callback<void(bool)> callback,
                           bool isNoCancel, int32_t componentId, int32_t priority, bool isChecked) {
    // Builds the same record type that Response receives, so a confirmation raised locally carries
    // its data in the same form. No goto command is set on this path.
    auto data = std::make_shared<msg::ConfirmmationResponse>();
    data->set_Content(message);
    data->set_Ischecked(isChecked);
    data->set_IsNoCancel(isNoCancel);
    auto item = MakeItem(componentId, priority);
    item->data = data;
    item->callback = std::move(callback);
    Append(item);
}

void DialogMgr::OpenMessage(const std::string& message, bool autoClose, int32_t componentId,
                            int32_t priority) {
    auto data = std::make_shared<msg::WarningResponse>();
    data->set_WarningContent(message);
    data->set_Self_closing(autoClose);
    auto item = MakeItem(componentId, priority);
    item->data = data;
    Append(item);
}

void DialogMgr::OpenMessage(int32_t textId, bool autoClose, int32_t componentId, int32_t priority) {
    const auto& text = ConstDict::Instance().Get(textId);
    // An empty constant opens no dialog at all, instead of an empty box.
    if (text.empty()) return;
    OpenMessage(text, autoClose, componentId, priority);
}

void DialogMgr::ShowNotOpenTip(int32_t textId) {
    OpenMessage(textId, true, MessageComponentId, QXDialogItem::DefaultPriority);
}

void DialogMgr::OpenAppUpdateDialog(int32_t state, std::shared_ptr<msg::QXAPPInfo> info,
                                    Callback<void(bool)> callback, int32_t componentId,
                                    int32_t priority) {
    // The state travels as an int32_t in extra[0], while the info record takes the data slot.
    OpenTip(componentId, std::move(info), {state}, priority, std::move(callback));
}

void DialogMgr::OpenGeneralUpStarTip(AdvanceInfoPtr oldResp, AdvanceInfoPtr newResp) {
    // Old comes before new. Both have the same type, so only the position tells them apart.
    OpenTip(UpStarComponentId, nullptr, {std::move(oldResp), std::move(newResp)});
}

void DialogMgr::OpenGeneralAwakenTip(GeneralPtr oldResp, GeneralPtr newResp,
                                     AttributeTexts oldAttribute, AttributeTexts newAttribute) {
    OpenTip(
        AwakenComponentId, nullptr,
        {std::move(oldResp), std::move(newResp), std::move(oldAttribute), std::move(newAttribute)});
}

void DialogMgr::OpenGeneralSkillReview(std::shared_ptr<thrift::Record> skill, int32_t generalId,
                                       const std::string& gotoCmd) {
    OpenTip(SkillReviewComponentId, std::move(skill), {generalId, gotoCmd});
}

void DialogMgr::SetDataExtend(std::shared_ptr<thrift::Record> extraData,
                              Callback<void(bool)> action) {
    OpenTip(RankingAwardComponentId, std::move(extraData), {}, QXDialogItem::DefaultPriority,
            std::move(action));
}

void DialogMgr::OpenCharaterUpgradeTip(std::shared_ptr<thrift::Record> response) {
    OpenTip(CharaterUpgradeComponentId, std::move(response), {}, TipPriority);
}

void DialogMgr::OpenPrestigeTip(PrestigeMap playerPrestigeMap) {
    // There is no record for this dialog; the whole map travels as the single entry of extra.
    OpenTip(PrestigeComponentId, nullptr, {std::move(playerPrestigeMap)}, TipPriority);
}

void DialogMgr::OpenAlmightyDialog(std::shared_ptr<msg::QX8_AlmightyResponse> resp) {
    OpenTip(AlmightyComponentId, std::move(resp));
}

void DialogMgr::OpenSubView(std::vector<std::any> datas, int32_t priority) {
    // The caller's list becomes extra unchanged, so its layout is settled between the caller and
    // the sub view.
    OpenTip(SubViewComponentId, nullptr, std::move(datas), priority);
}

void DialogMgr::OpenGetNewMountDialog(std::shared_ptr<thrift::Record> mountsResponse) {
    OpenTip(NewMountComponentId, std::move(mountsResponse));
}

void DialogMgr::OpenGetNewBigGunDialog(std::shared_ptr<thrift::Record> mountsResponse) {
    OpenTip(NewCannonComponentId, std::move(mountsResponse));
}

void DialogMgr::OpenGetNewConcubineDialog(std::shared_ptr<thrift::Record> belleData) {
    OpenTip(NewConcubineComponentId, std::move(belleData));
}

void DialogMgr::ConcubineUpLvDialog(std::shared_ptr<thrift::Record> belleData) {
    OpenTip(ConcubineUpComponentId, std::move(belleData));
}

void DialogMgr::AcquireChild(std::shared_ptr<thrift::Record> resp) {
    OpenTip(NewChildComponentId, std::move(resp));
}

void DialogMgr::MobilePermissionDialog(int32_t componentId, Callback<void(bool)> onAction) {
    // Carries neither data nor extra: the component id alone selects what is shown, and the
    // callback takes the answer.
    auto item = MakeItem(componentId);
    item->callback = std::move(onAction);
    Append(item);
}

void DialogMgr::ApplicationAgreementDialog(int32_t componentId, Callback<void(bool)> onAction) {
    MobilePermissionDialog(componentId, std::move(onAction));
}

namespace {

// The queue as the application's dialog service.
class DialogService final : public IAppDialogs {
  public:
    void OpenDialog(const std::string& message, std::function<void(bool)> answer, bool isNoCancel,
                    int32_t componentId, int32_t priority) override {
        // The interface has no argument for the checked state, so the default of DialogMgr
        // applies.
        DialogMgr::Instance().OpenDialog(message, std::move(answer), isNoCancel, componentId,
                                         priority);
    }
    void OpenAppUpdateDialog(int32_t state, std::shared_ptr<msg::QXAPPInfo> info,
                             std::function<void(bool)> answer, int32_t componentId,
                             int32_t priority) override {
        DialogMgr::Instance().OpenAppUpdateDialog(state, std::move(info), std::move(answer),
                                                  componentId, priority);
    }
    // The top screen sets its threshold here when it comes to the top; the queue then looks for
    // the next item, as after a dialog's host has closed.
    void SetTopScenePriority(int32_t priority) override {
        DialogMgr::Instance().SetPriority(priority);
    }
    void Pop() override { DialogMgr::Instance().Pop(); }
    void OpenMessage(int32_t textId, bool autoClose, int32_t componentId,
                     int32_t priority) override {
        DialogMgr::Instance().OpenMessage(textId, autoClose, componentId, priority);
    }
    void MobilePermissionDialog(int32_t componentId, std::function<void(bool)> answer) override {
        DialogMgr::Instance().MobilePermissionDialog(componentId, std::move(answer));
    }
    void ApplicationAgreementDialog(int32_t componentId,
                                    std::function<void(bool)> answer) override {
        DialogMgr::Instance().ApplicationAgreementDialog(componentId, std::move(answer));
    }
};

// The update's questions as confirmation dialogs of the queue, each with its cancel button.
class UpdateQuestions final : public IUpdateDialogs {
  public:
    void Confirm(const std::string& message, std::function<void(bool)> answer) override {
        // Passing false for isNoCancel keeps the cancel button, so the answer can be a refusal.
        DialogMgr::Instance().OpenDialog(message, std::move(answer), false,
                                         DialogMgr::ConfirmComponentId, kPriority);
    }
    // By the strict comparison in PopImpl, an update question opens only while the threshold is
    // below 60.
    static constexpr int32_t kPriority = 60;
};

}  // namespace

// Has to run before other code asks QXServices for either interface. The two services are separate
// objects but feed the one DialogMgr queue, so their dialogs compete by priority with all others.
void RegistDialogService() {
    QXServices::Instance().Regist<IAppDialogs>(std::make_shared<DialogService>());
    QXServices::Instance().Regist<IUpdateDialogs>(std::make_shared<UpdateQuestions>());
}

}  // namespace qx
