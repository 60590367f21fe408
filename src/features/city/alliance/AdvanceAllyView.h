/*
 * Declares the panel and its row as a pair that share member records by pointer. The panel owns
 * the list of members and the current region; a row owns no list and reports clicks through
 * callbacks. Type 322 answers drive the drawing, and the alliance events registered at start only
 * cause new requests.
 */
#pragma once
// The alliance member panel of one multi-city region: three member rows (free places included),
// the alliance message, the region's name and member count, and the buttons to match, open the
// places, chat and step between the player's regions. It redraws on every alliance answer (322),
// which it sees before the alliance manager does.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonAllyAllResponse.h"
#include "protocol/QX8_DungeonAllyUserResponse.h"

namespace qx {
// A forward declaration is enough, since the header holds no more than a pointer to the panel.
class IEmailWritePanel;
}

namespace qx::features::city {

// Draws one place of the alliance. A null respones is a normal state, the free place, and not an
// error.
class AdvanceAllyItem : public QXRefBehaviour {
  public:
    using Member = std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>;
    static constexpr int32_t kPrivilege = 1, kPrivilegeTop = 2, kName = 100, kTitle = 101,
                             kOnline = 102, kPower = 103, kRanking = 104, kOfflineTime = 105,
                             kLevel = 106, kOwnMark = 107, kLeader = 108, kOtherMark = 109,
                             kOwnBack = 110, kMailButton = 200, kFreeMark = 201, kVoted = 202,
                             kKickout = 203, kVerdict = 204, kPortrait = 300, kFilled = 301,
                             kTitle1 = 400, kTitle2 = 401, kTitle3 = 402;
    static constexpr int32_t kOnlineText = 6042, kOfflineText = 6040, kRankingText = 7014,
                             kVerdictText = 7044;
    // These are button codes, not element ids: 100 is kMailCode here and kName above.
    static constexpr int32_t kMailCode = 100, kInviteCode = 101, kLeaveCode = 102,
                             kProfileCode = 103, kVoteCode = 104;
    // Same value as the view's kVoteAnswer: the vote's answer comes back under the number of its
    // request.
    static constexpr int8_t kVote = 11;

    // Set by the view before the member is filled in. OnFunction skips an empty callback.
    std::function<void(AdvanceAllyItem&)> ClickEmail;
    std::function<void(int32_t)> OnClickItem;

    const Member& Respones() const { return respones; }
    void SetRespones(Member value);
    bool IsOwn() const;
    void FillData();
    void OnFunction(int32_t code);
    void ShowKickoutButton(bool v);
    void ShowVerdictTip();
    void KickoutButtonState();

  private:
    Member respones;
};

class AdvanceAllyView
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_DungeonAllyAllResponse> {
  public:
    using Record = com::tolvo::messages::QX8_DungeonAllyAllResponse;
    using Member = AdvanceAllyItem::Member;
    static constexpr int32_t TemplateId = 97403;
    // Used both to pad the member list and as the total in the count label.
    static constexpr int32_t INITCOUNT = 3;
    static constexpr int16_t kResponseType = 322;
    static constexpr int32_t kRows = 5, kOwnMark1 = 6, kOwnMark2 = 7, kRowTemplate = 10, kPrev = 51,
                             kNext = 52, kTitle = 100, kRegion = 101, kCount = 102, kMessage = 103;
    static constexpr int32_t kMessageCode = 100, kMatchCode = 101, kOpenCode = 102, kChatCode = 103,
                             kPrevCode = 104, kNextCode = 105;
    // kState and kSetMessage serve as request and as answer type, so their values must fit both
    // directions.
    static constexpr int8_t kState = 0, kMatch = 2, kSetMessage = 4, kVoteAnswer = 11, kOpen = 12;
    static constexpr int32_t kRegionNames = 20401, kTitleText = 6014, kRegionText = 6015,
                             kCountText = 6016, kCountFormat = 1005, kMatchingHint = 6120,
                             kFullHint = 6115, kOpenText = 6116;
    // kInputLimit is the id of a table element that holds the limit, not the limit itself.
    static constexpr int32_t kDialog = 68062, kChatScreen = 60055, kInputLimit = 200;

    int32_t DungeonId() const { return dungeonId; }
    // Can contain inactive rows, so check activeSelf before trusting what a row holds.
    const std::vector<engine::Ref<AdvanceAllyItem>>& Rows() const { return advanceAllyItems; }
    // The shown members: the answer's list padded with free places to three.
    const std::vector<Member>& Members() const { return members_; }

    void ComponentLoadFinish(int32_t extraData);
    OutPtr JionAlly(const InputPtr& param);
    OutPtr LeaveAlly(const InputPtr& param);
    void OnFunction(int32_t code);
    // Does nothing for a free place.
    void ClickEmail(AdvanceAllyItem& row);
    void FillViewData(const Member& own);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void AskState() const;
    void BindData(const engine::Ref<AdvanceAllyItem>& row, const Member& member);
    void AfterBinding();
    void ApplyVoteMarks(const Member& own);
    void OnRowEvent(int32_t id);
    void ChangeDungeonState();
    void OpenMessageDialog();
    void OpenConfirm();
    engine::Ref<AdvanceAllyItem> OwnRow() const;

    // Set by ComponentLoadFinish and the step buttons; requests and row events read it at the
    // moment they are sent.
    int32_t dungeonId = 0;
    std::vector<engine::Ref<AdvanceAllyItem>> advanceAllyItems;
    std::vector<Member> members_;
    // The mail panel, loaded on first use and kept.
    engine::Ref<engine::Component> emailWritePanel;
    // Not owned: it points into the component held by emailWritePanel and is valid only with it.
    IEmailWritePanel* emailWriter_ = nullptr;
    bool loadingMail_ = false;
    // Makes registering happen once and lets _OnDestroy skip handlers that were never added.
    bool registered_ = false;
    // Its lifetime matters, not its value: handlers hold a weak pointer to it, which expires with
    // the view.
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

void RegisterAdvanceAllyView();

}  // namespace qx::features::city
