#include <gtest/gtest.h>

#include "Inbox.h"
#include "base/StaticReset.h"
#include "device/Audio.h"
#include "engine/ComponentTypes.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {

using device::AudioClip;
using device::AudioSource;
using devicetest::Frames;

engine::Ref<AudioSource> MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto source = engine::GameObject::Create("music")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = std::move(clip);
    source->loop = loop;
    return source;
}

TEST(Audio, AClipPlaysToItsEndOrWrapsWhenLooping) {
    // 1 s at 10 frames a second; Play between frames, so the next frame already counts.
    struct Case {
        bool loop;
        int frames;
        bool playing;
        float time;
    };
    const std::vector<Case> cases = {
        {false, 5, true, 0.5f},
        {false, 11, false, 0},
        {true, 11, true, 0.1f},
        {true, 14, true, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " frames " << c.frames);
        qx::ResetAllStatics();
        auto source = MakeSource(AudioClip::Create("50101", 1.0f), c.loop);
        source->Play();
        for (int i = 0; i < c.frames; ++i) engine::Loop::Step(0.1f);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_NEAR(source->time(), c.time, 1e-4);
    }
}

TEST(Audio, SoundIgnoresTheTimeScaleAndAnUnknownLengthNeverEnds) {
    auto source = MakeSource(AudioClip::Create("click"));
    engine::Time::set_timeScale(0);
    source->Play();
    for (int i = 0; i < 100; ++i) engine::Loop::Step(0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 50.0f, 1e-3);
}

TEST(Audio, PauseStopAndDisableKeepThePlayState) {
    auto source = MakeSource(AudioClip::Create("50101", 10.0f), true);
    source->Play();
    Frames(4);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    const float at = source->time();
    Frames(5);
    EXPECT_EQ(source->time(), at);
    source->UnPause();
    Frames(1);
    EXPECT_GT(source->time(), at);

    source->set_enabled(false);
    EXPECT_FALSE(source->isPlaying()) << "disabling stops";
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a disabled source does not play";
    EXPECT_FALSE(engine::Debug::Messages(engine::LogType::Warning).empty());

    source->playOnAwake = true;
    source->set_enabled(true);
    EXPECT_TRUE(source->isPlaying()) << "enabling plays again with playOnAwake";
    EXPECT_EQ(source->time(), 0);
    source->mute = true;
    EXPECT_FALSE(source->isAudible());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    auto silent = MakeSource(nullptr);
    silent->Play();
    EXPECT_FALSE(silent->isPlaying()) << "nothing to play";
}

TEST(Audio, FadesRunOverFramesAndADirectVolumeEndsThem) {
    auto source = MakeSource(AudioClip::Create("50101", 60.0f), true);
    source->set_volume(2.0f);
    EXPECT_EQ(source->volume(), 1.0f) << "clamped";
    source->FadeTo(0.0f, 1.0f);
    EXPECT_TRUE(source->isFading());
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        engine::Loop::Step(0.25f);
        seen.push_back(source->volume());
    }
    EXPECT_NEAR(seen[0], 0.75f, 1e-5);
    EXPECT_NEAR(seen[1], 0.5f, 1e-5);
    EXPECT_NEAR(seen[2], 0.25f, 1e-5);
    EXPECT_EQ(seen[3], 0.0f) << "a fade ends exactly at its target";
    EXPECT_FALSE(source->isFading());

    source->FadeTo(1.0f, 10.0f);
    engine::Loop::Step(1.0f);
    source->set_volume(0.3f);
    engine::Loop::Step(1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    source->FadeTo(0.8f, 0);
    EXPECT_FLOAT_EQ(source->volume(), 0.8f);
}

TEST(Audio, KnownToTemplatesByName) {
    device::RegisterComponentTypes();
    ASSERT_TRUE(engine::ComponentTypes::Contains("AudioSource"));
    auto go = engine::GameObject::Create("button");
    go->AddComponent("AudioSource");
    EXPECT_TRUE(go->GetComponent<AudioSource>());
}

}  // namespace
