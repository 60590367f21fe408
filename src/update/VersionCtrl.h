#pragma once
// The update sequence that runs before the login screen: application check, application
// information and package, configuration, script and bundle packs, then preload. It reports to a
// listener (the synchronisation screen) and asks its questions through IUpdateDialogs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QXGameInfo.h"
#include "base/OrderedMap.h"
#include "framework/QXServices.h"
#include "framework/QXSingleton.h"

namespace qx {

// The confirmation dialogs of the sequence, hosted by the UI framework.
class IUpdateDialogs : public IService {
  public:
    // A dialog with the message, a confirm and a cancel button; answer(true) on confirm.
    virtual void Confirm(const std::string& message,
                         std::function<void(bool confirmed)> answer) = 0;
};

class VersionCtrl : public QXSingleton<VersionCtrl> {
  public:
    using QXAPPInfo = QXGameInfo::QXAPPInfo;
    using OnAppUpdate = std::function<void(int32_t state, std::shared_ptr<QXAPPInfo> info)>;
    using OnProgress = std::function<void(float progress, const std::string& message, int32_t step,
                                          const std::optional<std::string>& speed)>;
    using OnPreload = std::function<void()>;

    static constexpr float F_ProgressStart = 0.2f;
    static constexpr float F_ProgressEnd = 0.95f;
    static constexpr int32_t TextDictId = 10101;
    static constexpr const char* PP_AssetSVNVersion = "PP_AssetSVNVersion";
    static constexpr const char* Path_ConfZipFile = "{0}/Bak/conf_{1}.zip";
    static constexpr const char* Path_ResZipFile = "{0}/Bak/abs_{1}.zip";
    static constexpr const char* Path_ScriptZipFile = "{0}/Bak/src_{1}.zip";
    static constexpr const char* Path_ScriptUnzipFolder = "{0}/src/{1}";
    static constexpr const char* PatchNameTemplete = "{0}@{1}";
    static constexpr const char* S_Interrupted = "下载资源中断了，是否重新下载?";
    static constexpr const char* S_Faulty = "下载的资源异常，是否重新下载?";
    static constexpr const char* S_T_P_MB = "{0}MB/S";
    // The download reports' extra texts.
    static constexpr const char* S_HttpError = "Http error [{0}]";
    static constexpr const char* S_HttpRequest = "Http request [{0}]";
    static constexpr const char* S_HttpReceive = "Http receive [{0}] [contentLength={1}]";
    static constexpr const char* S_Unzip = "Unzip[{0}/{1}]";

    // Listeners, set and cleared by the synchronisation screen; each may be empty.
    OnAppUpdate onAppUpdate;
    OnProgress onProgress;
    OnPreload onPreload;

    // Texts, built in and replaced from the constant dictionary map 10101 at every start.
    std::string S_T_S1, S_T_S2, S_T_S21, S_T_S22, S_T_S3, S_T_S31, S_T_S32, S_T_S4, S_T_S41,
        S_T_S42, S_T_S5, S_T_S6, S_T_S9, S_T_S91, S_T_S100, S_T_S200, S_T_S8;

    VersionCtrl();

    void OnStart(bool silent);
    // After an application update that was declined or not installed: the configuration check.
    void OnContinue();
    // Downloads the application package of the latest version (or its patch against the
    // installed one), checks it and hands it to the installer; once per process.
    void OnDownloadApp();
    // The package of the latest version lies downloaded, with the document's size and MD5.
    static bool IsReadyInstallApplication();
    // Compares installed files (names relative to the folder holding the application's data)
    // with their MD5 texts; preload when all present ones match, else the player is told and the
    // game exits. Runs on the next frame.
    void checkMd5(const OrderedMap<std::string, std::string>& dict);

    // The steps, in order; each runs at most once per run.
    void CheckClientVersion();
    void LoadTexts();
    void CheckAppInfo();
    void checkAppInfoVersion();
    void CheckConfResource();
    void OnEndCheckConfig();
    void CheckScriptVersion();
    void OnEndCheckScript();
    void CheckBundleRes();
    void OnEndCheckBundle();
    void StartPreload();

    // "{0}KB" below 1 MiB, "{0}MB" below 1 GiB, else "{0}GB", two decimals.
    static std::string GetFileSize(int64_t bytes);
    // The URLs of a pack named `name`: the mirrors of the V2 endpoint ("{0}" the address, "{1}"
    // the name), else the one template ("{0}" the name).
    static std::vector<std::string> PackUrls(const std::shared_ptr<com::tolvo::messages::QXURL>& v2,
                                             const std::optional<std::string>& templateUrl,
                                             const std::string& name);

    bool isSilent() const { return isSilent_; }
    bool IsRunning() const { return running_; }

    bool checkAppInfo = false, updateAppInfo = false, downloadApp = false, checkConfRes = false,
         checkEndConfig = false, checkScriptVer = false, startDownloadScript = false,
         checkEndScript = false, checkBundleRes = false, startDownloadBundle = false,
         checkEndBundle = false, startPreload = false;
    // A new script pack was unpacked: the application restarts to use it.
    bool rebootGame = false;
    // The bundle pack replaced the bundle manifest: the game reloads instead of preloading.
    bool reloadGame = false;
    // What this run was offered and could not keep ("configuration 1.0.2"): the held version is
    // used, and the client is not up to date. Each is told on the console once.
    std::vector<std::string> notKept;

    // The soft restart (QXMain::ReloadGame unless replaced).
    static std::function<void()>& ReloadGame();
    // Hands a checked package to the installer (the SDK plug-in's CallInstallApp unless replaced;
    // the game manager puts its installation question in front).
    static std::function<void(const std::string& apkPath)>& InstallNewVerApp();
    // Leaves the game (marks the exit and quits the engine unless replaced).
    static std::function<void()>& ExitGame();

    void OnSingletonReset() override {}

  private:
    struct Download;
    void Report(float progress, const std::string& message, int32_t step,
                const std::optional<std::string>& speed = std::nullopt);
    void SendClientLog(int32_t op, const std::optional<std::string>& extra = std::nullopt);
    // What a download tells the client log: nothing (the application package), its requests,
    // answers and failures (-63, -64, -61), or those and its progress by fifths (54 to 58).
    enum class DownloadLog { None, Requests, Progress };
    // The bytes of a downloaded file, when the download kept them.
    using KeptBytes = std::shared_ptr<const std::vector<uint8_t>>;
    // Fetches urls into path; keeps what an interrupted attempt left so the next one resumes.
    // onDone gets the address of the last attempt and, when ok, the file's MD5 (taken as it
    // arrived) and, for a file up to keepUpTo long that came whole in one attempt, its bytes.
    void DownloadFile(
        std::vector<std::string> urls, std::string path,
        std::function<void(bool ok, const std::string& uri, const std::string& md5,
                           const KeptBytes& bytes)>
            onDone,
        std::function<void(int64_t done, int64_t total, const std::string& speed)> onDownloading,
        DownloadLog log, size_t keepUpTo = 0);
    void DownloadConfig(const std::string& root, const std::string& current,
                        const std::string& confVer, bool patch);
    void tryDownloadSingleConfig();
    void downloadScriptImpl(const std::string& version);
    // Unpacks beside the live folder and moves in; answers whether the folder was replaced.
    bool InstallScripts(const std::string& pack, const std::string& folder);
    // The question before a large download on the carrier network: go, skip, or exit the game
    // when the document forces the update.
    void AskCarrier(const std::function<void()>& download, const std::function<void()>& skip);
    void downloadScript(const std::string& version);
    void downloadBundle(const std::string& current);
    void downloadBundleImpl(const std::string& current);
    void DownloadBundlePack(std::vector<std::string> urls, std::string target, std::string md5);
    // `bytes`: the pack's, when the download kept them (else it is read from `pack`).
    void InstallBundles(const std::string& pack, const KeptBytes& bytes);
    // The retry question of a failed bundle download: again, or reload the game.
    void AskAgain(const char* message, std::function<void()> again);
    // Checks, unpacks and loads a whole pack; answers whether the tables were replaced. `md5`
    // is the pack's when the download gave it, else empty (the pack is hashed here).
    // `superseded`: the pack this one replaces, removed with the install's journal.
    void NotKept(const std::string& what);
    bool InstallConfig(const std::string& pack, const std::string& md5 = "",
                       const std::string& superseded = "");
    void Confirm(const std::string& message, std::function<void(bool)> answer,
                 std::function<void()> withoutDialogs);
    std::shared_ptr<QXAPPInfo> Info() const;
    // Checks the downloaded or patched package and installs it, else tells the player.
    void InstallApp(const std::string& package);
    void AppFailed(const std::string& why);

    bool isSilent_ = false;
    bool running_ = false;
    int run_ = 0;  // answers that arrive for an earlier run are dropped
};

}  // namespace qx
