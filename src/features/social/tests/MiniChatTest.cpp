// The main city's mini chat box: hidden until its first line, the two newest lines, the tap that
// opens the chat on the newest line's channel, the alliance button, and the anchors it is lent.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/sdk/SDKInfo.h"
#include "features/social/chat/MiniChatView.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/QXServices.h"
#include "shell/mainui/MainUIChat.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/SceneMgr.h"
#include "utility/QXCiphers.h"
#include "widgets/Markup.h"

namespace qx::features::social::test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using Ext = QXRefDataExtension;
using Texts = std::vector<std::string>;

// The service is lent two objects, the host it shows or hides and the box it fills. Tests push
// lines through the fixture and then read back the host's active flag and the view found under the
// box.
class MiniChatTest : public SocialFixture {
  protected:
    Ref<GameObject> host, box;
    void SetUp() override {
        SocialFixture::SetUp();
        host = GameObject::Create("MiniChat");
        host->transform().SetParent(&root->transform(), false);
        // Starts inactive, so a test that finds it active knows the mini chat switched it on.
        host->SetActive(false);
        box = GameObject::Create("ChatBox");
        box->transform().SetParent(&host->transform(), false);
    }
    // The service lets go of the mini chat before the host and the box under it are destroyed,
    // because it was given their transforms.
    void TearDown() override {
        if (auto chat = Service()) chat->ClearMiniChat();
        engine::DestroyImmediate(host);
        SocialFixture::TearDown();
    }
    static std::shared_ptr<shell::mainui::IMainUIChat> Service() {
        return QXServices::Instance().GetService<shell::mainui::IMainUIChat>();
    }
    // Takes the box's first child for the view, so the box must hold nothing else. An empty box
    // gives an empty Ref.
    Ref<MiniChatView> View() {
        return box->transform().childCount() > 0
                   ? box->transform().GetChild(0)->gameObject().GetComponent<MiniChatView>()
                   : Ref<MiniChatView>();
    }
    Texts Lines() {
        Texts out;
        if (auto view = View())
            for (const auto& item : view->items)
                if (auto t = item->RefData())
                    out.push_back(widgets::StripMarkup(Ext::GetText(*t, TalkItem::kText)));
        return out;
    }
    // The ASSERT leaves only this helper, not the calling test, so tests that need the view check
    // View() themselves. Channel data is set up before the box is made.
    void Create() {
        auto chat = Service();
        ASSERT_TRUE(chat);
        chat->InitChannelData();
        chat->CreateMiniChat(Ref<Transform>(&host->transform()), Ref<Transform>(&box->transform()));
        Frames(5);
    }
};

TEST_F(MiniChatTest, StaysHiddenUntilALineThenShowsTheTwoNewest) {
    Create();
    EXPECT_FALSE(host->activeSelf());
    ASSERT_TRUE(View());
    // The second number is the channel and the fourth picks the name in the prefix: 6 gives "P6:
    // ", and a line that leaves it out gets "P5: ".
    Push({{1, 1, "first"}});
    Frames(3);
    EXPECT_TRUE(host->activeSelf());
    EXPECT_EQ(Lines(), Texts{"P5: first"});
    // Three lines have now arrived for two places, so "first" drops out and the rest read oldest
    // to newest.
    Push({{2, 4, "second", 6}, {3, 1, "third", 0, 0, 0, "", false}});
    Frames(3);
    EXPECT_EQ(Lines(), (Texts{"P6: second", "third"}));
    // Special rows never show; lines of a channel nobody configured neither.
    Push({{4, 1, "special", 7, 3}, {5, 42, "nowhere", 7}});
    Frames(3);
    // The old pair is intact, so a line that is not shown does not push out one that is.
    EXPECT_EQ(Lines(), (Texts{"P6: second", "third"}));
}

TEST_F(MiniChatTest, AStoreReviewBuildShowsNoBox) {
    for (bool review : {false, true}) {
        SCOPED_TRACE(review ? "a review build" : "a store build");
        nlohmann::json publisher = {{"payState", 1}};
        // Only this entry separates the two passes: a review build is one whose own client version
        // is named here.
        if (review) publisher["verifingVersion"] = SDKInfo::Instance().ClientVersion();
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_Lastest("1.0.1");
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
        // Proves that the encrypted publisher data was read as intended before anything is
        // concluded from the box.
        ASSERT_EQ(SDKInfo::IsVerifingSoftware(), review);
        Create();
        ASSERT_TRUE(View());
        Push({{1, 1, "first"}});
        Frames(3);
        // Looks at the whole parent chain, so it does not matter which object was switched off.
        EXPECT_EQ(View()->gameObject().activeInHierarchy(), !review);
        if (auto chat = Service()) chat->ClearMiniChat();
        // View() reads the box's first child, so a view left from the first pass would be mistaken
        // for the second one's.
        engine::DestroyImmediate(Ref<GameObject>(&View()->gameObject()));
        QXGameInfo::SetAppInfo(nullptr);
    }
}

TEST_F(MiniChatTest, ABoxMadeAfterLinesArrivedShowsThemAtOnce) {
    Push({{1, 1, "a"}, {2, 1, "b"}, {3, 3, "c"}});
    Create();
    EXPECT_TRUE(host->activeSelf());
    // Lines from channels 1 and 3 share the two places; of a, b and c, the oldest is left out.
    EXPECT_EQ(Lines(), (Texts{"P5: b", "P5: c"}));
}

TEST_F(MiniChatTest, ATapOpensTheChatOnTheNewestLinesChannel) {
    Create();
    Push({{1, 1, "world"}, {2, 4, "clan"}});
    Frames(3);
    auto view = View();
    ASSERT_TRUE(view);
    view->OnFunction();
    auto chat = OpenChat();
    ASSERT_TRUE(chat);
    // The newest line, "clan", came on channel 4, and the chat opens there without the channel 1
    // line in its rows.
    EXPECT_EQ(chat->GetCurrentChannel(), 4);
    EXPECT_EQ(RowTexts(*chat), Texts{"clan"});
}

TEST_F(MiniChatTest, TheAllianceButtonShowsForUnreadLinesUnlessTheChatShowsThatChannel) {
    Create();
    Push({{1, 1, "wake"}});
    Frames(3);
    auto view = View();
    ASSERT_TRUE(view);
    auto table = view->RefData();
    // Channel buttons are numbered from the grid's base id, so this is the one for channel 8.
    const int32_t button = MiniChatView::kAllyGrid + 8;
    EXPECT_FALSE(Ext::GetVisiable(*table, button));
    Push({{2, 8, "ally"}});
    EXPECT_TRUE(Ext::GetVisiable(*table, button));
    // Selecting the channel in the chat hides it and marks the channel read.
    NewChatViewer::SelectChanel(8);
    auto chat = OpenChat();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->GetCurrentChannel(), 8);
    EXPECT_FALSE(Ext::GetVisiable(*table, button));
    // The last record is the "ally" line, so this reads the mark on the very line that made the
    // button appear.
    EXPECT_TRUE(ChatMgr::Instance().GetLastChatData()->read);
    Push({{3, 8, "while shown"}});
    EXPECT_FALSE(Ext::GetVisiable(*table, button));
}

TEST_F(MiniChatTest, TheBoxGoingAwayLeavesOthersHandlersOfItsEvents) {
    auto& events = GameEventManager::Instance();
    GameEventHandler other([](const InputPtr&) { return OutPtr(); });
    events.Register(GameEventConst::ALLY_CHAT_CHANNEL_CLICK, other);
    // Both counts are taken after the foreign handler is added and before the box exists, so they
    // are what must remain once the box is gone.
    const size_t ally = events.Count(GameEventConst::ALLY_CHAT_CHANNEL_CLICK);
    const size_t changes = events.Count(GameEventConst::MODIFICATION_MESSAGE);
    Create();
    Push({{1, 1, "wake"}});
    Frames(3);
    auto view = View();
    ASSERT_TRUE(view);
    EXPECT_EQ(events.Count(GameEventConst::ALLY_CHAT_CHANNEL_CLICK), ally + 1);
    // Taken while the view lives, because afterwards it serves only as a key to ask the chat
    // manager about.
    const IChatUpdateListener* listener = view.Get();
    engine::DestroyImmediate(Ref<GameObject>(&view->gameObject()));
    EXPECT_EQ(events.Count(GameEventConst::ALLY_CHAT_CHANNEL_CLICK), ally);
    EXPECT_EQ(events.Count(GameEventConst::MODIFICATION_MESSAGE), changes);
    EXPECT_FALSE(ChatMgr::Instance().IsRegistered(listener));
    // The manager outlives the test, so the handler must not stay behind in it.
    events.UnRegister(GameEventConst::ALLY_CHAT_CHANNEL_CLICK, other);
}

TEST_F(MiniChatTest, TheBoxGoesBackToTheNextLiveAnchor) {
    Create();
    auto anchor = [&](const char* name) {
        auto go = GameObject::Create(name);
        go->set_layer(7);
        return go;
    };
    auto a = anchor("A"), b = anchor("B");
    auto parentOfBox = [&] { return box->transform().parent(); };
    MiniChatHelper::PushParentNode(Ref<Transform>(&a->transform()));
    MiniChatHelper::PushParentNode(Ref<Transform>(&b->transform()));
    MiniChatHelper::PushParentNode(Ref<Transform>(&b->transform()));
    // Three pushes leave host, A and B: the host is the bottom entry and pushing B again while it
    // is on top adds nothing. That is why a single pop below already returns to A.
    EXPECT_EQ(MiniChatHelper::ParentNodes().size(), 3u);
    EXPECT_EQ(parentOfBox(), &b->transform());
    // The box takes over the layer of the anchor it is moved to.
    EXPECT_EQ(box->layer(), 7);
    MiniChatHelper::PopParentNode();
    EXPECT_EQ(parentOfBox(), &a->transform());
    MiniChatHelper::PushParentNode(Ref<Transform>(&b->transform()));
    engine::DestroyImmediate(a);
    MiniChatHelper::PopParentNode();
    // The list was host, A, B when A was destroyed. Popping B skips the dead A and lands on the
    // host, which is then the one entry left.
    EXPECT_EQ(parentOfBox(), &host->transform());
    EXPECT_EQ(MiniChatHelper::ParentNodes().size(), 1u);
    engine::DestroyImmediate(b);
}

}  // namespace
}  // namespace qx::features::social::test
