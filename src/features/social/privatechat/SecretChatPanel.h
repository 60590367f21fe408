#pragma once
// The private chat panel: the conversation list (pinned partners first, newest conversation
// first, with a name filter) and the conversation with one partner (its stored history, then the
// lines that arrive while it is open), never both at once. The server owns both lists; the panel
// asks with friend requests (73) and redraws from their answers (154). The friend-verification
// screen 6005502 answers incoming friend requests.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/social/chat/NewChatViewer.h"
#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ChatResponse.h"
#include "protocol/FriendResponse.h"
#include "protocol/MyFriendsResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::social {

using PartnerRecord = std::shared_ptr<com::tolvo::messages::FriendResponse>;

// A face of the panel; `OnDisable` runs when it is hidden.
class SecretChatSubPanelBase : public QXRefBehaviour {
  public:
    std::function<void()> OnDisable;

  protected:
    void _OnDisable() override {
        if (OnDisable) OnDisable();
    }
};

// The list face (element 1): its element 1 is the name filter, 300 the partner grid, 5 the
// separator after the pinned rows, 6 a spacer the grid takes in for a moment, 998 its parking.
class SecretChatSubPanel : public SecretChatSubPanelBase {
  public:
    static constexpr int32_t kFilter = 1, kSeparator = 5, kSpacer = 6, kGrid = 300, kPark = 998;
    static constexpr float kSpacerSeconds = 2.f;
    // The spacer in the grid, then out again two seconds later.
    void Relayout();

  protected:
    void _OnEable() override;
    void _OnDisable() override;
};

// The conversation face (element 2): its elements 1 and 2 mark a partner not pinned and pinned,
// 301 the message grid inside scroll view 302.
class SecretChatSubPanel1 : public SecretChatSubPanelBase {
  public:
    static constexpr int32_t kNotPinned = 1, kPinned = 2, kGrid = 301, kScroll = 302;

  protected:
    void _OnEable() override;
};

class SecretChatPanel : public QXRefThriftBehaviour<com::tolvo::messages::MyFriendsResponse> {
  public:
    static constexpr int16_t kResponse = 154;
    static constexpr int32_t kListFace = 1, kChatFace = 2, kPartnerRow = 10, kOwnRow = 11,
                             kReceivedRow = 12, kSystemRow = 13, kPark = 999;
    static constexpr int32_t kVerifyScreen = 6005502, kPickerScreen = 6801903;
    static constexpr int32_t kAddedText = 6293, kVerifiedText = 6294;
    static constexpr int8_t kSystemLine = 4;
    // Friend request sub-operations.
    static constexpr int8_t kAccepted = 1, kRemove = 4, kList = 13, kPin = 14, kBlock = 15,
                            kRead = 16, kChanged = 17, kRequests = 18, kRefused = 19,
                            kPartnerInfo = 100;
    static constexpr float kScrollSeconds = 3.f;

    struct WarpChatItem {
        int32_t NodeId = 0;
        engine::Ref<NewChatItem> ChatItem;
    };

    void InitPanelData();
    void OnInputValueChange();
    void _OnFunction(int32_t code) override;
    // The list face shows (true) or the conversation (false).
    void MutexShow(bool showSearchPanel);
    // Both faces hidden: the panel is not in use.
    void HideAll();

    const PartnerRecord& CurrentTarget() const { return _current; }
    bool ListShowing() const;
    bool ChatShowing() const;
    // Shown partner rows in order: pinned, then the others.
    std::vector<engine::Ref<NewChatItem>> PartnerRows() const;
    std::vector<engine::Ref<NewChatItem>> MessageRows() const;

    OutPtr SecretChatPlyaerID(const InputPtr& input);
    OutPtr SelectPlayerSecret(const InputPtr& input);
    OutPtr SecretChatAdd(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    // An element of the panel or, failing that, of one of its faces.
    engine::Ref<engine::Transform> Node(int32_t id);
    void ResetSessionUItem();
    void AddSessionItems(const std::vector<PartnerRecord>& partners,
                         std::vector<engine::Ref<NewChatItem>>& rows, int32_t keepId);
    void AddChatItem(const std::shared_ptr<com::tolvo::messages::ChatResponse>& line);
    void GenerateSystemInfo(const PartnerRecord& partner);
    void CheckTopping();
    void RepositionScrollView();
    void RepositionSearchPanel();
    void RepositionGrid(int32_t id);
    void PushToPool();
    void SendFriends(int8_t op, int32_t userId, const std::string& name);
    static void SendFriendsRequestOf(int8_t op);
    void showSeparator(bool show);

    std::optional<int32_t> _friendId;
    PartnerRecord _current;
    std::map<int32_t, std::vector<engine::Ref<NewChatItem>>> uItemCache;
    std::vector<WarpChatItem> useingList;
    engine::Ref<SecretChatSubPanel> _searchPanel;
    engine::Ref<SecretChatSubPanel1> _chatPanel;
    std::shared_ptr<std::vector<PartnerRecord>> friendResponses;
    std::vector<engine::Ref<NewChatItem>> toppingItems, notToppingItems, cacheItems;
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

// One friend request: 1 its text, 2 the sender's office, 3 name, 4 icon, 5 age, 6 and 7 accept
// and refuse, 8 the decision.
class SecretChatVerifyItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kText = 1, kOffice = 2, kName = 3, kIcon = 4, kAge = 5, kAccept = 6,
                             kRefuse = 7, kState = 8;
    static constexpr int32_t kAcceptedText = 6291, kRefusedText = 6292, kAgoFormat = 7020;
    std::shared_ptr<com::tolvo::messages::ChatResponse> ChatResponse;

    void Init(std::shared_ptr<com::tolvo::messages::ChatResponse> d);
    void _OnFunction(int32_t code) override;
    void UpdateData(int32_t state);

  private:
    void draw();
};

class SecretChatVerifyView : public QXSceneViewer<com::tolvo::messages::MyFriendsResponse> {
  public:
    static constexpr int32_t SceneId = 6005502;
    static constexpr int32_t kRows = 10, kRowTemplate = 11;
    std::vector<engine::Ref<SecretChatVerifyItem>> secretChatVerifyItems;

  protected:
    void _OnInit() override;
};

void RegisterPrivateChat();

}  // namespace qx::features::social
