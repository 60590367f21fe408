#pragma once
// Unit scripts on real engine objects: the presentation registered, an audio service that
// records what it plays, and a random source that can be pinned to one draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/tests/SilentAudio.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Random.h"
#include "framework/QXServices.h"

namespace qx::battle::unittest {

class RecordingAudio final : public apptest::SilentAudio {
  public:
    std::vector<int32_t> played;
    void Play(int32_t audioId, QXAudioType type, bool loop, bool) override {
        EXPECT_EQ(type, QXAudioType::Sound);
        EXPECT_FALSE(loop);
        played.push_back(audioId);
    }
    int Count(int32_t from, int32_t to) const {
        int n = 0;
        for (int32_t id : played) n += id >= from && id <= to;
        return n;
    }
};

class UnitFixture : public ::testing::Test {
  protected:
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();

    void SetUp() override {
        presentation::RegisterBattlePresentation();
        QXServices::Instance().Regist<IAudioCtrl>(audio);
        engine::Random::InitState(7);
    }
    // Every draw gives its lowest value: the most likely branch of each "draw below n".
    static void PinLowestDraws() {
        engine::Random::SetSource([] { return 0u; });
    }
    static void Run(float seconds, float delta = 1.0f / 30) {
        for (float t = 0; t < seconds; t += delta) engine::Loop::Step(delta);
    }
};

}  // namespace qx::battle::unittest
