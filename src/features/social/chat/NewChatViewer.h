#pragma once
// The chat screen (60055): the configured channels as buttons, the selected channel's messages
// from the channel store, the line input with its send rules, and the message rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/social/chat/ChatMgr.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/FriendResponse.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"

namespace qx::features::social {

class NewChatViewer;
class RedenvelopePanel;
class SecretChatPanel;

struct ChannelType {
    int8_t Type = 0;
    std::string ChannelName;
    engine::Color ChannelColor = engine::Color::clear();
};
using ChannelPtr = std::shared_ptr<ChannelType>;

// One channel button: the toggle selects its channel.
class ChannelItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFirstPart = 3, kSecondPart = 4;
    engine::Ref<NewChatViewer> mParent;
    engine::Ref<widgets::Label> labelNormal;
    engine::Ref<widgets::Toggle> toggle;
    std::function<void(ChannelItem&)> OnDelSelect;
    ChannelPtr channelType;
    std::shared_ptr<com::tolvo::messages::FriendResponse> friendResponse;
    std::string channelName;
    bool isNewChat = false;

    void SetFriendResponse(std::shared_ptr<com::tolvo::messages::FriendResponse> f);
    // "first&second" shows in elements 3 and 4; a name without "&" shows whole in 3.
    void SetName(const std::string& value);
    void OnChange();
    void OnDelet();
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// One message row (templates 11 to 16 of the screen).
class NewChatItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kText = 1, kTag = 2, kName = 3, kPortrait = 4, kSystem = 5,
                             kStateSprite = 6, kStateText = 7, kTime = 8, kLink = 9, kOffice = 10,
                             kUnread = 222;
    static constexpr int32_t kAgoFormat = 7020, kLinkLevel = 8014, kLinkLevelHint = 8015,
                             kUnusedText = 6132, kUsedText = 6133;
    static constexpr int32_t kUnusedSprite = 31010230, kUsedSprite = 31010210;
    static constexpr int8_t kGotoMessage = 2;
    static constexpr int32_t kUnusedState = 4, kUsedState = 5;

    ChatRecord response;
    std::shared_ptr<com::tolvo::messages::FriendResponse> friendEntry;
    ChannelPtr channelType;

    void SetResponse(ChatRecord r);
    // A conversation partner: the last line with them, their name, description and unread count.
    void SetFriendResponse(std::shared_ptr<com::tolvo::messages::FriendResponse> f);
    void SetChannelType(ChannelPtr channel);
    void Init();
    void Modification() { Init(); }
    // The link's press: runs the message's goto as player-written content.
    void ClickUText();
    void OnFunction();
    void _OnFunction(int32_t code);

    static bool IsSystem(int32_t userId) { return userId == 0 || userId == -999; }

  private:
    // Titles 401 and 402 cleared, then the elements the map names given their title sprites.
    void ShowTitles(const std::shared_ptr<OrderedMap<int32_t, int32_t>>& titles);
};

class NewChatViewer : public QXSceneViewerNoneResponse, public IChatUpdateListener {
  public:
    static constexpr int32_t SceneId = 60055;
    static constexpr int32_t kNormalArea = 1, kAllyArea = 2, kNormalTable = 10, kAllyTable = 20,
                             kRowSelf = 11, kRowOther = 12, kRowSystem = 13, kRowGotoOther = 14,
                             kRowGotoSelf = 15, kRowSpecial = 16, kEnvelopeMarker = 17,
                             kEnvelopeCount = 18, kEmoji = 500, kEnvelopePanel = 501,
                             kPrivatePanel = 502, kBoard = 21;
    static constexpr int32_t kNames = 24102, kColours = 24103, kAllyMaps = 24107, kLevels = 241071;
    static constexpr int32_t kGuideBase = 60055000;
    static constexpr int32_t kLevelAttribute = 3, kEnvelopeAttribute = 170;
    static constexpr int8_t kFriendChannel = 6;
    static constexpr int16_t kFriendsRequest = 73;
    // End-of-frame points the rows take to settle before the list scrolls.
    static constexpr int kSettleFrames = 4;

    // Class-wide: the channels, their names, and the position to select on opening.
    static std::vector<std::string>& channelName();
    static int32_t& selectIndex();
    static std::vector<ChannelPtr>& ChinnelList();
    static void InitChannelData();
    static ChannelPtr ChannelTypeGet(int32_t type);
    static void SelectChanel(int32_t type);
    static void SelectChannel(int32_t mapId);
    static void ResetSelectDefault() { selectIndex() = 1; }
    static bool IsAllyChannel(int32_t type);

    engine::Ref<widgets::Grid> gridChannel;
    engine::Ref<engine::GameObject> templateChannel;
    engine::Ref<widgets::Input> input;
    std::vector<engine::Ref<widgets::Toggle>> btnToggles;
    // Played backwards by Back; the screen goes when it ends (at once without one).
    engine::Ref<widgets::Tweener> tweenOfffset;

    void OnSubmit();
    void OnFunction(int32_t keyEvent);
    void Back();
    void BackFinish() { OnBack(); }
    int32_t GetCurrentChannel() const;
    // A friend's button goes: its conversation counts as deleted, the first channel is selected.
    void DeletUserChannelItem(ChannelItem& item);
    // A button for the friend's conversation (made once; a deleted one only comes back as new).
    void AddFriendToChannel(std::shared_ptr<com::tolvo::messages::FriendResponse> f, bool isNew,
                            bool isOpen);
    // The friend's buttons other than the selected one mark news.
    void updateChannelItem(int32_t userId);
    const engine::Ref<ChannelItem>& CurrentChannelItem() const { return curChannel; }
    // The channel buttons, in list order.
    std::vector<engine::Ref<ChannelItem>> ChannelItems() const;
    // The red envelope panel at element 501, when the template has one.
    engine::Ref<RedenvelopePanel> EnvelopePanel() const;
    // The private chat panel at element 502, shown on the friend channel.
    engine::Ref<SecretChatPanel> PrivatePanel() const;
    // The alliance message board under element 21 once loaded.
    engine::Ref<IAllianceMessageBoard> Board() const { return board_; }
    // The rows of the shown table, oldest first.
    std::vector<engine::Ref<NewChatItem>> Rows() const;

    int32_t GetHashKey() override;
    void UpdateChat(const ChatRecord& response) override;
    void UpdateChatList(const ChatRecordList& list) override;
    void UpdateNewChatSum(int32_t) override {}

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnForceground(bool topViewerIsfullScreen) override;
    void _OnDestroy() override;
    // A goto's extra id is a region: the alliance channel opens on that region's board.
    void HandleGotoExtraEvent(int32_t extraId) override;

  private:
    void onChannelSelect(ChannelItem& item);
    // The shown alliance button of the region's channel, else the first shown alliance button.
    engine::Ref<ChannelItem> AllyButtonFor(int32_t region) const;
    void ShowRegion(int32_t region);
    void clear();
    void addChatItem(const ChatRecord& response);
    void ChannelItemGenerateFinish();
    // The shown table's scroll view back at its start, then at its end when the newest row lies
    // beyond the clip region.
    void ScrollToNewest(int32_t shownTable);
    void watchEnvelopeCount();
    void openEmoji();
    // The board of the alliance channel's map, loaded under element 21 on first need.
    void showBoard(int32_t mapId);
    int32_t ShownTable() const { return _isAllyChannel ? kAllyTable : kNormalTable; }
    OutPtr InformChatView(const InputPtr& input);
    OutPtr ModificationMessage(const InputPtr& input);

    int32_t countIndex = 9999;
    bool isExecueOnce = false;
    engine::Ref<ChannelItem> firstChannel, curChannel;
    bool _isAllyChannel = false;
    bool privateListAsked_ = false;
    // A channel asked for (6005501) after waking but before the buttons were made: the opening
    // selects it instead of the default.
    std::optional<int8_t> informedBeforeStart_;
    bool buttonsMade_ = false;
    engine::Ref<IAllianceMessageBoard> board_;
    bool boardLoading_ = false;
    int32_t boardMap_ = 0;
    // A region a goto asked for: taken by the next alliance selection instead of its map.
    std::optional<int32_t> gotoRegion_;
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

void RegisterChatScreen();

}  // namespace qx::features::social
