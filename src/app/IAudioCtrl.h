#pragma once
// The audio service: music and sound switches, the master volume, and the shared and attached
// clients that play the clips. Reached through QXServices.
#include <cstdint>
#include <memory>
#include <string>

#include "base/Callback.h"
#include "device/Audio.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "framework/IDisposableOnDestroy.h"
#include "framework/QXServices.h"

namespace qx {

enum class QXAudioType : int32_t { None = 0, Music = 1, Sound = 2, Extra = 3, ALL = 4 };
// "Music", or the number for a value that names no type.
std::string QXAudioTypeName(QXAudioType type);

class QXAudioClient;

class IAudioCtrl : public IService {
  public:
    using OnClip = Callback<void(std::shared_ptr<device::AudioClip>)>;

    // Loads the clip through the resource loader; the callback runs only for a clip that
    // arrived without error. `binder` is not used.
    virtual void LoadAudioClip(int32_t audioId, OnClip callback, IDisposableOnDestroy* binder,
                               engine::Ref<engine::Object> user) = 0;
    virtual void Regist(QXAudioClient* client) = 0;
    virtual void Unregist(QXAudioClient* client) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetState(QXAudioType type, bool on) = 0;
    // The type's switch (music for Music, sound for every other type), and a volume above 0.
    virtual bool GetState(QXAudioType type) = 0;
    virtual bool IsPlaying(int32_t audioId, QXAudioType type) = 0;
    // On the shared client of the type; nothing for audio id 0.
    virtual void Play(int32_t audioId, QXAudioType type, bool loop, bool smooth) = 0;
    // On the client of the parent's scene object, added when it has none; nothing for id 0.
    virtual void Play(int32_t audioId, engine::Transform* parent, QXAudioType type, bool loop,
                      bool smooth) = 0;
    virtual void Pause(bool pause, QXAudioType type) = 0;
    virtual void Replay(QXAudioType type) = 0;
    virtual void Stop(QXAudioType type) = 0;
};

}  // namespace qx
