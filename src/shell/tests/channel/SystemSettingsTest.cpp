// The settings screens from their content templates: what the system settings show and what
// each key does, the repair's question, the push row, the social platforms and the privilege text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/sdk/SDKInfo.h"
#include "app/social/SocialPlatformMgr.h"
#include "app/tests/SilentAudio.h"
#include "device/AndroidServices.h"
#include "device/SdkPeer.h"
#include "engine/Application.h"
#include "network/URLMgr.h"
#include "protocol/ActivationCodesRequest.h"
#include "protocol/LoginRequest.h"
#include "protocol/OpenPlatform.h"
#include "protocol/PushRequest.h"
#include "protocol/PushResponse.h"
#include "protocol/QX8_OpenPlatformRequest.h"
#include "shell/mainui/SystemSettings.h"
#include "shell/tests/channel/ChannelFixture.h"
#include "ui/framework/CommonDialogs.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/StateFakes.h"
#include "utility/QXCiphers.h"
#include "utility/QXPrefs.h"
#include "widgets/Controls.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::shell::channeltest {
namespace {

using widgets::SimulatedInput;
using Settings = SytemSettingView;

// Stands in for the audio service and logs only the setters. Reading a value leaves no trace, so
// an empty log proves that a screen showed the settings without writing them back.
class RecordedAudio final : public apptest::SilentAudio {
  public:
    // Sound and music start out different, so a screen that mixed up the two toggles would be
    // caught.
    std::map<QXAudioType, bool> states{{QXAudioType::Sound, true}, {QXAudioType::Music, false}};
    float volume = 0.4f;
    std::vector<std::string> calls;
    void SetVolume(float v) override {
        volume = v;
        // The added half rounds to the nearest whole percent: a volume stored as slightly less
        // than 0.6 still gives "volume 60", where plain truncation would give 59.
        calls.push_back("volume " + std::to_string(static_cast<int>(v * 100 + 0.5f)));
    }
    float GetVolume() override { return volume; }
    void SetState(QXAudioType type, bool on) override {
        states[type] = on;
        calls.push_back(std::string(type == QXAudioType::Sound ? "sound " : "music ") +
                        (on ? "on" : "off"));
    }
    // A type not yet in the map is added as off by this lookup.
    bool GetState(QXAudioType type) override { return states[type]; }
};

// Encrypts the JSON with the key the game info reads it with, so the values take the ordinary
// decoding path. The final check makes a decoding failure show up here and not as a puzzling
// screen state later.
void SetPublisherInfo(const nlohmann::json& publisher) {
    auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
    info->set_Lastest("1.0.1");
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
    ASSERT_TRUE(QXGameInfo::PublisherExtraInfo());
}

// Gives a marker text when the object or its label is missing, so a wrong id shows up in the
// comparison.
std::string Text(int32_t id) {
    auto go = SimulatedInput::Find("#" + std::to_string(id));
    auto label = go ? go->GetComponent<widgets::Label>() : nullptr;
    return label ? label->text() : "(none)";
}

// Hidden objects are not found by the lookup, so this answers whether the player can see the
// element and not whether the template has it.
bool Shown(int32_t id) { return static_cast<bool>(SimulatedInput::Find("#" + std::to_string(id))); }

// Starts each test with the same server, user, publisher and audio, so a test sets only the values
// it is about.
class SystemSettingsTest : public ChannelFixture {
  protected:
    std::shared_ptr<RecordedAudio> sound = std::make_shared<RecordedAudio>();
    void SetUp() override {
        ChannelFixture::SetUp();
        // Registered before a screen opens, so the settings read and write this recorder.
        QXServices::Instance().Regist<IAudioCtrl>(sound);
        // The name carries markup on purpose, to show that a server's text is escaped before it is
        // drawn.
        QXUserInfo::GameServerName() = "[00ff00]Dragon[-] Gate";
        QXUserInfo::GameUserId() = 40417;
        SDKInfo::Instance().SetPublisher(1002);
    }
    // Clears the field first so that old text cannot mix with the new; an empty text leaves it
    // blank. The field must be on the open screen, as the lookup is not checked.
    void Type(int32_t id, const std::string& text) {
        SimulatedInput::Find("#" + std::to_string(id))
            ->GetComponent<widgets::Input>()
            ->set_value("");
        if (!text.empty()) {
            ASSERT_TRUE(SimulatedInput::Type("#" + std::to_string(id), text));
        }
    }
    // What the field shows of its text.
    static std::string FieldText(int32_t id) {
        auto field = SimulatedInput::Find("#" + std::to_string(id))->GetComponent<widgets::Input>();
        return field->label ? field->label->text() : "(no label)";
    }
};

TEST_F(SystemSettingsTest, TheScreenShowsTheAccountAndTheAudioAsTheyAre) {
    // Has to be set before the screen opens, because the input is filled from it.
    QXUserInfo::Email() = "me@example.org";
    auto screen = OpenScreen<Settings>(Settings::SceneId);
    ASSERT_TRUE(screen) << log->All();
    EXPECT_EQ(Text(Settings::kVersion), widgets::EscapeMarkup(SDKInfo::GetClientVersion()));
    EXPECT_EQ(Text(Settings::kServer), "[[00ff00]Dragon[[-] Gate") << "server text shows as sent";
    EXPECT_EQ(Text(Settings::kUserId), "40417");
    EXPECT_EQ(Text(Settings::kPublisher), "1002");
    auto& t = *screen->RefData();
    EXPECT_TRUE(QXRefDataExtension::GetToggleValue(t, Settings::kSoundToggle));
    EXPECT_FALSE(QXRefDataExtension::GetToggleValue(t, Settings::kMusicToggle));
    EXPECT_FLOAT_EQ(QXRefDataExtension::GetSliderValue(t, Settings::kVolumeSlider), 0.4f);
    EXPECT_EQ(QXRefDataExtension::GetInputValue(t, Settings::kEmailInput), "me@example.org");
    // The line above reads the stored value; this one reads what the field draws, and the two
    // could differ.
    EXPECT_EQ(FieldText(Settings::kEmailInput), "me@example.org");
    EXPECT_FALSE(Shown(Settings::kSocialEntry)) << "no publisher switch";
    for (int32_t id : Settings::kReviewHidden) EXPECT_TRUE(Shown(id)) << id;
    // Filling toggles and slider could fire their change handlers, which would write the settings
    // back. Comparing with an empty list prints the stray calls if that happens.
    EXPECT_EQ(sound->calls, std::vector<std::string>{}) << "showing the values changes nothing";
}

// The two switches are independent, so each case turns on one and checks both: the group hidden
// for review and the entry to the social platforms.
TEST_F(SystemSettingsTest, TheReviewBuildAndThePublisherChooseWhatShows) {
    struct Case {
        const char* why;
        bool review;
        bool social;
    };
    for (const auto& c :
         std::vector<Case>{{"review build", true, false}, {"social platforms", false, true}}) {
        SCOPED_TRACE(c.why);
        nlohmann::json info = {{"enableSocialPlatform", c.social}};
        // The build counts as under review when the publisher names this very client version.
        // Without the key, as in the second case, it does not.
        if (c.review) info["verifingVersion"] = SDKInfo::Instance().ClientVersion();
        // Comes before the screen opens, since the checks read the screen as first drawn.
        SetPublisherInfo(info);
        // Confirms the setup itself, so a failure below can be blamed on the screen.
        ASSERT_EQ(SDKInfo::IsVerifingSoftware(), c.review);
        auto screen = OpenScreen<Settings>(Settings::SceneId);
        ASSERT_TRUE(screen);
        for (int32_t id : Settings::kReviewHidden) EXPECT_EQ(Shown(id), !c.review) << id;
        EXPECT_EQ(Shown(Settings::kSocialEntry), c.social);
        Stack().ClearAll();
        Frames(4);
    }
}

TEST_F(SystemSettingsTest, GiftCodesEmailAndAudioGoWhereTheyBelong) {
    auto screen = OpenScreen<Settings>(Settings::SceneId);
    ASSERT_TRUE(screen);
    Sent();
    // Empty inputs send nothing.
    Type(Settings::kGiftInput, "");
    // Key 11 sends the gift code and key 14 the email; each takes its text from its own input.
    ASSERT_TRUE(SimulatedInput::Click("#11"));
    Type(Settings::kEmailInput, "");
    ASSERT_TRUE(SimulatedInput::Click("#14"));
    EXPECT_TRUE(Sent().empty());
    // Both keys were just pressed, so their press locks have to run out before they are used
    // again.
    Frames(20);

    Type(Settings::kGiftInput, "GIFT-2026");
    EXPECT_EQ(FieldText(Settings::kGiftInput), "GIFT-2026");
    ASSERT_TRUE(SimulatedInput::Click("#11"));
    auto codes = SentOf<msg::ActivationCodesRequest>();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->get_ReqType(), 0);
    EXPECT_EQ(codes[0]->get_ActivationCodes(), "GIFT-2026");

    Type(Settings::kEmailInput, "new@example.org");
    EXPECT_EQ(FieldText(Settings::kEmailInput), "new@example.org");
    ASSERT_TRUE(SimulatedInput::Click("#14"));
    auto logins = SentOf<msg::LoginRequest>();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->get_ReqType(), 6);
    EXPECT_EQ(logins[0]->get_Email().value_or(""), "new@example.org");
    // The stored email changes along with the request; no answer from the server is delivered in
    // this test.
    EXPECT_EQ(QXUserInfo::Email(), "new@example.org");

    // Each toggle flips from the recorder's starting state: sound was on and goes off, music was
    // off and goes on.
    ASSERT_TRUE(SimulatedInput::Click("#20"));
    ASSERT_TRUE(SimulatedInput::Click("#21"));
    ASSERT_TRUE(SimulatedInput::Drag("#22", {60, 0}));
    // A drag may report several volumes on its way from 40 to 60, so the test asks for at least
    // three calls and fixes only the first two and the last.
    ASSERT_GE(sound->calls.size(), 3u);
    EXPECT_EQ(sound->calls[0], "sound off");
    EXPECT_EQ(sound->calls[1], "music on");
    EXPECT_EQ(sound->calls.back(), "volume 60");
}

// The repair deletes every download, so it asks first: only a confirmation repairs.
// The screen's own Close leaves it, as the back key does.
TEST_F(SystemSettingsTest, ItsCloseLeavesIt) {
    auto screen = OpenScreen<Settings>(Settings::SceneId);
    ASSERT_TRUE(screen);
    Frames(2);
    // The close key is found by its object name, not by an element number as the others are.
    ASSERT_TRUE(SimulatedInput::Click("Close"));
    Frames(30);
    // Asks the stack and not the object, so a screen that was merely hidden would not pass.
    EXPECT_FALSE(Stack().Contain(Settings::SceneId));
}

// Button 11 declines and 10 confirms. Declining comes first and must leave the list of game calls
// empty; confirming must add RevertGame and nothing else.
TEST_F(SystemSettingsTest, RepairAsksFirst) {
    for (int32_t answer : {11, 10}) {
        SCOPED_TRACE(answer);
        game->calls.clear();
        auto screen = OpenScreen<Settings>(Settings::SceneId);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(SimulatedInput::Click("#300"));
        Frames(2);
        EXPECT_TRUE(game->calls.empty()) << "nothing before the answer";
        // Waits for the dialog to be built, since it need not be there right after the press.
        ASSERT_TRUE(::qx::testing::StepUntil(
            [] { return bool(engine::FindObjectOfType<DialogViewScript>()); }, 60,
            scenetest::kFrame));
        auto dialog = engine::FindObjectOfType<DialogViewScript>();
        EXPECT_EQ(dialog->RefData()->GetEngineElement<widgets::Label>(1, false)->text(),
                  "Repair deletes every downloaded file and restarts the game. Repair now?");
        Frames(2);
        ASSERT_TRUE(SimulatedInput::Click(DialogButton<DialogViewScript>(answer)));
        Frames(10);
        EXPECT_EQ(game->calls, answer == 10 ? std::vector<std::string>{"RevertGame"}
                                            : std::vector<std::string>{});
        // Clears the screen so that the second round finds its own dialog when it searches by
        // type.
        Stack().ClearAll();
        Frames(30);
    }
}

// Two paths: with SDK logout enabled the SDK is called and the game is left alone; without it the
// game goes back to login and the SDK is not called.
TEST_F(SystemSettingsTest, LogoutGoesThroughTheSdkOrBackToLogin) {
    struct Case {
        const char* why;
        bool sdkLogout;
        int32_t publisher;
        std::vector<std::string> game;
        size_t sdkCalls;
        bool keepsSdkValues;
    };
    // The stored login values go only when both conditions meet: no SDK logout and publisher 1005.
    // The first row has 1005 but the SDK handles the logout, and the second has another publisher,
    // so both keep them.
    const std::vector<Case> cases = {
        {"the SDK logs out", true, 1005, {}, 1, true},
        {"back to login", false, 1002, {"Relogin false"}, 0, true},
        {"back to login, the QQ SDK's values go", false, 1005, {"Relogin false"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        game->calls.clear();
        device::SdkPeer::ClearCalls();
        // Each key gets a text of its own, so an empty value afterwards can only mean that it was
        // removed.
        for (const char* k :
             {QXUserInfo::YSDK_OpenId, QXUserInfo::YSDK_Token, QXUserInfo::YSDK_TokenTime})
            QXUserInfo::SetSdkLoginValue(k, std::string("v-") + k);
        // Both values are set before the screen opens and in each case anew, because they live in
        // a shared instance and would carry over.
        SDKInfo::Instance().SetEnableLogout(c.sdkLogout);
        SDKInfo::Instance().SetPublisher(c.publisher);
        auto screen = OpenScreen<Settings>(Settings::SceneId);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(SimulatedInput::Click("#4"));
        EXPECT_EQ(game->calls, c.game);
        EXPECT_EQ(device::SdkPeer::CallsTo("logout").size(), c.sdkCalls);
        // The three values are checked one by one, because a login left with some of them would be
        // neither kept nor cleared.
        EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_Token).empty(), !c.keepsSdkValues);
        EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_OpenId).empty(), !c.keepsSdkValues);
        EXPECT_EQ(QXUserInfo::SdkLoginValue(QXUserInfo::YSDK_TokenTime).empty(), !c.keepsSdkValues);
        Stack().ClearAll();
        Frames(4);
    }
}

TEST_F(SystemSettingsTest, TheAgreementWithoutItsScreenIsTakenAsAccepted) {
    // The content's endpoints name the agreement's screen; this is a build whose set has none.
    auto urls = URLMgr::Instance().Current();
    // This is the manager's own object and not a copy, so the change below is seen by the whole
    // program until it is put back.
    ASSERT_TRUE(urls);
    const auto second = urls->get_AgreementV2();
    urls->set_AgreementV2(nullptr);
    auto screen = OpenScreen<Settings>(Settings::SceneId);
    ASSERT_TRUE(screen);
    // Shows that the agreement was not accepted beforehand, which gives the 1 read further down
    // its meaning.
    EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0), 0);
    int called = 0;
    screen->OpenUserAgreement([&called] { ++called; });
    // Checked right after the call, with no frames between: with no screen to wait for, the
    // callback runs at once and once.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0), 1);
    // Puts the address back, since other code reads the same set of addresses.
    urls->set_AgreementV2(second);
}

// ---- push rows

TEST_F(SystemSettingsTest, APushRowShowsItsSwitchAndSendsItsChange) {
    auto screen = OpenScreen<Settings>(Settings::SceneId);
    ASSERT_TRUE(screen);
    // A row as a template would hold one: its table, toggle and text.
    auto row = engine::GameObject::Create("PushRow");
    row->set_layer(5);
    // Placed under the open screen so that the row lives inside a working interface.
    row->transform().SetParent(&screen->transform(), false);
    auto toggleGo = engine::GameObject::Create("Toggle");
    toggleGo->set_layer(5);
    toggleGo->transform().SetParent(&row->transform(), false);
    auto toggle = toggleGo->AddComponent<widgets::Toggle>();
    auto textGo = engine::GameObject::Create("Text");
    textGo->transform().SetParent(&row->transform(), false);
    auto label = textGo->AddComponent<widgets::Label>();
    auto table = row->AddComponent<QXRefData>();
    // The row finds its toggle and text by these element numbers, so the table has to be filled
    // before the data is set.
    table->SetElement(SystemSettingPushItem::kToggle, engine::Ref<engine::Object>(toggleGo.Get()));
    table->SetElement(SystemSettingPushItem::kText, engine::Ref<engine::Object>(textGo.Get()));
    auto item = row->AddComponent<SystemSettingPushItem>();
    // Lets the new components start before they are given data.
    Frames(1);
    auto push = std::make_shared<msg::PushResponse>();
    push->set_Push_id(12);
    push->set_Push_content("[ff0000]Stamina[-] is full");
    // State 1 means the push is switched on, so the toggle has to come up as on.
    push->set_State(1);
    Sent();
    item->SetQXThriftData(push);
    EXPECT_TRUE(toggle->value());
    EXPECT_EQ(label->text(), "[[ff0000]Stamina[[-] is full");
    // Setting the toggle while drawing must not count as a change by the player, or opening a list
    // would send a request for each row.
    EXPECT_TRUE(Sent().empty()) << "drawing the row sends nothing";
    toggle->Set(false, true);
    // The request takes its state from the toggle as it stands now: the toggle was turned off just
    // above, so State goes out as 0 for push 12.
    item->OnFunction();
    auto sent = SentOf<msg::PushRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 3);
    EXPECT_EQ(sent[0]->get_Push_id(), 12);
    EXPECT_EQ(sent[0]->get_State(), 0);
    // The client id must be absent, not merely empty.
    EXPECT_FALSE(sent[0]->get_Cid());
}

// ---- social platforms

std::shared_ptr<msg::OpenPlatform> Platform(int32_t id, const std::string& name, int8_t state) {
    auto p = std::make_shared<msg::OpenPlatform>();
    p->set_PlatformId(id);
    p->set_PlatformName(name);
    p->set_Icon(300 + id);
    // 0 stands for not linked and 1 for linked; the row's caption and what it does on return both
    // depend on it.
    p->set_State(state);
    p->set_PlatformUrl("https://example.org/" + std::to_string(id));
    return p;
}

// A press opens the platform's page and marks the row. Coming back to the game clears the mark and
// sends the link request, unless the platform is linked already.
TEST_F(SystemSettingsTest, SocialRowsOpenThePageAndLinkOnReturnWhenNotLinked) {
    auto& mgr = SocialPlatformMgr::Instance();
    // Platform 11 is added before 10, yet the rows are expected with 10 first, so the order shown
    // is the manager's and not that of arrival.
    mgr.Update(Platform(11, "Chirp", 0));
    mgr.Update(Platform(10, "Face[b]", 1));
    auto screen = OpenScreen<SytemSocialView>(SytemSocialView::SceneId);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->items.size(), 2u);
    auto caption = [](const engine::Ref<SocialPlatformItem>& row) {
        return row->RefData()
            ->GetEngineElement<widgets::Label>(SocialPlatformItem::kCaption, false)
            ->text();
    };
    // The bracket in the platform's name is doubled like other server text, so "Face[b]" is drawn
    // as it was sent.
    EXPECT_EQ(caption(screen->items[0]), "Face[[b] linked") << "in the manager's order";
    EXPECT_EQ(caption(screen->items[1]), "Link Chirp");

    struct Case {
        size_t row;
        size_t links;
    };
    // Row 0 is already linked and must send nothing on return; row 1 is not linked and must send
    // one request.
    for (const auto& c : std::vector<Case>{{0, 0}, {1, 1}}) {
        SCOPED_TRACE(c.row);
        auto& row = screen->items[c.row];
        // The list of started pages grows over the whole run, so the test compares with the count
        // taken before the press.
        const size_t before = device::Activity::StartedActivities().size();
        Sent();
        row->OnFunction(0);
        EXPECT_EQ(device::Activity::StartedActivities().size(), before + 1);
        EXPECT_TRUE(row->isClicked);
        EXPECT_TRUE(Sent().empty()) << "nothing before the return";
        // Pausing and resuming plays the player's trip to the page and back.
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);
        EXPECT_FALSE(row->isClicked);
        // A second trip without a new press. The mark was cleared by the first return, so this one
        // must not add another request.
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);
        auto links = SentOf<msg::QX8_OpenPlatformRequest>();
        EXPECT_EQ(links.size(), c.links) << "once per return";
    }
    // The server's answer reaches the row through the manager's event.
    mgr.Update(Platform(11, "Chirp", 1));
    // The same row object changes its caption from "Link Chirp" while the screen stays open; it is
    // not reopened to get the new state.
    EXPECT_EQ(caption(screen->items[1]), "Chirp linked");
}

// ---- privilege information

TEST_F(SystemSettingsTest, PrivilegeTextAndMarkerFollowThePlayer) {
    ::qx::testing::StateFakes state;
    struct Case {
        int32_t privilege;
        const char* text;
        bool marker;
    };
    // Only privilege 2 shows the marker. The 0 row covers a player without any, who gets a text of
    // his own and not an empty label.
    for (const auto& c : std::vector<Case>{{1, "Privilege: standard member", false},
                                           {2, "Privilege: premium member", true},
                                           {0, "No privilege yet", false}}) {
        SCOPED_TRACE(c.privilege);
        // Set before the screen opens, because the text and marker are checked as first drawn.
        state.player->Set(NewPlayerInfoView::kPrivilegeAttribute, c.privilege);
        auto screen = OpenScreen<NewPlayerInfoView>(NewPlayerInfoView::SceneId);
        ASSERT_TRUE(screen);
        auto& t = *screen->RefData();
        EXPECT_EQ(t.GetEngineElement<widgets::Label>(NewPlayerInfoView::kText, false)->text(),
                  c.text);
        EXPECT_EQ(QXRefDataExtension::GetVisiable(t, NewPlayerInfoView::kMarker), c.marker);
        // Each case opens a fresh screen, so the last one has to go first.
        Stack().ClearAll();
        Frames(4);
    }
    auto screen = OpenScreen<NewPlayerInfoView>(NewPlayerInfoView::SceneId);
    // The player still has privilege 0 from the last case, so the key works without a privilege
    // too.
    ASSERT_TRUE(SimulatedInput::Click("#30"));
    EXPECT_TRUE(::qx::testing::StepUntil([] { return Stack().TopSceneId() == Settings::SceneId; },
                                         30, scenetest::kFrame))
        << "key 1 runs the command of the constant map";
}

}  // namespace
}  // namespace qx::shell::channeltest
