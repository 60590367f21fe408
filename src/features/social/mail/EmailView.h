#pragma once
// The mail box (screen 6801901): the player's short messages page by page (request 49, answered
// with 149), nine recycled rows on the left and the selected message on the right with its
// awards and the buttons its kind offers (reply, ok or cancel, claim, the fight replay, the
// artifact), and the writing panel for new mail and replies.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/ShortMsgListResponse.h"
#include "protocol/ShortMsgResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::social {

class EmailWritePanel;

using MailRecord = std::shared_ptr<com::tolvo::messages::ShortMsgResponse>;
using MailList = std::vector<MailRecord>;

// One message row: title 1, age 2, sender 3, icon 4, award icon 5, grid 6.
class EmailItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1, kAge = 2, kSender = 3, kIcon = 4, kAwardIcon = 5,
                             kGrid = 6;
    static constexpr int32_t kAgeText = 7020, kSenderText = 7021;

    std::function<void(EmailItem&)> OnClickItem;
    MailRecord ShortMsg;
    engine::Color timeColor{1, 1, 1, 1};
    engine::Color nameColor{1, 1, 1, 1};
    bool IsStateChange = false;

    void Init(const MailRecord& mail);
    void OnFunction();

  protected:
    void _OnAwake() override;
};

// Unread, or awards attached and not claimed: what the page button and the row's icon look at.
bool MailNeedsAttention(const com::tolvo::messages::ShortMsgResponse& mail);
bool MailHasUnclaimedAwards(const com::tolvo::messages::ShortMsgResponse& mail);
// Copies every field the change sets into the stored message (not the item icon nor extStr).
void UpdateShortMsgData(com::tolvo::messages::ShortMsgResponse& stored,
                        const com::tolvo::messages::ShortMsgResponse& change);
// The buttons a message's kind shows, in element ids (106 the mark among them).
std::vector<int32_t> MailButtons(const com::tolvo::messages::ShortMsgResponse& mail);

class EmailView : public QXSceneViewer<com::tolvo::messages::ShortMsgListResponse> {
  public:
    static constexpr int32_t SceneId = 6801901;
    static constexpr int16_t kResponse = 149;
    static constexpr int32_t kFirstTab = 4, kScroll = 97, kWrap = 99, kDetailTitle = 100,
                             kDetailText = 101, kDetailSender = 102, kDetailDesc = 103,
                             kDetailDate = 104, kAwards = 105, kMark = 106, kStampMount = 198,
                             kRowTemplate = 199, kFirstRow = 200, kRowCount = 9, kOk = 500,
                             kCancel = 501, kReply = 502, kClaim = 503, kReplay = 504, kWrite = 505,
                             kPageButton = 506, kArtifact = 507, kHighlight = 600, kEmptyPage = 601;
    static constexpr int32_t kStampComponent = 6801904, kWritePanel = 6801902;
    static constexpr int32_t kReplayText = 6098, kReplayText2 = 6097, kSenderText = 7021;
    // Requests (49) by kind, and the kinds of answer.
    static constexpr int8_t kPage = 0, kPageAll = 1, kSend = 2, kClaimAwards = 3, kRead = 4,
                            kAnswer = 5;
    static constexpr int8_t kPageAnswer = 0, kChangedAnswer = 1, kSentAnswer = 2;
    static constexpr int8_t kArtifactMake = 8, kArtifactAward = 9, kArtifactKind = 10;
    static constexpr float kFirstReadDelay = 2.0f;

    int32_t singleChannelId = 0;
    std::vector<engine::Ref<EmailItem>> emailItems;
    std::vector<engine::Ref<engine::GameObject>> attachObjects;
    engine::Ref<ResourceTemplateContrl> rContrl;
    engine::Ref<EmailWritePanel> emailWritePanel;
    MailList localShortMsgResponseList;
    int32_t currentPage = 0;
    engine::Ref<engine::GameObject> emailTag;
    MailRecord currentData;

    // A page tab, with its list type.
    void OnRequest(int32_t msgType);
    void OnFunction(int32_t code);
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnStart() override;
    void _OnEable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void setUp();
    void onPage(const com::tolvo::messages::ShortMsgListResponse& r);
    void onChanged(const MailRecord& change);
    void initList();
    void onRowShown(engine::GameObject& row, int realIndex);
    void itemClick(EmailItem& row);
    void clearItemShow();
    void awardState();
    void showButton();
    void attackFlag(const std::vector<engine::Ref<ItemData6>>& cells);
    void writeEmail(const std::string& name, int64_t msgId, int8_t msgType, int32_t userId);
    void updatePageButton(bool any);
    void showHighlight();
    void markChosenRow();
    void sendPage(int8_t reqType);
    bool havePage_ = false;
    bool _delay = true;
    bool _isLoading = false;
    bool writeLoading_ = false;
    engine::Vector2 cachePanelOffset;
    engine::Vector3 cachePanelPostion;
};

void RegisterMailBox();

}  // namespace qx::features::social
