/*
 * Walks the notices a player meets before login through the real screen stack and checks which
 * screen ends up open and what was stored. The fixture loads the notices from their content
 * templates, while a plain screen takes the place of whatever follows them. A test sets the inputs
 * first (granted permissions, the stored acceptance, the publisher's encrypted texts), then opens
 * a notice and steps frames, since screens open and timers run only as frames pass. Results are
 * read back from the stack's open ids, the preferences, the log and the texts on the view.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/QXGameInfo.h"
#include "app/game/GameSdk.h"
#include "app/probes/QXPermissionCtrl.h"
#include "device/Permissions.h"
#include "netrecords/QXURLItemList.h"
#include "shell/login/StartupNotices.h"
#include "shell/tests/loading/LoadingFixture.h"
#include "update/AppInfoCtrl.h"
#include "utility/QXCiphers.h"
#include "utility/QXPrefs.h"
#include "widgets/Events.h"
#include "widgets/Markup.h"

namespace qx::loadingtest {
namespace {

constexpr int32_t kHealth = 50007, kNext = 50009;

class StartupNoticesTest : public LoadingFixture {
  protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        for (int32_t id :
             {kHealth, AgreementViewV2::SceneId, 50004, ImmaturityAnnounceView::SceneId}) {
            loader->Add(id, uitest::ContentTemplate(id));
            rows.push_back(scenetest::MakeRow({id, 20, true}));
        }
        // The follow-up screen is built from generic screen JSON, as the tests look only at
        // whether its id is open.
        rows.push_back(scenetest::MakeRow({kNext, 10, true}));
        loader->Add(kNext, scenetest::ScreenJson());
        WriteRows();
        // The preference key for an acceptance depends on this version, so it has to be set before
        // a test asks for the key.
        SetConst(QXPermissionCtrl::AgreementVersionConst, 3);
        QXServices::Instance().Regist<IConstData>(ConstDict::InstancePtr());
    }
    // Gives the whole permission list one state, so a case is either fully granted or fully
    // refused; a mix is not covered here.
    static void GrantAll(bool granted) {
        for (const auto& p : *QXPermissionCtrl::Permissions())
            device::Permissions::SetGranted(p, granted);
    }
    // Puts the publisher's texts where the screens look for them: dumped to JSON, encrypted with
    // the key QXGameInfo itself supplies, and stored as the extra info of the application
    // information. Plain JSON here would not match what the reading side decrypts.
    static void Publisher(const nlohmann::json& publisher) {
        auto info = std::make_shared<QXGameInfo::QXAPPInfo>();
        info->set_Lastest("1.0.1");
        info->set_ExtraInfo(utility::Ciphers::DesEncrypt(publisher.dump(), QXGameInfo::EncryKey()));
        QXGameInfo::SetAppInfo(info);
    }
    std::vector<int32_t> OpenIds() { return Stack().OpenScreens(); }
    // Opens the health notice and waits past its display time of 2 s.
    void WalkHealthNotice() {
        Stack().LoadAsync(kHealth, nullptr, false, false);
        Seconds(2.5);
    }
    template <class T>
    static engine::Ref<T> Find() {
        return engine::FindObjectOfType<T>();
    }
};

TEST_F(StartupNoticesTest, TheHealthNoticeAsksForTheAgreementOnlyWhenSomethingIsMissing) {
    struct Case {
        const char* name;
        bool granted;
        int32_t accepted;  // stored under the current version's key
        bool appInfo;      // the application information could be fetched
        int32_t shown;     // the screen open after the notice
    };
    // The first three rows show that either gap alone brings up the agreement: accepted 0 with
    // permissions granted, or accepted 1 with permissions refused. In the last row both are
    // missing, yet the next screen opens, because without application information the player is
    // let through instead of being held.
    const Case cases[] = {
        {"all accepted", true, 1, true, kNext},
        {"agreement missing", true, 0, true, AgreementViewV2::SceneId},
        {"permission missing", false, 1, true, AgreementViewV2::SceneId},
        {"no application information", false, 0, false, kNext},
    };
    for (const auto& c : cases) {
        // The stack is emptied for each case because the check below compares the full list of
        // open screens with a single id.
        Stack().ClearAllScene(0, true);
        Frames(3);
        GrantAll(c.granted);
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), c.accepted);
        if (c.appInfo) {
            Publisher({{"privacyTitle", "Terms"}});
        } else {
            // Clearing the stored information is not enough on its own; the controller is reset
            // too, so that a result from an earlier case does not answer this one.
            QXGameInfo::SetAppInfo(nullptr);
            AppInfoCtrl::Instance().OnSingletonReset();
        }
        WalkHealthNotice();
        if (!c.appInfo) {
            // The failed fetch is reported by hand once the notice's time is over, and the five
            // frames let the stack open the following screen.
            AppInfoCtrl::Instance().OnGotAppInfo(false, nullptr);
            Frames(5);
        }
        EXPECT_EQ(OpenIds(), std::vector<int32_t>{c.shown}) << c.name;
        EXPECT_TRUE(log->Contains(std::string("HealthNoticeView.CheckPermissions [") +
                                  (c.granted ? "True" : "False") + "] [" +
                                  std::to_string(c.accepted) + "]"))
            << c.name << log->All();
        if (c.shown == AgreementViewV2::SceneId) {
            auto privacy = Find<AgreementViewV2>();
            ASSERT_TRUE(privacy) << c.name;
            // The agreement must carry the id the health notice would have opened, or accepting it
            // would lead nowhere.
            EXPECT_EQ(privacy->NextSceneId, kNext) << c.name;
        }
    }
}

TEST_F(StartupNoticesTest, ARaisedAgreementVersionAsksAgain) {
    GrantAll(true);
    Publisher({{"privacyTitle", "Terms"}});
    // The acceptance is written while the version is still 3. Raising the constant to 4 afterwards
    // changes the key, so the stored 1 is no longer found; with these two steps swapped the
    // agreement would count as accepted.
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
    SetConst(QXPermissionCtrl::AgreementVersionConst, 4);
    WalkHealthNotice();
    EXPECT_EQ(OpenIds(), std::vector<int32_t>{AgreementViewV2::SceneId});
}

TEST_F(StartupNoticesTest, AcceptingRecordsItAndOpensTheNextScreenOrRunsTheAction) {
    GrantAll(true);
    // With a next id, accepting opens that screen and onFinish stays uncalled; with 0 no screen
    // opens and onFinish runs once.
    for (int32_t next : {kNext, 0}) {
        Stack().ClearAllScene(0, true);
        Frames(3);
        // Both records go back to 0 each round, so the 1 read after the click comes from this
        // round's acceptance.
        utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
        utility::Prefs::SetInt(AgreementViewV2::PrivacyKey, 0);
        engine::Ref<AgreementViewV2> privacy;
        Stack().LoadAsync<AgreementViewV2>(AgreementViewV2::SceneId,
                                           [&](engine::Ref<AgreementViewV2> s) { privacy = s; });
        ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(privacy); }, 20));
        int finished = 0;
        privacy->NextSceneId = next;
        privacy->onFinish = [&] { ++finished; };
        Frames(2);
        auto click = widgets::SimulatedInput::Click("UIRoot/PrivacyAgreement/Accept");
        ASSERT_TRUE(click) << next << " " << click.blockedBy;
        Frames(5);
        EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey()), 1);
        EXPECT_EQ(utility::Prefs::GetInt(AgreementViewV2::PrivacyKey), 1);
        EXPECT_EQ(OpenIds(), next ? std::vector<int32_t>{kNext} : std::vector<int32_t>{});
        EXPECT_EQ(finished, next ? 0 : 1);
    }
}

TEST_F(StartupNoticesTest, ThePublishersTextsShowAsWrittenNotAsMarkup) {
    const std::string title = "[ff0000]Read me[-]";
    const std::string link = "[url=http://elsewhere]terms[/url]";
    Publisher({{"privacyTitle", title}, {"privacyContent", ""}, {"privacyLink", link}});
    Stack().LoadAsync(AgreementViewV2::SceneId, nullptr, false, false);
    Frames(5);
    auto privacy = Find<AgreementViewV2>();
    ASSERT_TRUE(privacy);
    auto& table = *privacy->RefData();
    // The label holds the escaped form, and stripping its markup gives back the publisher's text
    // with the brackets intact. Unescaped, [ff0000] would be taken as a colour and vanish from the
    // stripped text.
    EXPECT_EQ(Ext::GetText(table, AgreementViewV2::kTitle), widgets::EscapeMarkup(title));
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(table, AgreementViewV2::kTitle)), title);
    EXPECT_EQ(widgets::StripMarkup(Ext::GetText(table, AgreementViewV2::kLink)), link);
    EXPECT_FALSE(Ext::GetText(table, AgreementViewV2::kContent).empty())
        << "an empty text keeps the template's";
}

TEST_F(StartupNoticesTest, TheOlderAgreementAcceptsByItselfWithoutItsEndpoint) {
    GrantAll(false);
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 0);
    // An empty URL table leaves the older agreement with no endpoint to ask.
    tables->Write("QXURLItemList",
                  msg::QXURLItemList(
                      std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXURLItem>>>()));
    engine::Ref<AgreementView> view;
    Stack().LoadAsync<AgreementView>(50004, [&](engine::Ref<AgreementView> s) { view = s; });
    ASSERT_TRUE(testing::StepUntil([&] { return static_cast<bool>(view); }, 20));
    // Has to be checked before the wait below, in which the view accepts without a click.
    EXPECT_TRUE(Ext::GetVisiable(*view->RefData(), AgreementView::kPermissionNotice));
    Seconds(0.5);
    EXPECT_EQ(utility::Prefs::GetInt(QXPermissionCtrl::UserAgreementPrefsKey()), 1);
    EXPECT_TRUE(log->Contains("AgreementView.OnNext [0]"));
}

TEST_F(StartupNoticesTest, TheAgeRatingNoticeBreaksLinesAtAmpersands) {
    auto texts =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
    auto map = std::make_shared<OrderedMap<int32_t, std::string>>();
    // Entry 0 is the fallback: publisher 7 has its own text, while 3 has none and gets entry 0
    // with its ampersand turned into a line break.
    map->insert_or_assign(0, "Ages 12 and up&Play in moderation");
    map->insert_or_assign(7, "Publisher seven");
    texts->insert_or_assign(ImmaturityAnnounceView::kTextMap, map);
    dict->set_StrDDicts(texts);
    EXPECT_EQ(ImmaturityAnnounceView::NoticeText(7), "Publisher seven");
    EXPECT_EQ(ImmaturityAnnounceView::NoticeText(3), "Ages 12 and up\nPlay in moderation");
    Stack().LoadAsync(ImmaturityAnnounceView::SceneId, nullptr, false, false);
    Frames(5);
    auto view = Find<ImmaturityAnnounceView>();
    ASSERT_TRUE(view);
    // Compared through NoticeText, so the check holds for whichever publisher this build reports.
    EXPECT_EQ(Ext::GetText(*view->RefData(), ImmaturityAnnounceView::kText),
              ImmaturityAnnounceView::NoticeText(gamesdk::Publisher()));
    auto click = widgets::SimulatedInput::Click("UIRoot/AgeRating/Close");
    ASSERT_TRUE(click) << click.blockedBy;
    Frames(10);
    EXPECT_TRUE(OpenIds().empty());
}

}  // namespace
}  // namespace qx::loadingtest
