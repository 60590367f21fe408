/*
 * Checks how the list of needed permissions is put together, what is asked of the SDK, and how the
 * two dialogs lead to that request. Granted permissions and calls to the SDK are simulated: tests
 * set the first through device::Permissions and read the second back from device::SdkPeer. The
 * list and the recorded calls outlast a single step, so the order of statements within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "app/probes/PermissionDialogs.h"
#include "app/probes/QXPermissionCtrl.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ProbeTestSupport.h"
#include "device/Permissions.h"
#include "device/SdkPeer.h"
#include "engine/Loop.h"
#include "framework/QXConfigure.h"
#include "utility/QXCiphers.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
const std::string kCamera = "android.permission.CAMERA";

// The publisher information naming extra permissions, as the update service sends it.
void PublisherWithExtraPermissions(const std::vector<std::string>& extra) {
    auto info = std::make_shared<com::tolvo::messages::QXAPPInfo>();
    // The extra permissions travel as a JSON object encrypted with DES under the game's key, so
    // the test must encrypt with the same key that the reader uses.
    info->set_ExtraInfo(utility::Ciphers::DesEncrypt(
        nlohmann::json{{"extPermissions", extra}}.dump(), QXGameInfo::EncryKey()));
    QXGameInfo::SetAppInfo(info);
}

std::vector<std::string> PermissionRequests() {
    std::vector<std::string> texts;
    // One entry per call, in call order, so the size also tells how often the SDK was asked.
    for (const auto& call : device::SdkPeer::CallsTo("requestPermissions"))
        texts.push_back(call.Text());
    return texts;
}

class PermissionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXConfigure::ProjectNickName() = "QX-9";
        apptest::Install<IConstData>(dict);
    }
    apptest::AppFixture app;
    std::shared_ptr<apptest::FakeConstData> dict = std::make_shared<apptest::FakeConstData>();
};

TEST_F(PermissionTest, TheListIsTheDefaultsUntilThePublisherNamesMore) {
    auto first = QXPermissionCtrl::Permissions();
    EXPECT_EQ(*first, (std::vector<std::string>{kRead, kWrite}));
    // Comparing shared pointers compares addresses: the second call must return the same list, not
    // an equal copy.
    EXPECT_EQ(QXPermissionCtrl::Permissions(), first);

    // kRead is already among the defaults. The list therefore grows from two entries to three, not
    // four.
    PublisherWithExtraPermissions({kCamera, kRead});
    auto rebuilt = QXPermissionCtrl::Permissions();
    EXPECT_EQ(rebuilt, first);  // the same list object
    EXPECT_EQ(*rebuilt, (std::vector<std::string>{kRead, kWrite, kCamera}));

    // kCamera is known by now, so the new audio permission alone is added: 3 + 1 = 4. The pointer
    // taken earlier shows it without another call to Permissions().
    QXPermissionCtrl::AddExtendPermission({kCamera, "android.permission.RECORD_AUDIO"});
    EXPECT_EQ(rebuilt->back(), "android.permission.RECORD_AUDIO");
    EXPECT_EQ(rebuilt->size(), 4u);
}

TEST_F(PermissionTest, TheSdkIsAskedForTheMissingPermissionsEvenWhenNoneIsMissing) {
    // The request names the denied permissions in list order, joined with '#'. The one-entry
    // vector compared below also demands that a call is made when nothing is denied.
    struct Case {
        const char* what;
        std::vector<std::string> denied;
        const char* request;
        bool authorized;
    } cases[] = {
        {"all granted", {}, "", true},
        {"write denied", {kWrite}, "android.permission.WRITE_EXTERNAL_STORAGE", false},
        {"both denied",
         {kRead, kWrite},
         "android.permission.READ_EXTERNAL_STORAGE#android.permission.WRITE_EXTERNAL_STORAGE",
         false},
    };
    for (const auto& c : cases) {
        device::SdkPeer::ClearCalls();
        // Grants both before denying the case's own, so that nothing denied by the preceding case
        // remains.
        for (const auto& name : {kRead, kWrite}) device::Permissions::SetGranted(name, true);
        for (const auto& name : c.denied) device::Permissions::SetGranted(name, false);
        EXPECT_EQ(QXPermissionCtrl::HasUserAuthorizedPermission(), c.authorized) << c.what;
        QXPermissionCtrl::RequestUserAuthorizedPermission();
        EXPECT_EQ(PermissionRequests(), std::vector<std::string>{c.request}) << c.what;
    }
}

TEST_F(PermissionTest, TheAgreementIsAskedAgainForANewAgreementVersion) {
    // With the permissions granted, the outcome depends on the agreement alone.
    for (const auto& name : {kRead, kWrite}) device::Permissions::SetGranted(name, true);
    dict->ints[QXPermissionCtrl::AgreementVersionConst] = 3;
    EXPECT_EQ(QXPermissionCtrl::UserAgreementPrefsKey(), "PP_UserAgreement_3");
    EXPECT_TRUE(QXPermissionCtrl::IsNeedPrivancy());
    // Consent is stored under a key that ends in the version. Agreeing to version 3 sets
    // PP_UserAgreement_3; version 4 looks under another key, finds nothing and asks again.
    utility::Prefs::SetInt(QXPermissionCtrl::UserAgreementPrefsKey(), 1);
    EXPECT_FALSE(QXPermissionCtrl::IsNeedPrivancy());
    dict->ints[QXPermissionCtrl::AgreementVersionConst] = 4;
    EXPECT_TRUE(QXPermissionCtrl::IsNeedPrivancy());
    // Without the constant the version falls back to 0, and the key follows it.
    dict->ints.clear();
    EXPECT_EQ(QXPermissionCtrl::UserAgreementPrefsKey(), "PP_UserAgreement_0");
    EXPECT_EQ(QXPermissionCtrl::PermissionVersion(), 0);
}

TEST_F(PermissionTest, ThePermissionDialogAnswersAtOnceAndAsksThreeFramesLater) {
    device::Permissions::SetGranted(kWrite, false);
    MobilePermissionDialog dialog;
    std::vector<bool> answers;
    dialog.SetAnswer([&](bool v) { answers.push_back(v); });
    // 101 is not the confirm button, so this dialog stays open and gives no answer.
    dialog.OnFunction(101);
    EXPECT_FALSE(dialog.closed());
    dialog.OnFunction(MobilePermissionDialog::ConfirmButton);
    EXPECT_TRUE(dialog.closed());
    EXPECT_EQ(answers, std::vector<bool>{true});
    std::vector<size_t> requestsPerFrame;
    for (int i = 0; i < 4; ++i) {
        // The count is taken before the step, so entry i shows the state after i steps. {0, 0, 0,
        // 1} means the request goes out during the third step, although the answer came at once.
        requestsPerFrame.push_back(PermissionRequests().size());
        engine::Loop::Step(1.0f / 30);
    }
    EXPECT_EQ(requestsPerFrame, (std::vector<size_t>{0, 0, 0, 1}));
    EXPECT_EQ(PermissionRequests(), std::vector<std::string>{kWrite});
}

std::vector<std::string> PushSwitches() {
    std::vector<std::string> out;
    // enterUI is the call that carries the push switch as JSON text.
    for (const auto& call : device::SdkPeer::CallsTo("enterUI")) out.push_back(call.Text());
    return out;
}

TEST_F(PermissionTest, TheAgreementNeedsTheFirstTwoBoxesAndSetsPushByTheThird) {
    // The three arguments are the initial ticks of boxes 1 to 3; _OnAwake then brings the shown
    // marks into line with them.
    UserAgreementDialog dialog(true, false, false);
    dialog._OnAwake();
    EXPECT_EQ(
        (std::vector<bool>{dialog.ElementShown(1), dialog.ElementShown(2), dialog.ElementShown(3)}),
        (std::vector<bool>{true, false, false}));
    std::vector<bool> answers;
    dialog.SetAnswer([&](bool v) { answers.push_back(v); });
    std::function<void()> animationEnd;
    // Takes the place of the closing animation: the callback is kept, so the test decides when the
    // animation ends.
    dialog.onCloseWith = [&](std::function<void()> onEnd) { animationEnd = std::move(onEnd); };

    dialog.OnFunction(UserAgreementDialog::ConfirmButton);  // only the first box ticked
    EXPECT_FALSE(dialog.closed());
    EXPECT_TRUE(PushSwitches().empty());

    // 101 toggles box 2 and 102 toggles box 3. With boxes 1 and 2 ticked the confirm button works;
    // box 3 is optional and merely decides the push setting.
    dialog.OnFunction(101);
    EXPECT_TRUE(dialog.agree(2));
    EXPECT_TRUE(dialog.ElementShown(2));
    dialog.OnFunction(102);
    dialog.OnFunction(102);  // ticked and unticked again
    EXPECT_FALSE(dialog.ElementShown(3));
    dialog.OnFunction(UserAgreementDialog::ConfirmButton);
    EXPECT_TRUE(dialog.closed());
    // The agreement's third box is off: push messages are turned off.
    EXPECT_EQ(PushSwitches(), std::vector<std::string>{R"({"uiType":"2000","Push":"False"})"});
    EXPECT_TRUE(answers.empty());  // the answer waits for the closing animation
    // Calling an empty std::function throws, so the test stops here if the dialog handed over no
    // callback.
    ASSERT_TRUE(animationEnd);
    animationEnd();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace qx
