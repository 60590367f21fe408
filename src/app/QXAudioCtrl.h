#pragma once
// The audio controller: the player's switches and master volume in the preferences, one shared
// client per audio type, and every live client so that switches and pauses reach them all.
#include <cstdint>
#include <vector>

#include "app/IAudioCtrl.h"
#include "app/QXAudioClient.h"
#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"

namespace qx {

class QXAudioCtrl : public QXSingleton<QXAudioCtrl>, public IAudioCtrl {
  public:
    static constexpr const char* PP_Music = "PP_Music";
    static constexpr const char* PP_Sound = "PP_Sound";
    static constexpr const char* PP_Volume = "PP_Volume";
    static constexpr const char* S_ClientName = "{0} [{1}]";
    static constexpr int32_t LoadPriority = 50;

    void LoadAudioClip(int32_t audioId, OnClip callback, IDisposableOnDestroy* binder,
                       engine::Ref<engine::Object> user) override;
    void Regist(QXAudioClient* client) override;
    void Unregist(QXAudioClient* client) override;
    void SetVolume(float volume) override;
    float GetVolume() override;
    void SetState(QXAudioType type, bool on) override;
    bool GetState(QXAudioType type) override;
    bool IsPlaying(int32_t audioId, QXAudioType type) override;
    void Play(int32_t audioId, QXAudioType type, bool loop, bool smooth) override;
    void Play(int32_t audioId, engine::Transform* parent, QXAudioType type, bool loop,
              bool smooth) override;
    void Pause(bool pause, QXAudioType type) override;
    void Replay(QXAudioType type) override;
    void Stop(QXAudioType type) override;

    // The shared client of the type, made on first use under the singleton helper's object.
    engine::Ref<QXAudioClient> GetClient(QXAudioType type);
    // Pauses sound, then music, when focus is lost; resumes them when it returns.
    void OnApplicationFocus(bool focus);
    void OnSingletonRelease() override;

    // Every live client in the order they woke.
    std::vector<engine::Ref<QXAudioClient>> Clients() const;

  private:
    void loadPrefs();
    void ensurePrefs() {
        if (!_loadedPrefs) loadPrefs();
    }
    // The live clients of one type, taken before any of them is called.
    std::vector<engine::Ref<QXAudioClient>> ClientsOf(QXAudioType type) const;

    OrderedMap<QXAudioType, engine::Ref<QXAudioClient>> dict;
    std::vector<engine::Ref<QXAudioClient>> mClients;
    bool _loadedPrefs = false;
    bool _music = true;
    bool _sound = true;
    float _volume = 1;
};

}  // namespace qx
