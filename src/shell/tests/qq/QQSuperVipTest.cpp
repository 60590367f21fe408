// The super-VIP screen opened by its goto command: the message names the amount, the paid gold
// arrives as the server's attribute push, the panel opens once the amount is reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ConstDict.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "shell/qq/QQSuperVipView.h"
#include "shell/tests/qq/QQFixture.h"
#include "tables/ConstStringDict.h"
#include "ui/framework/GotoRunner.h"
#include "uirecords/UIHintItem.h"

namespace qx::shell::qqtest {
namespace {

using qq::QQSuperVipView;

// Opens the screen by running a goto command, pushes paid gold as an attribute response and checks
// the progress text, the reached mark and the panel. OpenWith builds the command around a
// '#'-separated message, and PayGold can be called before or after it, since the screen must take
// gold already paid into account. The fixture collects hints through a registered event handler.
constexpr int16_t kAttributeResponse = 37;
constexpr int16_t kPayGold = 7;

class QQSuperVipTest : public QQFixture {
  protected:
    std::vector<std::string> hints;
    // The handler gets this as a weak pointer, so being registered does not keep it alive. It
    // expires with the fixture, whose this the handler captures.
    std::shared_ptr<int> owner = std::make_shared<int>(0);

    void SetUp() override {
        QQFixture::SetUp();
        GameEventManager::Instance().Register(
            GameEventConst::ADD_HINT,
            GameEventHandler(
                std::weak_ptr<const void>(owner), [this](const InputPtr& in) -> OutPtr {
                    auto hint = in->GetParam<std::shared_ptr<msg::UIHintItem>>(0);
                    hints.push_back(hint ? hint->get_Message().value_or("") : "<none>");
                    return nullptr;
                }));
    }
    Ref<QQSuperVipView> OpenWith(const std::string& message) {
        // The message is placed in the JSON as it stands, so it must hold no quotes or
        // backslashes.
        const std::string cmd = R"({"Items":[{"sid":67016,"msg":")" + message + R"("}]})";
        EXPECT_TRUE(GotoRunner::Goto(cmd, GotoSource::Config, nullptr)) << log->All();
        ::qx::testing::StepUntil(
            [] { return static_cast<bool>(engine::FindObjectOfType<QQSuperVipView>()); }, 30,
            scenetest::kFrame);
        Frames(5);
        auto view = engine::FindObjectOfType<QQSuperVipView>();
        EXPECT_TRUE(view) << log->All();
        return view;
    }
    void PayGold(int32_t value) {
        msg::UpdatePlayerAttributeResponse r(kPayGold);
        r.set_Attribute_value(value);
        Feed(kAttributeResponse, r);
    }
};

TEST_F(QQSuperVipTest, TheProgressFollowsThePaidGoldTowardsTheAmount) {
    auto view = OpenWith("12345#12***45#100");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->qqNum, "12345");
    EXPECT_EQ(view->maskQQSymbol, "12***45");
    EXPECT_EQ(view->needPayCount, 100);
    auto& t = *view->RefData();
    EXPECT_FALSE(Shown(t, QQSuperVipView::kPanel));
    struct Case {
        int32_t payGold;
        const char* text;
        bool reached;
    };
    // Ten units of the pushed value make one gold, and the remainder is dropped: 995 counts as 99,
    // leaving 1 of 100, and 9 counts as 0, leaving all 100. 1000 is exactly the amount and counts
    // as reached.
    const std::vector<Case> cases = {{995, "1 more gold to go", false},
                                     {9, "100 more gold to go", false},
                                     {1000, "Goal reached", true},
                                     {1234, "Goal reached", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payGold);
        PayGold(c.payGold);
        EXPECT_EQ(Text(t, QQSuperVipView::kProgress), c.text);
        EXPECT_EQ(Shown(t, QQSuperVipView::kReachedMark), c.reached);
    }
    Click("#vipAsk");
    EXPECT_TRUE(Shown(t, QQSuperVipView::kPanel));
    EXPECT_TRUE(hints.empty());
    Click("#vipClose");
    EXPECT_FALSE(Shown(t, QQSuperVipView::kPanel));
}

TEST_F(QQSuperVipTest, ThePanelWaitsForTheAmountWithAHint) {
    // The first message names no amount; the second names 100, but no gold has been pushed. Both
    // must keep the panel shut with the same hint.
    for (const char* message : {"12345#12***45", "12345#12***45#100"}) {
        SCOPED_TRACE(message);
        // The hints live as long as the fixture, so those of the round before are cleared.
        hints.clear();
        auto view = OpenWith(message);
        ASSERT_TRUE(view);
        Click("#vipAsk");
        EXPECT_FALSE(Shown(*view->RefData(), QQSuperVipView::kPanel));
        EXPECT_EQ(hints, std::vector<std::string>{"Reach the goal first"});
        Stack().ClearAll();
        Frames(5);
    }
}

TEST_F(QQSuperVipTest, GoldPaidBeforeTheScreenShowsAtOnceAndAClosedScreenHearsNoMore) {
    PayGold(5000);
    // The 5000 pushed count as 500 gold, above the 400 named in the third part. The fourth part,
    // 77, is the picture's id.
    auto view = OpenWith("1#1#400#77");
    ASSERT_TRUE(view);
    EXPECT_EQ(Text(*view->RefData(), QQSuperVipView::kProgress), "Goal reached");
    EXPECT_EQ(loader->Count(77), 1) << "the message's picture is loaded";
    view->OnClose();
    Frames(5);
    ASSERT_FALSE(engine::FindObjectOfType<QQSuperVipView>());
    PayGold(10);  // would reach a destroyed listener if it were still registered
    EXPECT_TRUE(log->All().find("ERROR") == std::string::npos) << log->All();
}

TEST_F(QQSuperVipTest, TheServiceButtonRunsTheConfiguredCommand) {
    // The command is the content's (the shop's recharge frame there): here, the service screen.
    auto dict =
        std::make_shared<com::tolvo::messages::ConstStringDict>(*ConstDict::Instance().data);
    // The text map is copied as well as the dictionary around it, because both are held by shared
    // pointers and writing into the old map would change the data in place. A missing map becomes
    // an empty one.
    auto texts = std::make_shared<OrderedMap<int32_t, std::string>>(
        dict->get_StrDicts() ? *dict->get_StrDicts() : OrderedMap<int32_t, std::string>{});
    texts->insert_or_assign(QQSuperVipView::kGotoText, R"({"Items":[{"sid":60042}]})");
    dict->set_StrDicts(texts);
    // The new dictionary is installed before the screen opens, so the command is there when the
    // button is clicked.
    ConstDict::Instance().data = dict;
    auto view = OpenWith("1#1#10");
    ASSERT_TRUE(view);
    Click("#vipService");
    Frames(10);
    EXPECT_EQ(Stack().TopSceneId(), 60042);
}

}  // namespace
}  // namespace qx::shell::qqtest
