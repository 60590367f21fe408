#pragma once
// An audio service that plays nothing and holds every state on: test fakes derive from it and
// record only the calls they look at.
#include <cstdint>

#include "app/IAudioCtrl.h"

namespace qx::apptest {

class SilentAudio : public IAudioCtrl {
  public:
    void LoadAudioClip(int32_t, OnClip, IDisposableOnDestroy*,
                       engine::Ref<engine::Object>) override {}
    void Regist(QXAudioClient*) override {}
    void Unregist(QXAudioClient*) override {}
    void SetVolume(float) override {}
    float GetVolume() override { return 1; }
    void SetState(QXAudioType, bool) override {}
    bool GetState(QXAudioType) override { return true; }
    bool IsPlaying(int32_t, QXAudioType) override { return false; }
    void Play(int32_t, QXAudioType, bool, bool) override {}
    // A sound at a place is played like any other.
    void Play(int32_t audioId, engine::Transform*, QXAudioType type, bool loop,
              bool smooth) override {
        Play(audioId, type, loop, smooth);
    }
    void Pause(bool, QXAudioType) override {}
    void Replay(QXAudioType) override {}
    void Stop(QXAudioType) override {}
};

}  // namespace qx::apptest
