#pragma once
// The main city's mini chat box: the two newest lines of the configured channels, one line each;
// a tap opens the chat screen on the newest line's channel, and each alliance channel has a
// button that shows when an unread line of it arrives. Other full-screen views borrow the box by
// lending it an anchor of theirs (MiniChatHelper) and give it back when they close.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/social/chat/ChatMgr.h"
#include "features/social/chat/NewChatViewer.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "shell/mainui/MainUIChat.h"
#include "widgets/Panel.h"

namespace qx::features::social {

class MiniChatHelper {
  public:
    static void Create(engine::Ref<engine::Transform> root, engine::Ref<engine::Transform> box);
    static void PushParentNode(engine::Ref<engine::Transform> parent);
    static void PopParentNode();
    static void Clear();
    static engine::Ref<engine::Transform> RootNode();
    static engine::Ref<engine::Transform> MiniChat();
    static const std::vector<engine::Ref<engine::Transform>>& ParentNodes();
};

// One line of the box: element 1 the channel tag, 2 the channel name, 3 the text.
class TalkItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTag = 1, kChannel = 2, kText = 3;
    static constexpr int32_t kLineFormat = 1021;
    ChatRecord Response;
    std::string sContent;

    void Init(const ChatRecord& response, const ChannelPtr& channel);
    void Modification();
    const std::string& GetContent() const { return sContent; }
    int32_t TextTotalWidth();
};

class AllyChatChannelItem : public QXRefBehaviour {
  public:
    std::function<void()> OnClickCallBack;
    int32_t _channelId = 0;
    void Init(int32_t channelId);
    void OnFunction();
};

class MiniChatView : public QXRefBehaviour, public IChatUpdateListener {
  public:
    static constexpr int32_t TemplateId = 6005510;
    static constexpr int32_t kBackground = 1, kPanel = 3, kPanel1 = 4, kLineTemplate = 10,
                             kLines = 11, kClosed = 20, kOpened = 21, kAllyGrid = 200;
    static constexpr int32_t kAdaptiveWidth = 10300;
    static constexpr int8_t kSpecialRow = 3;
    static constexpr float kTickRate = 0.02f;

    using Region = std::array<float, 4>;
    Region closeclipRegion{}, closeclipRegion1{}, showClipRegion{}, showClipRegion1{};
    engine::Ref<widgets::Panel> p, p1;
    int32_t bgWidth = 0;
    int32_t adaptiveWidth = 0;
    double tickTime = 0;
    std::vector<engine::Ref<TalkItem>> items;
    int32_t lastChanel = 1;

    // The tap on the box.
    void OnFunction();
    void OnTime();
    void AdaptiveBackGround();
    // One step of a panel's clip region toward the target; onFinish once it arrives.
    static void MiniViewAnimation(const engine::Ref<widgets::Panel>& panel, const Region& target,
                                  const std::function<void()>& onFinish);

    int32_t GetHashKey() override;
    void UpdateChat(const ChatRecord& response) override;
    void UpdateChatList(const ChatRecordList& list) override;
    void UpdateNewChatSum(int32_t) override {}

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnEable() override;
    void _OnDestroy() override;

  private:
    void Trim();
    OutPtr OnAllyClick(const InputPtr& input);
    OutPtr OnModification(const InputPtr& input);
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
};

// The main city's side of the chat (shell::mainui::IMainUIChat): the channel list, and the box,
// which stays hidden until its first line so the city looks as before while nobody talks.
class MainUIChatService final : public shell::mainui::IMainUIChat, public IChatUpdateListener {
  public:
    void InitChannelData() override;
    void CreateMiniChat(engine::Ref<engine::Transform> root,
                        engine::Ref<engine::Transform> chatBox) override;
    void ClearMiniChat() override;
    void PushMiniChatParent(engine::Ref<engine::Transform> parent) override {
        MiniChatHelper::PushParentNode(std::move(parent));
    }
    void PopMiniChatParent() override { MiniChatHelper::PopParentNode(); }

    int32_t GetHashKey() override { return -1; }
    void UpdateChat(const ChatRecord& response) override;
    void UpdateChatList(const ChatRecordList&) override {}
    void UpdateNewChatSum(int32_t) override {}

  private:
    void Show();
    engine::Ref<engine::Transform> root_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

struct MiniBoxLine {
    int32_t width = 0;      // bgWidth + tag width + text width
    int32_t textWidth = 0;  // the width of its element 3
};
// The background's width for the lines shown (oldest first); `current` when there is none.
int32_t AdaptiveBackgroundWidth(const std::vector<MiniBoxLine>& lines, int32_t adaptiveWidth,
                                int32_t current);

void RegisterMiniChat();

}  // namespace qx::features::social
