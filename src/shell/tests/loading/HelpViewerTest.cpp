/*
 * These tests open the help pop-up through HelpViewer::OpenView on the real screen stack and read
 * its texts, button and layout from the live objects. Two more build small templates in place, one
 * for the sound switch and one for the shortcut button, and check how each component reacts to the
 * audio service or the player's level. The screen rows and templates must be in place before a
 * view is opened, which SetUp sees to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/IAudioCtrl.h"
#include "app/tests/SilentAudio.h"
#include "engine/Template.h"
#include "shell/login/HelpViewer.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace qx::loadingtest {
namespace {

class HelpViewerTest : public LoadingFixture {
  protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        for (int32_t id : {HelpViewer::SceneId, HelpViewer::CustomerServiceId}) {
            rows.push_back(scenetest::MakeRow({id, 85}));
        }
        loader->Add(HelpViewer::SceneId, uitest::ContentTemplate(HelpViewer::SceneId));
        loader->Add(HelpViewer::CustomerServiceId, scenetest::ScreenJson());
        // Written last, once both rows have been added to the list.
        WriteRows();
    }
};

TEST_F(HelpViewerTest, TheTextShowsWithTheButtonOnlyWhenAsked) {
    // The order counts: the click after the loop needs the pop-up of the last round, the one with
    // its button shown.
    for (bool button : {false, true}) {
        // Clears the pop-up of the round before, so that the search by type below can't find the
        // old one.
        Stack().ClearAllScene(0, true);
        Frames(5);
        HelpViewer::OpenView("How to win", button, "Ignored title");
        Frames(5);
        auto view = engine::FindObjectOfType<HelpViewer>();
        ASSERT_TRUE(view);
        auto& table = *view->RefData();
        EXPECT_EQ(Ext::GetText(table, HelpViewer::kText), "How to win");
        EXPECT_EQ(Ext::GetVisiable(table, HelpViewer::kButton), button);
        // The title is passed in but must not turn up anywhere on the screen, so the whole dump is
        // searched.
        EXPECT_EQ(widgets::DumpScreen().find("Ignored title"), std::string::npos);
        // The pop-up stands on a back of its own: what lies under it does not show through its
        // texts and buttons.
        const auto parts = layouttest::ShownParts(view->gameObject());
        // A back is a sprite that is neither a label nor touchable; a button's own sprite must not
        // count as the back under it.
        std::vector<layouttest::Box> backs;
        for (const auto& p : parts)
            if (!p.label && p.go->GetComponent<widgets::Sprite>() && !p.touchable)
                backs.push_back(p.box);
        for (const auto& p : parts) {
            // Texts and buttons; the full-screen catcher of stray touches draws nothing.
            if (!p.label && !(p.touchable && p.go->GetComponent<widgets::Sprite>())) continue;
            // One single back has to hold the whole box. A text lying half on one back and half on
            // another fails.
            EXPECT_TRUE(std::any_of(backs.begin(), backs.end(),
                                    [&](const layouttest::Box& b) { return p.box.Inside(b); }))
                << p.name << " at " << p.box.Text() << " has no back under it";
        }
    }
    ASSERT_TRUE(widgets::SimulatedInput::Click("UIRoot/HelpPopup/Question"));
    Frames(5);
    const auto open = Stack().OpenScreens();
    EXPECT_NE(std::find(open.begin(), open.end(), HelpViewer::CustomerServiceId), open.end());
}

// A help of a few sentences reads as a paragraph across the pop-up, not a column of a word a line.
TEST_F(HelpViewerTest, ALongHelpRunsInLinesAcrossThePopup) {
    HelpViewer::OpenView(
        "Turn the cards two by two: a pair that matches stays face up and pays "
        "its award, a pair that does not turns back over.",
        false, "");
    Frames(5);
    auto view = engine::FindObjectOfType<HelpViewer>();
    ASSERT_TRUE(view);
    auto label = view->RefData()->GetEngineElement<widgets::Label>(HelpViewer::kText);
    ASSERT_TRUE(label);
    const auto box = layouttest::TextBox(*label);
    // Measures the text as laid out, not the label's frame.
    EXPECT_GE(box.x1 - box.x0, 600.0f) << box.Text();
    const std::string shown = label->processedText();
    // Three line breaks at most, which means no more than four lines.
    EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 3) << shown;
}

// Keeps music and sound as two separate flags, so a switch that turned only one of them would be
// noticed.
struct SwitchAudio final : apptest::SilentAudio {
    bool music = true, sound = true;
    void SetState(QXAudioType type, bool on) override {
        if (type == QXAudioType::Music) music = on;
        if (type == QXAudioType::Sound) sound = on;
    }
    bool GetState(QXAudioType type) override { return type == QXAudioType::Music ? music : sound; }
};

TEST_F(HelpViewerTest, TheSoundSwitchTurnsMusicAndSoundTogether) {
    auto sounds = std::make_shared<SwitchAudio>();
    QXServices::Instance().Regist<IAudioCtrl>(sounds);
    for (bool startsOn : {true, false}) {
        // Set before the template is instantiated, because the toggle takes its first value from
        // the service.
        sounds->music = sounds->sound = startsOn;
        // Element 1 points to the child "Off", the mark that shows while the sound is off and
        // hides while it is on.
        auto tmpl = engine::Template::Parse(R"({"name": "Switch", "components": [
            {"type": "Toggle"}, {"type": "AudioSetting"},
            {"type": "QXRefData", "fields": {"elements": [
              {"id": 1, "elementType": 200, "uObj": {"$ref": "off"}}]}}],
          "children": [{"name": "Off", "id": "off"}]})",
                                            "switch");
        auto go = tmpl->Instantiate(nullptr);
        Frames(1);
        auto toggle = go->GetComponent<widgets::Toggle>();
        auto off = go->transform().Find("Off");
        EXPECT_EQ(toggle->value(), startsOn);
        EXPECT_EQ(off->gameObject().activeSelf(), !startsOn);
        // Turning the toggle must reach both flags and the mark at once; no frame is stepped
        // before the checks.
        toggle->set_value(!startsOn);
        EXPECT_EQ(sounds->music, !startsOn);
        EXPECT_EQ(sounds->sound, !startsOn);
        EXPECT_EQ(off->gameObject().activeSelf(), startsOn);
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
}

TEST_F(HelpViewerTest, TheShortcutButtonShowsFromItsLevel) {
    // The two levels on either side of openLevel 30: at 29 the button stays hidden, at 30 it
    // shows.
    for (int32_t level : {29, 30}) {
        // The level is set first, since the button's state is read right after it is instantiated,
        // without a frame between.
        player->Set(AttributeId(PlayerAttribute::playerLevel), level);
        auto tmpl = engine::Template::Parse(
            R"({"name": "Shortcut", "components": [{"type": "HelpGotoShopOrResource",
              "fields": {"openLevel": 30, "gotoString": ""}}]})",
            "shortcut");
        auto go = tmpl->Instantiate(nullptr);
        EXPECT_EQ(go->activeSelf(), level >= 30) << level;
        engine::DestroyImmediate(engine::Ref<engine::Object>(go));
    }
}

}  // namespace
}  // namespace qx::loadingtest
