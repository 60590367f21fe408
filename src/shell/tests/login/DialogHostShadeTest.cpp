// The dialog host from its content template, as a player sees a dialog in it: whatever screen it
// was opened over (or none, the bare background of a city still loading), the host dims the
// whole screen under the dialog with a drawn shade, at the design width and a wider one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "shell/login/AgreementDialogs.h"
#include "shell/tests/login/LoginFixture.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/FeatureNotice.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/toolkit/tween/RegisterTweens.h"
#include "uirecords/FeatureNoticeItem.h"
#include "webdisplay/ScreenCheck.h"
#include "webdisplay/ViewModel.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace qx::shell::login::logintest {
namespace {

// The parameter is the screen width in pixels, so each test in the suite runs once per width
// listed at the end.
class DialogHostShadeTest : public LoginFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        shell::loading::Register();
        RegisterDialogComponents();
        RegisterFeatureNoticeComponents();
        RegisterCommonDialogs();
        RegisterTweens();
        RegistGotoServices();
        rows.push_back(scenetest::MakeRow(
            {.id = DialogMgr::HostSceneId, .level = 90, .priority = DialogMgr::OpeningPriority}));
        WriteRows();
        loader->Add(DialogMgr::HostSceneId, uitest::ContentTemplate(DialogMgr::HostSceneId));
        // One template per dialog opened below, next to the host's own; the components registered
        // above go with them.
        for (int32_t id : {AgreementDialogComponent, FeatureNoticeView::ComponentId,
                           DialogMgr::MessageComponentId})
            loader->Add(id, uitest::ContentTemplate(id));
    }
    void TearDown() override {
        // The resolution is global and outlives the test, so the wide run must not leave its width
        // to the tests after it.
        engine::Screen::SetResolution(1280, 720);
        LoginFixture::TearDown();
    }
    // Waits for the host to hold a dialog and for the queue to finish popping, so that nothing is
    // measured halfway through opening. If the wait runs out, the host can still come back without
    // a dialog, which is why the test asserts on dialogView separately.
    engine::Ref<DialogManageView> ShownHost() {
        engine::Ref<DialogManageView> host;
        testing::StepUntil(
            [&] {
                host = Stack().Get<DialogManageView>(DialogMgr::HostSceneId);
                return host && host->dialogView && !DialogMgr::Instance().IsPoping();
            },
            40, kFrame);
        Frames(2);
        return host;
    }
    // The frames after OnClose let the dialog leave before the next case puts its own into the
    // queue.
    static void Close(DialogManageView& host) {
        if (host.dialogView) host.dialogView->OnClose();
        Frames(20);
    }
};

// The alpha, as two hex digits, of the colour the art's description gives a sprite of the UI
// atlas: a palette name or #rrggbb[aa]; "" for a sprite it does not describe.
std::string AtlasAlpha(const std::string& sprite) {
    // Reads the art's source descriptions directly from the content directory, not the built
    // atlas.
    const std::filesystem::path art = std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "art";
    std::ifstream atlasFile(art / "atlases" / "ui.json"), paletteFile(art / "palette.json");
    // Parsing without exceptions turns a missing or broken file into a discarded value, for which
    // contains() is false, so the result is "" and the caller's check fails with a message.
    const auto atlas = nlohmann::json::parse(atlasFile, nullptr, false);
    const auto palette = nlohmann::json::parse(paletteFile, nullptr, false);
    if (!atlas.contains("sprites") || !palette.contains("colours")) return "";
    for (const auto& entry : atlas["sprites"]) {
        if (entry.value("name", "") != sprite) continue;
        std::string colour = entry.value("colour", "");
        // A palette name is replaced by its value first, so both ways of writing a colour meet the
        // length test below.
        if (palette["colours"].contains(colour)) colour = palette["colours"][colour];
        // Seven characters are #rrggbb, which is fully opaque. Nine carry the alpha at the end:
        // #10203080 gives 80. The digits are returned as written, so the comparison with "ff" is
        // case-sensitive.
        if (colour.size() == 7) return "ff";
        return colour.size() == 9 ? colour.substr(7) : "";
    }
    return "";
}

// An upcoming feature, as the main city's notice box hands it to the queue.
QXDialogItemPtr FeatureNotice() {
    auto row = std::make_shared<com::tolvo::messages::FeatureNoticeItem>();
    row->set_Id(3);
    row->set_Title("Daily activities");
    row->set_Condition("Level 10");
    row->set_Description("Earn degrees with the day's tasks.");
    auto item = std::make_shared<QXDialogItem>();
    item->componentId = FeatureNoticeView::ComponentId;
    item->data = row;
    item->priority = 60;
    return item;
}

TEST_P(DialogHostShadeTest, TheHostDimsTheWholeScreenUnderEveryDialog) {
    // Set before anything opens, so that the screens are laid out at this width from the start.
    engine::Screen::SetResolution(GetParam(), 720);
    struct Case {
        const char* dialog;
        std::function<void()> open;
    };
    // The order matters: the first case needs an empty stack, and the other two open the login
    // screen.
    const Case cases[] = {
        {"feature notice over nothing", [] { DialogMgr::Instance().Append(FeatureNotice()); }},
        {"message over the login screen",
         [this] {
             OpenLogin();
             DialogMgr::Instance().OpenMessage("You have no casts left.", false,
                                               DialogMgr::MessageComponentId, 60);
         }},
        {"agreement over the login screen",
         [this] {
             OpenLogin();
             shell::OpenAgreementDialog([] {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open();
        auto host = ShownHost();
        ASSERT_TRUE(host);
        auto& root = host->gameObject();
        // Returns "" when the shade reaches all the edges, otherwise a text that says where it
        // falls short.
        EXPECT_EQ(layouttest::ShortOfScreen(root, "Shade"), "") << widgets::DumpScreen();
        auto shade = root.transform().Find("Shade")->gameObject().GetComponent<widgets::Sprite>();
        ASSERT_TRUE(shade) << "a bare holder draws nothing";
        EXPECT_FALSE(shade->spriteName().empty());
        EXPECT_GE(shade->finalAlpha(), 0.99f);
        // Under the dialog: drawn before every part of it.
        auto dialog = host->dialogView;
        ASSERT_TRUE(dialog);
        const auto view = webdisplay::CaptureView();
        const auto order = webdisplay::DrawOrder(view);
        // Turns the draw order round, from position to node into node to position: an order of {2,
        // 0, 1} gives node 2 rank 0, node 0 rank 1 and node 1 rank 2. A lower rank is painted
        // earlier and so lies further back. Nodes outside the order keep the node count, which is
        // above any real position.
        std::vector<size_t> rank(view.nodes.size(), view.nodes.size());
        for (size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
        // Gives the node count for an object that is not in the captured view; the assertions
        // below rule that out before the index is used.
        auto nodeOf = [&](const engine::GameObject& go) {
            for (size_t i = 0; i < view.nodes.size(); ++i)
                if (view.nodes[i].id == go.GetInstanceID()) return i;
            return view.nodes.size();
        };
        const size_t shadeNode = nodeOf(shade->gameObject()), top = nodeOf(dialog->gameObject());
        ASSERT_LT(shadeNode, view.nodes.size());
        ASSERT_LT(top, view.nodes.size());
        ASSERT_LT(rank[shadeNode], order.size()) << "the shade is drawn";
        size_t back = view.nodes.size();
        for (size_t i = top; i < view.nodes.size(); ++i) {
            // The nodes are listed parent first with their depth as indent, so the dialog's
            // subtree ends at the next node no deeper than the dialog. With indents 2, 3, 4, 3, 2
            // starting at the dialog, the first four belong to it. The test on i keeps the
            // dialog's own node from ending the loop.
            if (i > top && view.nodes[i].indent <= view.nodes[top].indent) break;
            if (rank[i] == order.size()) continue;
            EXPECT_GT(rank[i], rank[shadeNode]) << view.nodes[i].line;
            // Keeps the part painted earliest, the one furthest back: ranks 9, 7, 8 leave the node
            // with 7.
            if (back == view.nodes.size() || rank[i] < rank[back]) back = i;
        }
        // The dialog's own back, drawn first of it, hides what lies behind it.
        ASSERT_LT(back, view.nodes.size()) << "the dialog draws nothing";
        EXPECT_EQ(AtlasAlpha(view.nodes[back].sprite), "ff") << view.nodes[back].line;
        Close(*host);
    }
}

// The design width and a wider one; at 1600 a shade of fixed 1280 width would leave the sides
// uncovered.
INSTANTIATE_TEST_SUITE_P(Widths, DialogHostShadeTest, ::testing::Values(1280, 1600));

}  // namespace
}  // namespace qx::shell::login::logintest
