/*
 * Keeps the music and sound switches and the master volume, and directs playback to clients. The
 * preferences are read on first need, and the setters write back only when a value changes.
 * Playing by type uses one shared client from GetClient, while playing at a transform uses a
 * client on that object; both end up in mClients, through which pause, replay, stop and switch
 * changes are passed on by type. Clips travel from QXLoader back to the client that asked.
 */
#include "app/QXAudioCtrl.h"

#include <algorithm>
#include <exception>

#include "base/Format.h"
#include "engine/GameObject.h"
#include "framework/QXLoader.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"
#include "utility/QXPrefs.h"

namespace qx {

using engine::Ref;

void QXAudioCtrl::loadPrefs() {
    _loadedPrefs = true;
    // A switch never stored counts as on; a stored value other than 1 counts as off.
    _music = utility::Prefs::GetInt(PP_Music, 1) == 1;
    _sound = utility::Prefs::GetInt(PP_Sound, 1) == 1;
    _volume = utility::Prefs::GetFloat(PP_Volume, 1.0f);
}

void QXAudioCtrl::LoadAudioClip(int32_t audioId, OnClip callback, IDisposableOnDestroy*,
                                Ref<engine::Object> user) {
    auto deliver = [callback](const Ref<QXAudioClipAsset>& asset, bool error) {
        // A failed load never reaches the callback, so the client keeps the clip it had.
        if (error || !asset) return;
        auto clip = asset->Clip();
        if (clip) InvokeGuarded(callback, clip);
    };
    // The load is bound to the caller's owner, so a client destroyed meanwhile hears nothing.
    QXLoader::OnLoaded<QXAudioClipAsset> onLoaded =
        callback.HasOwner() ? QXLoader::OnLoaded<QXAudioClipAsset>(callback.Identity().owner,
                                                                   deliver, callback.Identity().key)
                            : QXLoader::OnLoaded<QXAudioClipAsset>(deliver);
    // An exception from starting the load is logged here and does not reach the caller of Play.
    try {
        QXLoader::Load<QXAudioClipAsset>(audioId, QXLResType::Audio, std::move(onLoaded),
                                         std::move(user), LoadPriority, true, false);
    } catch (const std::exception& e) {
        XLogger::LogErrorFormat("LoadAudioClip Error [{0}]", audioId);
        XLogger::LogException(e);
    }
}

void QXAudioCtrl::Regist(QXAudioClient* client) {
    if (!client) return;
    const Ref<QXAudioClient> ref(client);
    // Duplicates are recognised by instance id, since a client registers itself on waking and
    // GetClient or Play may register it again.
    const int id = ref.InstanceId();
    for (const auto& c : mClients)
        if (c.InstanceId() == id) return;
    mClients.push_back(ref);
}

void QXAudioCtrl::Unregist(QXAudioClient* client) {
    if (!client) return;
    const int id = client->GetInstanceID();
    std::erase_if(mClients, [id](const Ref<QXAudioClient>& c) { return c.InstanceId() == id; });
}

std::vector<Ref<QXAudioClient>> QXAudioCtrl::Clients() const {
    std::vector<Ref<QXAudioClient>> live;
    // The list can still hold references to destroyed clients; they test false and are left out.
    for (const auto& c : mClients)
        if (c) live.push_back(c);
    return live;
}

std::vector<Ref<QXAudioClient>> QXAudioCtrl::ClientsOf(QXAudioType type) const {
    std::vector<Ref<QXAudioClient>> of;
    for (const auto& c : mClients)
        if (c && c->AudioType == type) of.push_back(c);
    return of;
}

void QXAudioCtrl::SetVolume(float volume) {
    ensurePrefs();
    if (volume == _volume) return;
    // Stored before the clients are told, because their Fade reads the volume back through the
    // service's GetVolume.
    _volume = volume;
    for (auto& c : Clients())
        if (c) c->SetVolume(volume);
    utility::Prefs::SetFloat(PP_Volume, volume);
}

float QXAudioCtrl::GetVolume() {
    ensurePrefs();
    return _volume;
}

void QXAudioCtrl::SetState(QXAudioType type, bool on) {
    ensurePrefs();
    // Only Sound and Music have a switch; for other types flag stays null and the call does
    // nothing.
    bool* flag = nullptr;
    const char* key = nullptr;
    if (type == QXAudioType::Sound) {
        flag = &_sound;
        key = PP_Sound;
    } else if (type == QXAudioType::Music) {
        flag = &_music;
        key = PP_Music;
    }
    if (!flag || *flag == on) return;
    *flag = on;
    // The switch already has its new value here. Replay ends in PlayAudio, which asks GetState,
    // and with the old value it would not start the source.
    for (auto& c : ClientsOf(type)) {
        if (!c) continue;
        if (on) {
            c->Replay();
        } else {
            c->Stop();
        }
    }
    utility::Prefs::SetInt(key, on ? 1 : 0);
}

bool QXAudioCtrl::GetState(QXAudioType type) {
    ensurePrefs();
    // Types other than Music follow the sound switch. Volume 0 counts as off, so music switched on
    // at volume 0 answers false.
    const bool on = type == QXAudioType::Music ? _music : _sound;
    return on && _volume > 0;
}

bool QXAudioCtrl::IsPlaying(int32_t audioId, QXAudioType type) {
    // Asking creates the type's shared client if there is none yet.
    auto client = GetClient(type);
    return client && client->AudioId == audioId && client->IsPlaying();
}

void QXAudioCtrl::Play(int32_t audioId, QXAudioType type, bool loop, bool smooth) {
    if (audioId == 0) return;
    if (auto client = GetClient(type)) client->Play(audioId, loop, smooth, type);
}

void QXAudioCtrl::Play(int32_t audioId, engine::Transform* parent, QXAudioType type, bool loop,
                       bool smooth) {
    if (audioId == 0 || !parent) return;
    // A client already on the object is reused, so a second clip played there replaces the first.
    auto client = parent->gameObject().GetComponent<QXAudioClient>();
    if (!client) client = parent->gameObject().AddComponent<QXAudioClient>();
    // Also when this controller is not the registered service the client woke up to.
    Regist(client.Get());
    client->Play(audioId, loop, smooth, type);
}

void QXAudioCtrl::Pause(bool pause, QXAudioType type) {
    for (auto& c : ClientsOf(type))
        if (c) c->Pause(pause);
}

void QXAudioCtrl::Replay(QXAudioType type) {
    for (auto& c : ClientsOf(type))
        if (c) c->Replay();
}

void QXAudioCtrl::Stop(QXAudioType type) {
    for (auto& c : ClientsOf(type))
        if (c) c->Stop();
}

Ref<QXAudioClient> QXAudioCtrl::GetClient(QXAudioType type) {
    auto it = dict.find(type);
    // A cached client may have been destroyed with its object; it then tests false, and a new one
    // takes over its entry below.
    if (it != dict.end() && it->second) return it->second;
    auto go =
        engine::GameObject::Create(Format(S_ClientName, "QXAudioClient", QXAudioTypeName(type)));
    if (auto helper = QXSingletonHelper::Instance())
        go->transform().SetParent(&helper->gameObject().transform(), false);
    auto client = go->AddComponent<QXAudioClient>();
    // A new client defaults to Music, and ClientsOf selects by this field, so it has to be set for
    // the other types.
    client->AudioType = type;
    Regist(client.Get());
    auto source = client->Source();
    source->playOnAwake = false;
    source->set_enabled(false);
    dict.insert_or_assign(type, client);
    return client;
}

void QXAudioCtrl::OnApplicationFocus(bool focus) {
    Pause(!focus, QXAudioType::Sound);
    Pause(!focus, QXAudioType::Music);
}

void QXAudioCtrl::OnSingletonRelease() {
    QXSingleton<QXAudioCtrl>::OnSingletonRelease();
    // Only the shared clients' objects are destroyed; clients placed on a caller's transform stay
    // with that object.
    for (const auto& [type, client] : dict)
        if (client) engine::Destroy(Ref<engine::Object>(&client->gameObject()));
    dict.clear();
}

}  // namespace qx
