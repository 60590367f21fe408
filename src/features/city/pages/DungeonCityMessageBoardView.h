#pragma once
// The alliance message board of one multi-city region: the region's log, two cards of allies who
// helped the player (each with a thank button), the region's alliance chat with a divider before
// the first unread message, a box to send a message, and arrows to the previous and next region.
// It keeps no data of its own: the alliance manager's region cache reaches it through the cache
// events, and what the player does goes out as alliance requests (161).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "features/city/alliance/AllyManager.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "ui/framework/AllianceBoardSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "widgets/Layout.h"

namespace com::tolvo::messages {
class AllyChatResponse;
class QX8_DungeonAllyUserResponse;
}  // namespace com::tolvo::messages

namespace widgets {
class ScrollView;
}

namespace qx {
class nTweenGroup;
}

namespace qx::features::city {

// One chat message of the board.
class DungeonCityMessageItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFrame = 1, kName = 2, kCabinet = 3, kIcon = 4, kBack = 5,
                             kContent = 6, kTime = 7, kProfileCode = 100;
    // The bubble's back is this much taller than its text.
    static constexpr float kBackMargin = 26;
    std::shared_ptr<com::tolvo::messages::AllyChatResponse> Response;
    void Init(const std::shared_ptr<com::tolvo::messages::AllyChatResponse>& response);
    // Whether the message is the player's own.
    bool IsOwn() const;
    // The own message mirrored to the right, another's to the left; answers IsOwn.
    bool ResetLayout();
    void OnFunction(int32_t code);
};

// One ally card of the board: who helped, how often, and the thank button; a free card invites
// a contact through the mail's contacts screen.
class DungeonCityAllyThinkItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kHelps = 3, kButton = 4, kShown = 5, kCard = 6,
                             kCardGold = 7;
    static constexpr int32_t kTitle1 = 400, kTitle2 = 401, kTitle3 = 402;
    // Button texts (thank, thanked) and the help count's text.
    static constexpr int32_t kEmptyText = 6054, kThankText = 6055, kHelpsText = 20330;
    static constexpr int32_t kIconType = 1;
    std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse> Response;
    int32_t SendValue = 0;
    std::function<void(DungeonCityAllyThinkItem&)> OnSendThink;

    void ClearUI();
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_DungeonAllyUserResponse>& resp);
    void UpdateData();
    void OnFunction(int32_t code);
    // The thank button's trigger passes no code.
    void OnFunction() { OnFunction(0); }
    // The portrait: the member's profile.
    void OnClickPoto();
    // The new-tag count on the thank button.
    int32_t TagCount() const { return tagCount_; }

  private:
    void SetTag(int32_t count);
    static void SetPortraitPress(IQXRefData& table, bool on);
    int32_t tagCount_ = 0;
};

class DungeonCityMessageBoardView : public QXRefBehaviour, public IAllianceMessageBoard {
  public:
    using Entry = AllyManager::Entry;
    static constexpr int32_t TemplateId = 6801004;
    static constexpr int32_t kRegionName = 1, kInput = 2, kTable = 10, kItemTemplate = 11,
                             kScroll = 12, kDivider = 13, kPrev = 51, kNext = 52, kSendButton = 53,
                             kCard1 = 100, kCard2 = 101, kLog = 301;
    static constexpr int32_t kPrevCode = 101, kNextCode = 102, kSendCode = 103;
    static constexpr int8_t kThanks = 10, kSend = 14, kRead = 15;
    static constexpr int32_t kRegionNames = 20401;
    static constexpr const char* kLogColour = "[DFBBB1FF]";

    // The region arrives boxed as an int (a page of a host screen).
    void ComponentLoadFinish(int32_t region) override;
    void ClickRequest() override { isClickRequset = true; }
    void Init(const Entry& entry);
    void OnFunction(int32_t code);
    void OnSendThink(DungeonCityAllyThinkItem& item);
    // One help effect (680100401) over the card per help, 0.15 s apart; the effects that ended
    // wait in `ntws` to be played again.
    void PlayAnimation(int32_t helpNum, const engine::Ref<engine::Transform>& parent);
    static constexpr int32_t kHelpEffect = 680100401;
    static constexpr float kHelpInterval = 0.15f;
    std::deque<engine::Ref<nTweenGroup>> ntws;

    // The log text: newest first, each entry's time on one line and its text on the next.
    static std::string FillMessage1(
        const AllyManager::List<com::tolvo::messages::QX8_DungeonAllyLogResponse>& logs);

    const Entry& Current() const { return current; }
    const std::vector<engine::Ref<DungeonCityMessageItem>>& Items() const { return items; }
    engine::Ref<engine::GameObject> Divider() const { return line; }

    OutPtr MultipleCityLogs(const InputPtr& input);
    OutPtr MultipleCityLogsAdd(const InputPtr& input);
    OutPtr MultipleCityMessageAdd(const InputPtr& input);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void AskLogs(int32_t region, bool stepped);
    void ChangeDungeonState();
    void FillCards();
    void DragMessageViewToLastItem();
    void PlayOne(const engine::Ref<engine::Transform>& parent);
    void Reposition();
    bool PlaceAppended(int added);
    widgets::Bounds ContentBounds(widgets::ScrollView& scroll, const engine::Transform& list);

    Entry current;
    std::vector<engine::Ref<DungeonCityMessageItem>> items;
    // The chats that have a bubble, so a new line is found without a pass over the bubbles.
    std::unordered_set<std::shared_ptr<com::tolvo::messages::AllyChatResponse>> shownChats_;
    // How far the chat list was looked through, and the chat there: a line appended to the cache
    // is found from there on, unless the list changed before it.
    size_t scannedChats_ = 0;
    std::shared_ptr<com::tolvo::messages::AllyChatResponse> lastScanned_;
    // The scrolled content's box (the scroll view's own space, which scrolling leaves alone) and
    // the list's child count it was measured at: a line placed below the others only widens it.
    std::optional<widgets::Bounds> contentBounds_;
    int boundsChildren_ = -1;
    engine::Ref<engine::GameObject> line;
    bool isClickRequset = false;
    bool registered_ = false;
};

// A plain screen holding the board for a region (the goto's extra id), until a host with the
// region pages takes it: the board is loaded under element 1 the first time.
class DungeonCityBoardScreen : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6801007;
    static constexpr int32_t kMount = 1;
    engine::Ref<DungeonCityMessageBoardView> Board() const { return board_; }

  protected:
    void HandleGotoExtraEvent(int32_t extraId) override;
    void _OnStart() override;

  private:
    void Load();
    void ShowRegion(int32_t region);
    engine::Ref<DungeonCityMessageBoardView> board_;
    bool loading_ = false;
    int32_t pending_ = 0;
};

void RegisterMessageBoard();

}  // namespace qx::features::city
