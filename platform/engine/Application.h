#pragma once

#include <string>

namespace engine {

// Process-level facilities: quit and pause notifications, the folders the client reads and
// writes.
class Application {
  public:
    // Requests the quit: at the end of the current frame (at once outside a frame) every awake
    // behaviour of an active object gets OnApplicationQuit, preferences are saved, then every
    // object is destroyed. The loops stop.
    static void Quit();
    static bool isQuitting();  // quit requested or carried out
    static bool hasQuit();     // carried out
    // OnApplicationPause(paused) to every awake behaviour of active objects, when it changes.
    static void SetPaused(bool paused);
    static bool isPaused();
    static bool isPlaying() { return true; }
    // Never inside an authoring tool.
    static bool isEditor() { return false; }
    // The engine's target frame rate (the same value as Time::targetFrameRate).
    static int targetFrameRate();
    static void set_targetFrameRate(int rate);

    // The user's data folder (preferences, downloads). Default: $QX_USER_DATA_DIR, else
    // $HOME/.local/share/qx-client. Created when first written.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The read-only built-in assets (text assets). Default: $QX_ASSETS_DIR, else "assets".
    static std::string assetsPath();
    static void SetAssetsPath(std::string path);
    // The streaming folder shipped with the client. Default: $QX_STREAMING_DIR, else
    // "<assets>/StreamingAssets".
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    static std::string temporaryCachePath();

    static std::string version();
    static void SetVersion(std::string version);
};

}  // namespace engine
