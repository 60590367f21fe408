/*
 * Tests the audio controller together with its clients, with a loader that hands out named clips
 * in place of real ones. Play goes to a client, either the one shared by the audio type or one
 * attached to a scene object; the client asks the loader for the clip and starts its source when
 * the clip arrives. Switches and volume live in the controller, are backed by Prefs and decide
 * whether a client may sound. Tests that store preferences do so before their first query, because
 * the controller reads them on first need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QXAudioClient.h"
#include "app/QXAudioCtrl.h"
#include "base/Callback.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/QXSingletonHelper.h"
#include "testing/EngineSteps.h"
#include "testing/LogCapture.h"
#include "utility/QXPrefs.h"

namespace qx {
namespace {

using engine::GameObject;
using engine::Ref;
using utility::Prefs;

// Answers each audio id with a clip named after it, at once or when the test says so.
struct ClipLoader : IQXL {
    // When set, clips wait in pending until Deliver is called, which lets a test choose the order
    // of arrival.
    bool deferred = false;
    // Read when the clip is delivered, not when it is asked for.
    bool fail = false;
    std::vector<int32_t> asked;
    std::vector<std::function<void()>> pending;

    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type, engine::Vector3,
                             engine::Quaternion, engine::Transform*, Ref<engine::Object>,
                             OnLoaded onLoaded, int32_t, bool, bool) override {
        EXPECT_EQ(type, QXLResType::Audio);
        asked.push_back(id);
        // onLoaded is captured by value, since a deferred delivery runs after Load has returned.
        auto deliver = [this, id, onLoaded] {
            if (fail) {
                // An empty reference together with true reports the failure to the client.
                InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
                return;
            }
            auto holder = GameObject::Create("clip " + std::to_string(id));
            auto asset = holder->AddComponent<QXAudioClipAsset>();
            asset->clipName = "clip-" + std::to_string(id);
            InvokeGuarded(onLoaded, Ref<engine::Object>(asset.Get()), false);
        };
        if (deferred) {
            pending.push_back(deliver);
        } else {
            deliver();
        }
        // The clip reaches the client through the callback, so the returned reference stays empty.
        return {};
    }
    void Deliver(std::size_t index) {
        // The entry is copied before it runs: the callback may ask for another clip, and growing
        // pending would move the function being executed. Entries are not removed, so an index
        // keeps matching the order of asking.
        auto d = pending.at(index);
        d();
    }
};

class QXAudioCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QXLoader::Loader() = loader;
        // Clients find the controller through this service entry; without it they stay silent, as
        // the last test shows.
        QXServices::Instance().Regist<IAudioCtrl>(QXAudioCtrl::InstancePtr());
    }
    static QXAudioCtrl& ctrl() { return QXAudioCtrl::Instance(); }
    static Ref<device::AudioSource> SourceOf(QXAudioType type) {
        // GetClient creates the shared client if there is none yet, so a test that checks for its
        // absence must use GameObject::Find.
        return ctrl().GetClient(type)->Source();
    }
    // A scene object with its own client, as a button or an effect has.
    static Ref<QXAudioClient> Attached(const std::string& name, QXAudioType type, int32_t id) {
        auto go = GameObject::Create(name);
        // The overload with a transform puts the client on that object instead of using the shared
        // one. The two flags are loop and fade-in.
        ctrl().Play(id, &go->transform(), type, false, false);
        return go->GetComponent<QXAudioClient>();
    }

    std::shared_ptr<ClipLoader> loader = std::make_shared<ClipLoader>();
};

TEST_F(QXAudioCtrlTest, WithNothingStoredEverythingIsOnAtFullVolume) {
    EXPECT_FLOAT_EQ(ctrl().GetVolume(), 1.0f);
    for (auto type : {QXAudioType::Music, QXAudioType::Sound, QXAudioType::Extra})
        EXPECT_TRUE(ctrl().GetState(type)) << QXAudioTypeName(type);
}

TEST_F(QXAudioCtrlTest, StoredSettingsAreReadOnFirstNeed) {
    // Stored before the controller is first asked. A value written after that would not be what
    // this test is about.
    Prefs::SetInt("PP_Music", 0);
    Prefs::SetInt("PP_Sound", 2);  // only 1 reads as on
    Prefs::SetFloat("PP_Volume", 0.25f);
    EXPECT_FALSE(ctrl().GetState(QXAudioType::Music));
    EXPECT_FALSE(ctrl().GetState(QXAudioType::Sound));
    EXPECT_FALSE(ctrl().GetState(QXAudioType::Extra)) << "every other type follows the sound";
    EXPECT_FLOAT_EQ(ctrl().GetVolume(), 0.25f);
}

TEST_F(QXAudioCtrlTest, SwitchesAndVolumeAreWrittenOnlyWhenTheyChange) {
    ctrl().SetState(QXAudioType::Music, false);
    EXPECT_EQ(Prefs::GetInt("PP_Music", -1), 0);
    // 7 serves as a marker: a second write would turn it back into 0.
    Prefs::SetInt("PP_Music", 7);  // a second switch-off must not write again
    ctrl().SetState(QXAudioType::Music, false);
    EXPECT_EQ(Prefs::GetInt("PP_Music", -1), 7);

    ctrl().SetState(QXAudioType::Sound, false);
    EXPECT_EQ(Prefs::GetInt("PP_Sound", -1), 0);
    EXPECT_FALSE(ctrl().GetState(QXAudioType::Extra));
    // The call is ignored: Extra follows the sound switch, which is still off.
    ctrl().SetState(QXAudioType::Extra, true);  // no switch of its own
    EXPECT_FALSE(ctrl().GetState(QXAudioType::Extra));

    ctrl().SetVolume(1.0f);  // already in force
    // With nothing stored the default of -1 comes back, which shows that setting the volume
    // already in force wrote nothing.
    EXPECT_FALSE(Prefs::GetFloat("PP_Volume", -1.0f) >= 0);
    ctrl().SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("PP_Volume", -1.0f), 0.5f);
}

TEST_F(QXAudioCtrlTest, PlayingLoadsTheClipOnTheSharedClientOfTheType) {
    ctrl().Play(50101, QXAudioType::Music, true, false);
    EXPECT_EQ(loader->asked, std::vector<int32_t>{50101});
    auto client = ctrl().GetClient(QXAudioType::Music);
    EXPECT_EQ(client->gameObject().name(), "QXAudioClient [Music]");
    // The shared client hangs under the singleton helper, not under an object of the scene.
    EXPECT_EQ(client->transform().parent(), &QXSingletonHelper::Instance()->transform());
    ASSERT_TRUE(client->Clip());
    EXPECT_EQ(client->Clip()->name(), "clip-50101");
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->loop);
    EXPECT_TRUE(ctrl().IsPlaying(50101, QXAudioType::Music));
    EXPECT_FALSE(ctrl().IsPlaying(50102, QXAudioType::Music));
}

TEST_F(QXAudioCtrlTest, AudioIdZeroPlaysNothing) {
    auto go = GameObject::Create("button");
    ctrl().Play(0, QXAudioType::Sound, false, false);
    ctrl().Play(0, &go->transform(), QXAudioType::Sound, false, false);
    // Id 0 is turned away before anything happens: no clip is asked for, and neither an attached
    // nor a shared client is created.
    EXPECT_TRUE(loader->asked.empty());
    EXPECT_FALSE(go->GetComponent<QXAudioClient>());
    EXPECT_FALSE(GameObject::Find("QXAudioClient [Sound]"));
}

TEST_F(QXAudioCtrlTest, AskingWhetherATypePlaysMakesItsClient) {
    EXPECT_FALSE(GameObject::Find("QXAudioClient [Sound]"));
    // The answer is no, yet the question leaves a client behind, because it goes through the
    // shared client of the type.
    EXPECT_FALSE(ctrl().IsPlaying(7, QXAudioType::Sound));
    EXPECT_TRUE(GameObject::Find("QXAudioClient [Sound]"));
}

TEST_F(QXAudioCtrlTest, AtVolumeZeroAClipLoadsButDoesNotStart) {
    // Volume 0 makes GetState false for the three types although no switch was touched. The clip
    // is still loaded and kept; just the start is held back.
    ctrl().SetVolume(0);
    for (auto type : {QXAudioType::Music, QXAudioType::Sound, QXAudioType::Extra})
        EXPECT_FALSE(ctrl().GetState(type));
    ctrl().Play(3, QXAudioType::Sound, false, false);
    EXPECT_EQ(loader->asked.size(), 1u);
    EXPECT_TRUE(ctrl().GetClient(QXAudioType::Sound)->Clip());
    EXPECT_FALSE(SourceOf(QXAudioType::Sound)->isPlaying());
}

TEST_F(QXAudioCtrlTest, AFadeInStartsSilentAndSettlesOnTheVolume) {
    ctrl().Play(50101, QXAudioType::Music, true, true);
    auto source = SourceOf(QXAudioType::Music);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    std::vector<float> volumes;
    ASSERT_TRUE(qx::testing::StepUntil(
        [&] {
            // Collects the volume at each check, so the shape of the fade can be examined
            // afterwards.
            volumes.push_back(source->volume());
            // The exact comparison is intended: the fade must end on the volume itself, not just
            // come close to it.
            return source->volume() == 1.0f;
        },
        600));
    EXPECT_GT(volumes.size(), 3u) << "a fade, not a jump";
    // The volume may pause between two checks but must not drop on its way up.
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_GE(volumes[i], volumes[i - 1]);

    // A change of volume after the fade must reach the playing source too, within the same number
    // of steps.
    ctrl().SetVolume(0.4f);
    ASSERT_TRUE(qx::testing::StepUntil([&] { return source->volume() == 0.4f; }, 600));
}

TEST_F(QXAudioCtrlTest, SwitchingMusicOffStopsEveryMusicClientAndOnReplaysThem) {
    ctrl().Play(1, QXAudioType::Music, true, false);
    auto attached = Attached("battle", QXAudioType::Music, 2);
    auto sound = Attached("button", QXAudioType::Sound, 3);
    ASSERT_TRUE(attached);
    EXPECT_TRUE(attached->IsPlaying());

    // The switch acts on the shared music client and on the one attached to "battle", since both
    // were started as Music.
    ctrl().SetState(QXAudioType::Music, false);
    EXPECT_FALSE(ctrl().GetClient(QXAudioType::Music)->IsPlaying());
    EXPECT_FALSE(attached->IsPlaying());
    // The source is disabled, not just stopped.
    EXPECT_FALSE(attached->Source()->enabled());
    EXPECT_TRUE(sound->IsPlaying()) << "sounds have their own switch";

    // Neither clip is asked to play again by the test; the clients replay what they had.
    ctrl().SetState(QXAudioType::Music, true);
    EXPECT_TRUE(ctrl().GetClient(QXAudioType::Music)->IsPlaying());
    EXPECT_TRUE(attached->IsPlaying());
}

TEST_F(QXAudioCtrlTest, ResumingDoesNotWakeASilencedType) {
    ctrl().Play(1, QXAudioType::Music, true, false);
    ctrl().Pause(true, QXAudioType::Music);
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->isPaused());
    ctrl().SetVolume(0);
    // At volume 0 the type counts as off, so this resume is ignored and the source stays paused.
    // The same call takes effect below, once the volume is 1.
    ctrl().Pause(false, QXAudioType::Music);
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->isPaused());
    ctrl().SetVolume(1);
    ctrl().Pause(false, QXAudioType::Music);
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->isPlaying());
}

TEST_F(QXAudioCtrlTest, LosingFocusPausesSoundAndMusicUntilItReturns) {
    ctrl().Play(1, QXAudioType::Music, true, false);
    ctrl().Play(2, QXAudioType::Sound, true, false);
    // No type is named: losing focus must reach the shared music client and the shared sound
    // client alike.
    ctrl().OnApplicationFocus(false);
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->isPaused());
    EXPECT_TRUE(SourceOf(QXAudioType::Sound)->isPaused());
    ctrl().OnApplicationFocus(true);
    EXPECT_TRUE(SourceOf(QXAudioType::Music)->isPlaying());
    EXPECT_TRUE(SourceOf(QXAudioType::Sound)->isPlaying());
}

TEST_F(QXAudioCtrlTest, TheLatestAskedClipWinsWhateverOrderTheyArrive) {
    loader->deferred = true;
    ctrl().Play(1, QXAudioType::Music, true, false);
    ctrl().Play(2, QXAudioType::Music, true, false);
    // pending[0] belongs to clip 1 and pending[1] to clip 2. Clip 2 arrives first and is kept;
    // clip 1 must then be dropped, because the client's latest request was for id 2.
    loader->Deliver(1);
    loader->Deliver(0);  // the first ask, arriving late
    auto client = ctrl().GetClient(QXAudioType::Music);
    ASSERT_TRUE(client->Clip());
    EXPECT_EQ(client->Clip()->name(), "clip-2");
    EXPECT_TRUE(ctrl().IsPlaying(2, QXAudioType::Music));
}

TEST_F(QXAudioCtrlTest, AClientGoneBeforeItsClipArrivesHearsNothing) {
    loader->deferred = true;
    auto client = Attached("effect", QXAudioType::Sound, 4);
    // The load is still pending, so its callback outlives the client. Delivering afterwards must
    // neither throw nor bring the client back into the controller's list.
    engine::DestroyImmediate(Ref<engine::Object>(&client->gameObject()));
    EXPECT_NO_THROW(loader->Deliver(0));
    EXPECT_TRUE(ctrl().Clients().empty());
}

TEST_F(QXAudioCtrlTest, AFailedLoadPlaysNothing) {
    loader->fail = true;
    ctrl().Play(9, QXAudioType::Music, false, false);
    // After a failed load the client holds no clip and does not count as playing the id it was
    // asked for.
    EXPECT_FALSE(ctrl().GetClient(QXAudioType::Music)->Clip());
    EXPECT_FALSE(ctrl().IsPlaying(9, QXAudioType::Music));

    testing::LogCapture log;
    // With no loader at all, Play must log the audio id and return without throwing.
    QXLoader::Loader().reset();
    EXPECT_NO_THROW(ctrl().Play(10, QXAudioType::Music, false, false));
    EXPECT_TRUE(log.Contains("LoadAudioClip Error [10]"));
}

TEST_F(QXAudioCtrlTest, ClientsComeAndGoAndTheReleaseTakesTheSharedOnes) {
    ctrl().GetClient(QXAudioType::Music);
    auto attached = Attached("panel", QXAudioType::Sound, 5);
    // The shared music client and the attached sound client are both listed.
    EXPECT_EQ(ctrl().Clients().size(), 2u);
    engine::DestroyImmediate(Ref<engine::Object>(&attached->gameObject()));
    // Destroying the object takes its client off the list without a call to the controller.
    EXPECT_EQ(ctrl().Clients().size(), 1u);

    ctrl().OnSingletonRelease();
    // One frame is stepped before the search, by which time the release must have removed the
    // shared client's object.
    engine::Loop::Step(0.1f);
    EXPECT_FALSE(GameObject::Find("QXAudioClient [Music]"));
}

// Does not use the fixture, so no IAudioCtrl is registered. Play, IsEnable and IsPlaying each need
// the service, yet the missing one may be logged just once.
TEST(QXAudioClientWithoutService, LogsOnceAndStaysSilent) {
    testing::LogCapture log;
    auto go = GameObject::Create("orphan");
    auto client = go->AddComponent<QXAudioClient>();
    client->Play(1, false, false, QXAudioType::Sound);
    EXPECT_FALSE(client->IsEnable());
    EXPECT_FALSE(client->IsPlaying());
    EXPECT_EQ(log.Count("no audio service"), 1);
}

}  // namespace
}  // namespace qx
