/*
 * Runs the start-up's update as a chain: the application document, then the configuration, script
 * and bundle packs, and last the preload. Steps hand on to the next one directly or from the
 * callback of a download or dialog, and a pack that cannot be fetched or installed usually leaves
 * the held version in use. Flags cleared in OnStart keep a step from running twice in one run,
 * while the run number lets late callbacks see that their run is over. The packs and the
 * application package share one download function, which reports progress and failures back to the
 * step that asked.
 */
#include "update/VersionCtrl.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "app/AppSeams.h"
#include "app/AppURLs.h"
#include "app/AppVersion.h"
#include "app/ClientLogHelper.h"
#include "app/OrvRuntimeUtils.h"
#include "app/PlaySetting.h"
#include "app/QXLConst.h"
#include "app/QXMain.h"
#include "app/QXUserInfo.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "app/sdk/SDKInfo.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "data/DownloadPaths.h"
#include "device/NativeStartup.h"
#include "device/ProcessControl.h"
#include "device/Reachability.h"
#include "engine/Application.h"
#include "framework/EngineConsole.h"
#include "framework/QXSingletonHelper.h"
#include "framework/QXTickHelper.h"
#include "framework/XLogger.h"
#include "network/NetMgr.h"
#include "update/AppInfoCtrl.h"
#include "update/Bootstrap.h"
#include "update/BundlePackInstaller.h"
#include "update/ConfigPackReader.h"
#include "update/InstallJournal.h"
#include "update/InstalledFiles.h"
#include "update/VersionManager.h"
#include "utility/QXBaseConfigure.h"
#include "utility/QXDigests.h"
#include "utility/QXHttpHelperV2.h"
#include "utility/QXPatcher.h"
#include "utility/QXPrefs.h"
#include "utility/QXSevenZipSimple.h"

namespace qx {

namespace fs = std::filesystem;

namespace {

// Digests may come in either letter case, so 0aFF equals 0Aff; different lengths never match. The
// casts matter because tolower is undefined for a negative char.
bool SameHex(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The error code is dropped on purpose of the call: a file that is already gone is no failure, and
// callers are not told when a removal did not work.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// A comparison whose malformed side is logged and treated as "nothing to do".
std::optional<int> CompareOrLog(const std::string& a, const std::string& b, const char* what) {
    // A negative result means that a is the older version. An empty optional is neither older nor
    // newer, so callers must test it before they read the number.
    try {
        return AppVersion::Compare(a, b);
    } catch (const std::exception& e) {
        XLogger::LogError(std::string(what) + ": " + e.what());
        return std::nullopt;
    }
}

// The file's MD5 in lower-case hex, or "" (logged) when it cannot be read.
std::string FileMD5(const std::string& path) {
    // The empty result differs from any real digest, so checkMd5 counts an unreadable file as a
    // failed one.
    try {
        return utility::Digests::Security::MD5::GetFileHash(path);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return "";
    }
}

// Whether a pack step must download: the held version is known and older than the newest. An
// unknown held version is logged under the step's name.
bool Behind(const std::string& current, const std::string& newest, const char* step,
            const char* what, const std::string& logTail = "") {
    XLogger::Log("CurrentVersion=[" + current + "] NewestVersion=[" + newest + "]" + logTail);
    if (current.empty()) {
        XLogger::LogError(std::string(step) + " error can't get current version");
        return false;
    }
    // Equal, newer and malformed versions all give false, and the calling step then ends without a
    // download.
    auto cmp = CompareOrLog(current, newest, what);
    return cmp && *cmp < 0;
}

// The configuration pack made from its base and a patch. It is made in memory and written through
// the install's file steps, beside its place first (the name the start-up's repair removes), so
// that a stop at any moment leaves either the pack whole or a leftover that goes at the next
// start.
void PatchPack(const std::string& base, const std::string& patch, const std::string& whole,
               const utility::Patcher::ProgressCallback& onProgress) {
    std::ifstream input(base, std::ios::binary);
    if (!input) throw IOException("Could not open file '" + base + "'.");
    std::ostringstream output(std::ios::binary);
    // The patch is passed as a function that opens a new stream from the first byte at each call,
    // so the patcher can read it more than once without sharing a position.
    utility::Patcher::Apply(
        input,
        [&patch]() -> std::unique_ptr<std::istream> {
            auto s = std::make_unique<std::ifstream>(patch, std::ios::binary);
            if (!*s) throw IOException("Could not open file '" + patch + "'.");
            return s;
        },
        output, onProgress);
    // Moved out of the stream, so the whole pack is not copied a second time in memory.
    const std::string bytes = std::move(output).str();
    const std::string aside = InstallJournal::AsidePath(whole);
    try {
        FileSteps::WriteFile(aside, bytes.data(), bytes.size());
        std::string why;
        if (!FileSteps::Rename(aside, whole, &why))
            throw IOException("Could not replace file '" + whole + "': " + why);
    } catch (...) {
        // Only the file beside the target is cleared; the caller gets the exception and decides
        // whether to fetch the whole pack instead.
        FileSteps::RemoveAll(aside, false);
        throw;
    }
    if (onProgress) onProgress(1.0f);
}

}  // namespace

// These texts stand until LoadTexts replaces them from the dictionary, and stay where it has no
// entry. In the download texts {0} is filled with the size done and {1} with the total, both as
// GetFileSize writes them.
VersionCtrl::VersionCtrl() {
    S_T_S1 = "正在检测程序更新...";
    S_T_S2 = "正在下载配置...{0}/{1}";
    S_T_S21 = "正在校验配置(不消耗流量)...";
    S_T_S22 = "正在解压配置(不消耗流量)...";
    S_T_S3 = "正在下载更新资源...{0}/{1}";
    S_T_S31 = "正在检测资源更新...";
    S_T_S32 = "正在解压资源(不消耗流量)...";
    S_T_S4 = "正在下载脚本...{0}/{1}";
    S_T_S41 = "正在检测脚本更新...";
    S_T_S42 = "正在解压资源(不消耗流量)...";
    S_T_S5 = "正在校验文件...";
    S_T_S6 = "应用文件校验失败,请联系客服";
    S_T_S9 = "正在下载安装包...{0}/{1}";
    S_T_S91 = "正在校验安装包(不消耗流量)...";
    S_T_S100 = "正在努力加载,请稍候...";
    S_T_S200 = "检测更新失败,请检查网络并继续";
    S_T_S8 = "游戏已更新到最新版本,是否现在重启游戏";
}

// The unit is chosen by the byte count before rounding: 1536 gives 1.50KB, 1048576 gives 1.00MB,
// and 1048575 still counts as kilobytes and reads 1024.00KB.
std::string VersionCtrl::GetFileSize(int64_t bytes) {
    char buffer[64];
    const double b = static_cast<double>(bytes);
    if (bytes < (1LL << 20))
        std::snprintf(buffer, sizeof buffer, "%.2fKB", b / 1024.0);
    else if (bytes < (1LL << 30))
        std::snprintf(buffer, sizeof buffer, "%.2fMB", b / 1024.0 / 1024.0);
    else
        std::snprintf(buffer, sizeof buffer, "%.2fGB", b / 1024.0 / 1024.0 / 1024.0);
    return buffer;
}

// Picks one source of addresses: the address list of v2, else the single address of v2, and the
// old template only when there is no v2 at all. With neither v2 nor a template the list is empty,
// which DownloadFile answers as a failure.
std::vector<std::string> VersionCtrl::PackUrls(
    const std::shared_ptr<com::tolvo::messages::QXURL>& v2,
    const std::optional<std::string>& templateUrl, const std::string& name) {
    std::vector<std::string> urls;
    if (v2 && v2->get_Address() && !v2->get_Address()->empty()) {
        for (auto url : app::ExpandURL(*v2)) {
            // In these addresses the pack's name stands at {1}, and each occurrence is replaced:
            // with the name conf7, a/{1}/{1}.zip becomes a/conf7/conf7.zip. The two single-address
            // forms below take the name at {0} instead.
            for (auto at = url.find("{1}"); at != std::string::npos; at = url.find("{1}", at))
                url.replace(at, 3, name);
            urls.push_back(std::move(url));
        }
    } else if (v2) {
        urls.push_back(Format(v2->get_Url().value_or(""), name));
    } else if (templateUrl && !templateUrl->empty()) {
        urls.push_back(Format(*templateUrl, name));
    }
    return urls;
}

std::shared_ptr<VersionCtrl::QXAPPInfo> VersionCtrl::Info() const { return QXGameInfo::AppInfo(); }

void VersionCtrl::Report(float progress, const std::string& message, int32_t step,
                         const std::optional<std::string>& speed) {
    if (onProgress) onProgress(progress, message, step, speed);
}

// The server and user are read at the moment of sending, so entries of one run can carry different
// values if these change in between.
void VersionCtrl::SendClientLog(int32_t op, const std::optional<std::string>& extra) {
    ClientLogHelper::SendLog(op, SDKInfo::Instance().Publisher(), QXUserInfo::GameServerId(),
                             SDKInfo::Instance().OpenUserId(), extra);
}

// Exactly one of the two functions is handed on. Without a dialog host withoutDialogs runs before
// Confirm returns, so a caller must have its own state in order before it asks.
void VersionCtrl::Confirm(const std::string& message, std::function<void(bool)> answer,
                          std::function<void()> withoutDialogs) {
    if (auto dialogs = app::Seam<IUpdateDialogs>("The update's dialog")) {
        dialogs->Confirm(message, std::move(answer));
        return;
    }
    withoutDialogs();
}

void VersionCtrl::OnStart(bool silent) {
    // Callbacks compare the number they captured with this one. Raising it first makes those of an
    // earlier run return early instead of moving the new run's steps on.
    ++run_;
    running_ = true;
    isSilent_ = silent;
    // These flags guard the steps against a second entry. One left set from the last run would
    // make its step return at once, and the chain would stop there without reaching the preload.
    checkAppInfo = updateAppInfo = checkConfRes = checkEndConfig = false;
    checkScriptVer = startDownloadScript = checkEndScript = false;
    checkBundleRes = startDownloadBundle = checkEndBundle = startPreload = false;
    rebootGame = reloadGame = false;
    notKept.clear();
    FlushDownloadNotes();
    // Comes ahead of the update steps because it may delete downloaded bundles, and a later step
    // compares the bundle version held.
    CheckClientVersion();
    LoadTexts();
    // A run that is neither silent nor in runtime mode skips every update check and goes straight
    // to the preload.
    if (isSilent_ || PlaySetting::IsRuntimeMode())
        CheckAppInfo();
    else
        StartPreload();
}

// Compares the build code remembered from an earlier start with the one of this build. When the
// build is newer, the downloaded bundles belong to an older one and are deleted. On a first start
// the remembered code counts as 0.
void VersionCtrl::CheckClientVersion() {
    const std::string stored = utility::Prefs::GetString(PP_AssetSVNVersion, "0");
    const std::string code = utility::BaseConfigure::SvnVersionCode().value_or("");
    XLogger::Log("VersinCtrl::CheckClientVersion [" + stored + "][" + (code.empty() ? "0" : code) +
                 "]");
    auto cmp = CompareOrLog(stored, code, "CheckClientVersion");
    // Malformed codes and an equal or older build leave the downloads and the remembered code as
    // they are.
    if (!cmp || *cmp >= 0) return;
    try {
        OrvRuntimeUtils::ClearDirectory(QXLConst::GetABSDownloadFolder());
        // The install record goes with the folder it describes, or it would list files that have
        // just been deleted.
        FileSteps::RemoveAll(InstalledFiles::PathOf(QXLConst::DownloadRootPath(), "abs"));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // Written after the clearing, so a stop in the middle of it makes the next start clear again.
    // Once stored, the same code compares as equal and the clearing is not repeated.
    utility::Prefs::SetString(PP_AssetSVNVersion, code);
}

void VersionCtrl::LoadTexts() {
    auto constData = QXServices::Instance().GetService<IConstData>();
    std::shared_ptr<IConstData::StringDict> map;
    try {
        if (constData) map = constData->GetStringDict(TextDictId);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // No service, no dictionary and a throwing lookup all end here, with the built-in texts in
    // use.
    if (!map) return;
    // The flag required decides only whether a missing key is logged; the built-in text stays in
    // either case.
    struct Field {
        int32_t key;
        std::string* text;
        bool required;
    };
    // Most keys equal the step number passed to Report along with the text, such as 21 for
    // S_T_S21. The keys 5, 6, 8 and 200 belong to texts that Report is not given.
    const Field fields[] = {
        {1, &S_T_S1, true},      {2, &S_T_S2, true},   {21, &S_T_S21, true},
        {22, &S_T_S22, true},    {3, &S_T_S3, true},   {31, &S_T_S31, true},
        {32, &S_T_S32, true},    {4, &S_T_S4, false},  {41, &S_T_S41, false},
        {42, &S_T_S42, false},   {5, &S_T_S5, false},  {6, &S_T_S6, false},
        {9, &S_T_S9, true},      {91, &S_T_S91, true}, {100, &S_T_S100, true},
        {200, &S_T_S200, false}, {8, &S_T_S8, false},
    };
    for (const auto& f : fields) {
        auto it = map->find(f.key);
        if (it != map->end())
            *f.text = it->second;
        else if (f.required)
            XLogger::LogError(
                Format("The update texts lack key {0}; the built-in text is used.", f.key));
    }
}

void VersionCtrl::CheckAppInfo() {
    if (checkAppInfo) return;
    checkAppInfo = true;
    Report(F_ProgressStart, S_T_S1, 1);
    // Captured by value, since the answer may arrive after OnStart has begun another run.
    const int run = run_;
    AppInfoCtrl::Instance().OnGetAppInfo([this, run](bool success, std::shared_ptr<QXAPPInfo>) {
        if (run != run_) return;
        if (success) {
            if (!isSilent_) {
                SendClientLog(51);
                QXGameSdkMonitor::Instance().OnUpdateAppInfo();
                Report(F_ProgressEnd, S_T_S1, 1);
            }
            checkAppInfoVersion();
            return;
        }
        // A silent run asks nothing and does not preload: it just ends, and whatever is running
        // stays as it is.
        if (isSilent_) {
            running_ = false;
            return;
        }
        Confirm(
            S_T_S200,
            [this, run](bool confirmed) {
                if (run != run_) return;
                if (confirmed) {
                    // The guard must fall before the call, or CheckAppInfo would return at once
                    // and the chain would stop at this dialog.
                    checkAppInfo = false;
                    CheckAppInfo();
                } else {
                    StartPreload();
                }
            },
            [this] { StartPreload(); });
    });
}

// Decides between an application update and the resource steps, from the client's version and the
// two versions in the document.
void VersionCtrl::checkAppInfoVersion() {
    if (updateAppInfo) return;
    updateAppInfo = true;
    auto info = Info();
    const std::string client = SDKInfo::Instance().ClientVersion();
    int32_t state = 0;
    // The minimum is tested first because a client below it is usually below the latest version
    // too, and Must has to win. With minimum 1.1 and latest 1.3, client 1.0 gives Must, 1.2 gives
    // Need and 1.3 leaves 0. A malformed minimum falls through to the test against the latest.
    if (auto c = CompareOrLog(client, info->get_Min().value_or(""), "The minimum version");
        c && *c < 0)
        state = static_cast<int32_t>(AppUpdateType::Must);
    else if (auto l = CompareOrLog(client, info->get_Lastest().value_or(""), "The latest version");
             l && *l < 0)
        state = static_cast<int32_t>(AppUpdateType::Need);
    if (state == 0) {
        // The client is not behind, so packages fetched for an earlier update serve no more. A
        // failure to remove them does not hold up the chain.
        try {
            std::error_code ec;
            fs::remove_all(QXLConst::GetApplicationDownloadFolder(), ec);
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
        CheckConfResource();
        return;
    }
    // With a listener the chain pauses here, still marked as running, until OnContinue or
    // OnDownloadApp is called. Without one nobody could resume it, so the run is marked as ended.
    if (onAppUpdate)
        onAppUpdate(state, info);
    else
        running_ = false;
}

// Resumes the chain after an application update was offered. Repeated calls do no harm, since
// CheckConfResource lets only the first one of a run through.
void VersionCtrl::OnContinue() { CheckConfResource(); }

// True when the package of the latest version is on disk and agrees with what the document gives.
// Size and MD5 may each be missing, but not both, and the one that is given must match. The size
// comes first because it costs no read of the file.
bool VersionCtrl::IsReadyInstallApplication() {
    auto info = QXGameInfo::AppInfo();
    if (!info) return false;
    std::string path;
    try {
        path = QXLConst::GetApplicationDownloadFilePath(info->get_Lastest().value_or(""));
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return false;
    }
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return false;
    const std::string size = info->get_AppFileSize().value_or("");
    const std::string hash = info->get_AppHash().value_or("");
    // A package the document neither sizes nor hashes could be anything.
    if (size.empty() && hash.empty()) {
        XLogger::LogError("The application package has neither a size nor an MD5 to check.");
        return false;
    }
    if (!size.empty()) {
        int64_t expected = -1;
        // The whole text must be a number that is not negative: 1024 is accepted, while 1024B, an
        // overflowing number and -1 count as not ready.
        const auto [end, err] = std::from_chars(size.data(), size.data() + size.size(), expected);
        if (err != std::errc() || end != size.data() + size.size() || expected < 0) {
            XLogger::LogError("The application package size does not read: " + size);
            return false;
        }
        if (static_cast<int64_t>(fs::file_size(path, ec)) != expected || ec) return false;
    }
    // Reached without a digest only when a size was given and matched.
    if (hash.empty()) return true;
    try {
        return SameHex(utility::Digests::Security::MD5::GetFileHash(path), hash);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        return false;
    }
}

// Fetches either the whole package or a patch against the installed one, and both ways end in
// InstallApp. target names the file that is downloaded and package the file that is installed;
// they are the same file unless a patch is used.
void VersionCtrl::OnDownloadApp() {
    if (downloadApp) return;
    downloadApp = true;
    auto info = Info();
    if (!info) {
        AppFailed("no application information is held");
        return;
    }
    Report(F_ProgressStart, Format(S_T_S9, 0, GetFileSize(QXGameInfo::DownloadFileSize())), 9);
    const std::string latest = info->get_Lastest().value_or("");
    const bool patch = QXGameInfo::IsPatchApp();
    std::string target, package;
    try {
        package = QXLConst::GetApplicationDownloadFilePath(latest);
        if (patch) {
            target = QXLConst::GetApplicationDownloadPatchFilePath(
                SDKInfo::Instance().ClientVersion(), latest);
        } else {
            target = package;
        }
    } catch (const std::exception& e) {
        AppFailed(e.what());
        return;
    }
    // A package completed by an earlier start is installed without a new download. A patch run
    // does not take this way.
    if (!patch && IsReadyInstallApplication()) {
        InstallApp(package);
        return;
    }
    // Only a shorter leftover is a resumable start; anything else is begun again.
    std::error_code ec;
    if (fs::is_regular_file(target, ec)) {
        int64_t expected = -1;
        const std::string size = info->get_AppFileSize().value_or("");
        // A missing or unreadable size leaves expected at -1, which any length reaches, so the
        // leftover is deleted. With 100 expected, a leftover of 40 bytes stays to be resumed and
        // one of 100 goes.
        std::from_chars(size.data(), size.data() + size.size(), expected);
        if (patch || static_cast<int64_t>(fs::file_size(target, ec)) >= expected)
            RemoveFile(target);
    }
    const std::string url = QXGameInfo::DownloadAppUrl();
    const int run = run_;
    // An empty address becomes an empty list, which DownloadFile answers with a failure, so that
    // case ends in AppFailed like any failed download.
    DownloadFile(
        url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url}, target,
        [this, run, patch, target, package](bool ok, const std::string&, const std::string&,
                                            const KeptBytes&) {
            if (run != run_) return;
            if (!ok) {
                AppFailed("the download failed");
                return;
            }
            if (!patch) {
                InstallApp(package);
                return;
            }
            // The patch applies to the installed package file, so without its path the download is
            // useless and is deleted.
            const auto installed = QXLConst::GetApplicationInstallPath();
            if (!installed || installed->empty()) {
                RemoveFile(target);
                AppFailed("no installed package to patch");
                return;
            }
            Report(F_ProgressStart, S_T_S91, 91);
            try {
                utility::Patcher::Patch(*installed, target, package, [this](float f) {
                    // Maps 0 to 1 onto the range from F_ProgressStart to 1, so the bar never falls
                    // below the value just reported; at f = 0.5 it stands in the middle of that
                    // range.
                    Report(F_ProgressStart + (1 - F_ProgressStart) * f, S_T_S91, 91);
                });
            } catch (const std::exception& e) {
                RemoveFile(target);
                AppFailed(e.what());
                return;
            }
            // The patch has done its work and goes before the install; what InstallApp checks is
            // the package made from it.
            RemoveFile(target);
            InstallApp(package);
        },
        [this](int64_t done, int64_t total, const std::string&) {
            // A total of 0 means that the size is not known yet; the bar then stays at its start
            // instead of dividing by zero.
            const float f = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f;
            Report(F_ProgressStart + (1 - F_ProgressStart) * f,
                   Format(S_T_S9, GetFileSize(done), GetFileSize(total)), 9);
        },
        DownloadLog::None);
}

// The common last step for a downloaded, a patched and an already present package. The check is
// repeated here so that a file just written is held to the same size and MD5 as one found on disk.
void VersionCtrl::InstallApp(const std::string& package) {
    if (!IsReadyInstallApplication()) {
        // A package that fails its check is never offered again.
        RemoveFile(package);
        AppFailed("the package does not match the document's size and MD5");
        return;
    }
    InstallNewVerApp()(package);
}

// Logs the reason and shows the user a text from the constant table, empty without that service.
// Either answer does nothing, so the chain does not move on from here by itself.
void VersionCtrl::AppFailed(const std::string& why) {
    XLogger::LogError("The application package: " + why);
    auto constData = QXServices::Instance().GetService<IConstData>();
    const std::string message = constData ? constData->Get(50043) : std::string();
    Confirm(
        message, [](bool) {}, [] {});
}

// Compares installed files with a list of names and digests, then either goes on to the preload or
// leaves the game.
void VersionCtrl::checkMd5(const OrderedMap<std::string, std::string>& dict) {
    const int run = run_;
    // Runs from the tick helper rather than inside the call, so the list is copied into the
    // function: the caller's reference may be gone by then.
    QXTickHelper::Shot([this, run, dict] {
        if (run != run_) return;
        // The names in the list are relative to the folder that holds the assets folder.
        const auto base = fs::absolute(engine::Application::assetsPath()).parent_path().string();
        bool passed = true;
        for (const auto& [name, digest] : dict) {
            const auto path = data::JoinInsideRoot(base, name);
            if (!path) {
                XLogger::LogError("The MD5 list names a file outside the application: " + name);
                passed = false;
                break;
            }
            std::error_code ec;
            // A listed file that is not there is passed over; only a file that is present with
            // another digest fails the check.
            if (!fs::is_regular_file(*path, ec)) continue;
            const std::string actual = FileMD5(*path);
            // Compared as written, unlike SameHex: FileMD5 gives lower case, so the list must be
            // in lower case as well.
            if (actual != digest) {
                XLogger::LogError("The installed file " + name + " fails its MD5 check.");
                passed = false;
                break;
            }
        }
        if (passed) {
            StartPreload();
            return;
        }
        // Both answers, and the lack of a dialog host, lead to leaving the game.
        Confirm(
            S_T_S6, [](bool) { ExitGame()(); }, [] { ExitGame()(); });
    });
}

void VersionCtrl::CheckConfResource() {
    if (checkConfRes) return;
    checkConfRes = true;
    Report(F_ProgressEnd, S_T_S1, 1);
    auto info = Info();
    const std::string current = VersionManager::Instance().Version().value_or("");
    const std::string confVer = info ? info->get_ConfVer().value_or("") : "";
    auto cmp = CompareOrLog(current, confVer, "The configuration version");
    // An equal or newer configuration and a malformed version end the step without a download.
    if (!cmp || *cmp >= 0) {
        OnEndCheckConfig();
        return;
    }
    std::string root;
    try {
        root = QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    // Pack paths are built from the root, so an empty root or the file system's own root would put
    // them outside the application's folder.
    if (root.empty() || fs::path(root) == fs::path("/")) {
        XLogger::LogError("The configuration update needs a download root.");
        OnEndCheckConfig();
        return;
    }
    // A patch is possible only while the pack of the held version is still on disk to serve as its
    // base. Holding 3 with its pack present and offered 5, the patch from 3 to 5 is fetched;
    // without that pack, the whole pack 5.
    const bool patch =
        !current.empty() && fs::is_regular_file(Format(Path_ConfZipFile, root, current));
    DownloadConfig(root, current, confVer, patch);
}

// Fetches the patch or the whole pack and installs it. target is the file downloaded, whole the
// pack that ends up installed and old the base of a patch; without a patch target and whole are
// the same path. Whatever goes wrong with a patch falls back to one download of the whole pack.
void VersionCtrl::DownloadConfig(const std::string& root, const std::string& current,
                                 const std::string& confVer, bool patch) {
    auto info = Info();
    const std::string name = patch ? Format(PatchNameTemplete, current, confVer) : confVer;
    const std::string target = Format(Path_ConfZipFile, root, name);
    const std::string whole = Format(Path_ConfZipFile, root, confVer);
    const std::string old = Format(Path_ConfZipFile, root, current);
    auto urls = PackUrls(info->get_ConfigUrlV2(), info->get_ConfUrl(), name);
    std::error_code ec;
    // Asked before the download starts, because afterwards the file exists in either case and no
    // longer tells whether old bytes were resumed.
    const bool leftover = fs::exists(target, ec);
    const int run = run_;
    DownloadFile(
        urls, target,
        [this, run, patch, target, whole, old, leftover](bool ok, const std::string&,
                                                         const std::string& md5, const KeptBytes&) {
            if (run != run_) return;
            if (!ok) {
                // A failed patch still has the whole pack to turn to; a failed whole pack ends the
                // step with the configuration held.
                if (patch)
                    tryDownloadSingleConfig();
                else
                    OnEndCheckConfig();
                return;
            }
            if (patch) {
                Report(F_ProgressStart, S_T_S21, 21);
                try {
                    PatchPack(old, target, whole, [this](float f) {
                        Report(F_ProgressStart + (1 - F_ProgressStart) * f, S_T_S21, 21);
                    });
                } catch (const std::exception& e) {
                    XLogger::LogException(e);
                    RemoveFile(target);
                    tryDownloadSingleConfig();
                    return;
                }
                RemoveFile(target);
                // The base goes with the install's journal: a stop after the first move must not
                // leave it behind.
                if (!InstallConfig(whole, "", old)) {
                    tryDownloadSingleConfig();
                    return;
                }
            } else if (!InstallConfig(target, md5) && leftover) {
                // A leftover of an earlier start that is not the pack: fetched once afresh.
                tryDownloadSingleConfig();
                return;
            }
            // Also reached when a pack fetched from its first byte did not install: it is not
            // fetched again in this run.
            OnEndCheckConfig();
        },
        [this](int64_t done, int64_t total, const std::string& speed) {
            const float f = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f;
            Report(F_ProgressStart + (1 - F_ProgressStart) * f,
                   Format(S_T_S2, GetFileSize(done), GetFileSize(total)), 2, speed);
        },
        DownloadLog::Requests);
}

// The fallback of DownloadConfig. It deletes what lies at the target first, so nothing is resumed,
// and it ends the step whatever the result, so there is at most one such retry per run.
void VersionCtrl::tryDownloadSingleConfig() {
    auto info = Info();
    const std::string confVer = info->get_ConfVer().value_or("");
    std::string root = QXLConst::DownloadRootPath();
    const std::string target = Format(Path_ConfZipFile, root, confVer);
    RemoveFile(target);
    const int run = run_;
    DownloadFile(
        PackUrls(info->get_ConfigUrlV2(), info->get_ConfUrl(), confVer), target,
        [this, run, target](bool ok, const std::string&, const std::string& md5, const KeptBytes&) {
            if (run != run_) return;
            if (ok) InstallConfig(target, md5);
            OnEndCheckConfig();
        },
        [this](int64_t done, int64_t total, const std::string& speed) {
            const float f = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f;
            Report(F_ProgressStart + (1 - F_ProgressStart) * f,
                   Format(S_T_S2, GetFileSize(done), GetFileSize(total)), 2, speed);
        },
        DownloadLog::Requests);
}

// Checks a whole pack against the document's MD5 and unpacks it under the download root. md5 is
// the digest the download worked out, or empty to have the file read and hashed here. superseded
// is an older pack to be dropped with this install. On failure the pack is deleted and false
// returned, so the caller can choose to fetch again.
bool VersionCtrl::InstallConfig(const std::string& pack, const std::string& md5,
                                const std::string& superseded) {
    auto info = Info();
    const std::string hash = info->get_ConfHash().value_or("");
    try {
        // When the document gives no digest, the comparison is left out and the unpacking decides
        // alone.
        if (!hash.empty()) {
            const auto actual =
                md5.empty() ? utility::Digests::Security::MD5::GetFileHash(pack) : md5;
            if (!SameHex(actual, hash))
                throw FormatException("The configuration pack's MD5 " + actual +
                                      " differs from the document's " + hash + ".");
        }
        Report(F_ProgressStart, S_T_S22, 22);
        ConfigPackReader::Unpack(
            pack, QXLConst::DownloadRootPath(),
            [this](float f) { Report(F_ProgressStart + (1 - F_ProgressStart) * f, S_T_S22, 22); },
            info->get_ConfVer().value_or(""), md5, superseded);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        // A pack that does not install must not become the base of the next patch.
        RemoveFile(pack);
        return false;
    }
    // Reads the version again after the unpack. OnEndCheckConfig compares it with the offered one
    // and would otherwise report the new configuration as not kept.
    VersionManager::Instance().Load();
    return true;
}

// Shared by the callbacks of one download: the start of the current speed interval with the bytes
// present then, the last speed text, and the last progress code sent.
struct VersionCtrl::Download {
    std::chrono::steady_clock::time_point frameTime;
    int64_t downloaded = 0;
    std::string strSpeed;
    int32_t lastLogOpType = 53;
};

// Fetches one file from a list of addresses for all the steps above. onDone gets the result, the
// address used, the MD5 and any bytes kept in memory. log chooses what is sent to the client log:
// nothing, the requests, or the requests and the progress in fifths. keepUpTo bounds the bytes
// kept in memory.
void VersionCtrl::DownloadFile(
    std::vector<std::string> urls, std::string path,
    std::function<void(bool ok, const std::string& uri, const std::string& md5,
                       const KeptBytes& bytes)>
        onDone,
    std::function<void(int64_t, int64_t, const std::string&)> onDownloading, DownloadLog log,
    size_t keepUpTo) {
    XLogger::LogError("downloadFilePath=" + path);
    const bool requests = log != DownloadLog::None;
    if (urls.empty()) {
        XLogger::LogError("No URL for " + path);
        if (requests) SendClientLog(-61, Format(S_HttpError, ""));
        // This answer comes before DownloadFile returns, so callers cannot count on onDone running
        // later.
        onDone(false, "", "", nullptr);
        return;
    }
    std::error_code ec;
    path = fs::path(path).lexically_normal().string();
    fs::create_directories(fs::path(path).parent_path(), ec);
    XLogger::LogError("2 downloadFilePath=" + path);
    auto state = std::make_shared<Download>();
    const auto uriOf = [](const utility::HttpRequestPtr& req) {
        return req ? req->CurrentUri : std::string();
    };
    utility::QXHttpHelperV2::DoKeptDownload(
        urls, path,
        [this, onDone, path, requests, uriOf](
            bool ok, const std::string&, const std::string& md5, const KeptBytes& bytes,
            const utility::HttpRequestPtr& req, const utility::HttpResponsePtr& resp) {
            const std::string uri = uriOf(req);
            if (ok) {
                XLogger::LogWarning("download finished [" + uri + "]");
            } else {
                XLogger::LogError(Format(S_HttpError, uri));
                if (requests) SendClientLog(-61, Format(S_HttpError, uri));
                // What an interrupted attempt wrote stays for the next one to resume, unless
                // the server says it cannot be resumed (longer than the file it serves).
                std::error_code e;
                // An empty file gives nothing to resume from, and status 416 is the server
                // refusing the requested range. Keeping either would only bring the next attempt
                // back to the same place.
                if (fs::is_regular_file(path, e) &&
                    (fs::file_size(path, e) == 0 || (resp && resp->StatusCode == 416)))
                    fs::remove(path, e);
            }
            onDone(ok, uri, md5, bytes);
        },
        [this, state, onDownloading, log](int64_t done, int64_t total) {
            const auto now = std::chrono::steady_clock::now();
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - state->frameTime)
                    .count();
            // The speed is renewed after more than a second and the old text repeated in between,
            // so the display does not flicker. 3145728 bytes in 1500 ms are 3 MB in 1.5 s, which
            // reads 2.00.
            if (ms > 1000) {
                const double mb = static_cast<double>(done - state->downloaded) * 1000.0 /
                                  static_cast<double>(ms) / 1024.0 / 1024.0;
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.2f", mb);
                state->strSpeed = Format(S_T_P_MB, std::string(buffer));
                state->frameTime = now;
                state->downloaded = done;
            }
            if (onDownloading) onDownloading(done, total, state->strSpeed);
            if (log != DownloadLog::Progress) return;
            // Fifths of the size: 54 at the first report, up to 58; the whole file sends none.
            const int64_t fifth = total > 0 ? (5 * done) / total : 0;
            // At 50 of 100 bytes the fifth is 2 and the code 56; at 99 it is 4 and the code 58; at
            // 100 it is 5, and 59 is not sent from here. An unknown total counts as the first
            // fifth.
            const auto op = static_cast<int32_t>(54 + std::min<int64_t>(fifth, 5));
            // Progress is reported far more often than the fifth changes, so a code equal to the
            // last one is not sent again.
            if (op != state->lastLogOpType && op <= 58) {
                state->lastLogOpType = op;
                SendClientLog(op);
            }
        },
        5, true, true, true,
        [this, state, path, requests, uriOf](const utility::HttpRequestPtr& req) {
            // Runs for a request before it is sent and starts the speed interval anew. Counting
            // from the file's present length keeps bytes of an earlier attempt out of the speed:
            // with 40 MB on disk, the first interval counts only what comes after them.
            state->frameTime = std::chrono::steady_clock::now();
            std::error_code e;
            state->downloaded =
                fs::is_regular_file(path, e) ? static_cast<int64_t>(fs::file_size(path, e)) : 0;
            req->Timeout = std::chrono::milliseconds(3000);
            // 53 lies below every progress code, so the first progress report of this request is
            // always sent.
            state->lastLogOpType = 53;
            if (requests) SendClientLog(-63, Format(S_HttpRequest, uriOf(req)));
        },
        [this, requests, uriOf](int64_t length, const utility::HttpRequestPtr& req,
                                const utility::HttpResponsePtr&) {
            if (requests) SendClientLog(-64, Format(S_HttpReceive, uriOf(req), length));
        },
        keepUpTo);
}

namespace {

// What was told as not kept in this process: a run the sequence starts again (a reload) does not
// tell it a second time.
std::vector<std::string>& ToldNotKept() {
    static std::vector<std::string> told;
    static StaticResetRegistration reset([] { told.clear(); });
    return told;
}

}  // namespace

// Keeps two lists: notKept holds what this run could not keep, and the process-wide one what the
// console was already told. A second run therefore still fills its own list but stays silent on
// the console.
void VersionCtrl::NotKept(const std::string& what) {
    if (std::find(notKept.begin(), notKept.end(), what) != notKept.end()) return;
    notKept.push_back(what);
    auto& told = ToldNotKept();
    if (std::find(told.begin(), told.end(), what) != told.end()) return;
    told.push_back(what);
    std::string why;
    try {
        // A folder that refuses writes says so even to root (a read-only file system).
        const std::string root = QXLConst::DownloadRootPath();
        // Looks at the first of the two folders that exists, Bak before the root, and stops there.
        // If that one can be written, the message gives no reason.
        for (const std::string& folder : {root + "/Bak", root}) {
            std::error_code ec;
            if (!fs::is_directory(folder, ec)) continue;
            if (::access(folder.c_str(), W_OK) != 0)
                why = ": " + folder + " cannot be written (" + std::strerror(errno) + ")";
            break;
        }
    } catch (const std::exception& e) {
        why = std::string(": ") + e.what();
    }
    console::Tell(LogLevel::Error, "update: " + what + " was offered but could not be kept" + why +
                                       "; the version held is used");
}

// Every way through the configuration step ends here, and the guard lets the script step start
// only once. An offered version still newer than the held one is noted as not kept, whichever of
// the earlier failures caused it.
void VersionCtrl::OnEndCheckConfig() {
    if (checkEndConfig) return;
    checkEndConfig = true;
    if (auto info = Info(); info && checkConfRes) {
        const std::string confVer = info->get_ConfVer().value_or("");
        const std::string held = VersionManager::Instance().Version().value_or("");
        // An empty version on either side says nothing about a failed update, so no comparison is
        // made.
        if (!held.empty() && !confVer.empty()) {
            try {
                if (AppVersion::Compare(held, confVer) < 0) NotKept("configuration " + confVer);
            } catch (const std::exception&) {
                // Malformed: logged where it was compared.
            }
        }
    }
    QXGameInfo::AnnouncementState();
    SendClientLog(52);
    CheckScriptVersion();
}

// Compares the build code of the running scripts with the offered script version; only an older
// one goes on to the download.
void VersionCtrl::CheckScriptVersion() {
    if (checkScriptVer) return;
    checkScriptVer = true;
    Report(F_ProgressStart, S_T_S41, 41);
    auto info = Info();
    const std::string current = utility::BaseConfigure::SvnVersionCode().value_or("");
    const std::string scriptVer = info ? info->get_ScriptVer().value_or("") : "";
    if (!Behind(current, scriptVer, "CheckScriptVersion", "The script version")) {
        OnEndCheckScript();
        return;
    }
    downloadScript(scriptVer);
}

void VersionCtrl::downloadScript(const std::string& version) {
    AskCarrier([this, version] { downloadScriptImpl(version); }, [this] { OnEndCheckScript(); });
}

// Asks before a download that would use the carrier network, and then calls either download or
// skip. Where the document forces the update, a refusal leaves the game instead of skipping.
void VersionCtrl::AskCarrier(const std::function<void()>& download,
                             const std::function<void()>& skip) {
    auto info = Info();
    const std::string message = info ? info->get_UpdateResMsg().value_or("") : "";
    // On another network, or without a text to show, the download starts unasked.
    if (!device::Reachability::IsCarrier() || message.empty()) {
        download();
        return;
    }
    const bool force = info->get_ForceUpdateRes();
    const int run = run_;
    Confirm(
        message,
        [this, run, download, skip, force](bool confirmed) {
            if (run != run_) return;
            if (confirmed) {
                download();
            } else if (force) {
                running_ = false;
                ExitGame()();
            } else {
                skip();
            }
        },
        // Nobody can agree to the cost: the download waits for a start that can ask.
        [skip] {
            XLogger::LogWarning("No dialog host to ask about the carrier network; skipped.");
            skip();
        });
}

// Fetches the script pack, checks it and has it unpacked. Every outcome reaches OnEndCheckScript,
// which reads rebootGame to see whether new scripts are in place.
void VersionCtrl::downloadScriptImpl(const std::string& version) {
    if (startDownloadScript) return;
    // More than a guard: OnEndCheckScript reads it to tell a pack that was to be fetched from one
    // that was skipped.
    startDownloadScript = true;
    auto info = Info();
    const std::string md5 = info->get_ScriptHash().value_or("");
    // A script pack is used only when the document gives its digest.
    if (md5.empty()) {
        OnEndCheckScript();
        return;
    }
    std::string root;
    try {
        root = QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        OnEndCheckScript();
        return;
    }
    auto urls = PackUrls(info->get_ScriptUrlV2(), info->get_ScriptUrl(), version);
    for (const auto& url : urls) XLogger::Log("download script url=[" + url + "]");
    rebootGame = false;
    Report(F_ProgressEnd, S_T_S41, 41);
    const std::string target = Format(Path_ScriptZipFile, root, version);
    const std::string folder = Format(Path_ScriptUnzipFolder, root, version);
    std::error_code ec;
    // Taken before the download creates the file; it decides whether a wrong digest earns a second
    // attempt.
    const bool leftover = fs::exists(target, ec);
    const int run = run_;
    DownloadFile(
        urls, target,
        [this, run, target, folder, md5, leftover, version](
            bool ok, const std::string& uri, const std::string& actual, const KeptBytes&) {
            if (run != run_) return;
            if (ok) {
                // Compared letter for letter, so the document's digest must be written as the
                // download gives it.
                if (actual != md5) {
                    XLogger::LogError("The script pack's MD5 " + actual + " differs from " + md5);
                    SendClientLog(-62, Format(S_HttpError, uri));
                    RemoveFile(target);
                    if (leftover) {
                        // A leftover of an earlier start that is not the pack: fetched once
                        // afresh.
                        startDownloadScript = false;
                        // The guard was lowered above so that this call gets through. The file has
                        // been removed, so leftover is false the second time and a further
                        // mismatch ends the step instead of looping.
                        downloadScriptImpl(version);
                        return;
                    }
                } else {
                    Report(F_ProgressStart, S_T_S42, 42);
                    rebootGame = InstallScripts(target, folder);
                }
            }
            OnEndCheckScript();
        },
        [this](int64_t done, int64_t total, const std::string& speed) {
            const float f = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f;
            Report(F_ProgressStart + (1 - F_ProgressStart) * f,
                   Format(S_T_S4, GetFileSize(done), GetFileSize(total)), 4, speed);
        },
        DownloadLog::Requests);
}

// Unpacks into a staging folder, describes the files in a record and hands both moves to the
// install journal. The folder in use is not touched before the commit, so a pack that does not
// unpack leaves the old scripts as they were.
bool VersionCtrl::InstallScripts(const std::string& pack, const std::string& folder) {
    const std::string staging = folder + ".unpack";
    // Files of an attempt that was stopped would otherwise mix with the new ones and end up in the
    // record.
    FileSteps::RemoveAll(staging);
    std::error_code ec;
    fs::create_directories(staging, ec);
    // A half-unpacked folder is never used: the old one stays.
    if (!utility::SevenZipSimple::SimpleUnzip(pack, staging, "", true)) {
        XLogger::LogError("The script pack does not unpack: " + pack);
        FileSteps::RemoveAll(staging);
        return false;
    }
    std::string root;
    try {
        root = QXLConst::DownloadRootPath();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        FileSteps::RemoveAll(staging);
        return false;
    }
    // The record and the journal hold paths relative to the download root with forward slashes:
    // under /d, the folder /d/src/7 is written as src/7.
    const auto relative = [&root](const fs::path& p) {
        return p.lexically_relative(root).generic_string();
    };
    InstalledFiles::Record record;
    record.folder = relative(folder);
    record.version = fs::path(folder).filename().string();
    const std::string recordName = ".installed_src.json";
    const std::string recordStaged = recordName + ".staged";
    try {
        // These files have not been synced one by one; the list goes to Commit together with the
        // journal.
        std::vector<std::string> unflushed;  // the unpacked files and the record
        for (auto it = fs::recursive_directory_iterator(staging);
             it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            const auto inside = it->path().lexically_relative(staging).generic_string();
            // The file is read where it lies now but recorded under its final folder:
            // staging/a/b.lua is written down as folder/a/b.lua.
            record.files.push_back(
                InstalledFiles::Describe(it->path().string(), record.folder + "/" + inside));
            unflushed.push_back(it->path().string());
        }
        // The pack itself is listed as well, though it is not moved: it already lies at its place
        // under the root.
        record.files.push_back(InstalledFiles::Describe(pack, relative(pack)));
        const std::string text = InstalledFiles::Encode(record);
        unflushed.push_back((fs::path(root) / recordStaged).string());
        FileSteps::WriteFileUnsynced(unflushed.back(), text.data(), text.size());
        InstallJournal journal;
        journal.kind = "src";
        journal.version = record.version;
        journal.staging = relative(staging);
        journal.moves = {{relative(staging), record.folder, false},
                         {recordStaged, recordName, false}};
        // The start-up library's record is the marker: it names the folder only once it is whole.
        journal.dataDir = record.folder;
        return journal.Commit(root, unflushed);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        // Nothing has been returned as installed, so the staged folder and the staged record both
        // go.
        FileSteps::RemoveAll(staging);
        FileSteps::RemoveAll((fs::path(root) / recordStaged).string());
        return false;
    }
}

// The single end of the script step. Without new scripts the chain goes on to the bundles; with
// them, the user is asked about a restart.
void VersionCtrl::OnEndCheckScript() {
    if (checkEndScript) return;
    checkEndScript = true;
    // A pack the run set out to fetch (the carrier question agreed to) and did not install.
    if (auto info = Info();
        info && startDownloadScript && !rebootGame && !info->get_ScriptHash().value_or("").empty())
        NotKept("scripts " + info->get_ScriptVer().value_or(""));
    SendClientLog(53);
    if (!rebootGame) {
        CheckBundleRes();
        return;
    }
    // From here the bundle step is not entered in this run: a yes reboots, and a no or a missing
    // dialog host goes to the preload.
    const int run = run_;
    // The question waits for the next frame, after the install's own work has unwound.
    QXTickHelper::Shot([this, run] {
        if (run != run_) return;
        Confirm(
            S_T_S8,
            [this, run](bool confirmed) {
                if (run != run_) return;
                if (confirmed)
                    Bootstrap::Reboot();
                else
                    StartPreload();
            },
            [this] { StartPreload(); });
    });
}

// Hands out a reference, so another function can be put in place of the default. The static reset
// puts the default back, which keeps a replacement from outliving a reset.
std::function<void()>& VersionCtrl::ReloadGame() {
    static std::function<void()> reload = [] { QXMain::ReloadGame(); };
    static StaticResetRegistration reset([] { reload = [] { QXMain::ReloadGame(); }; });
    return reload;
}

std::function<void(const std::string&)>& VersionCtrl::InstallNewVerApp() {
    static const auto bridge = [](const std::string& apkPath) {
        QXGameSdkPlugin::CallInstallApp(apkPath);
    };
    static std::function<void(const std::string&)> install = bridge;
    static StaticResetRegistration reset([] { install = bridge; });
    return install;
}

// Replaceable like the two functions above. The default raises the exit flag before it asks the
// engine to quit, so code that runs during the quit can already see it.
std::function<void()>& VersionCtrl::ExitGame() {
    static const auto quit = [] {
        QXMain::ExitGame() = true;
        engine::Application::Quit();
    };
    static std::function<void()> exit = quit;
    static StaticResetRegistration reset([] { exit = quit; });
    return exit;
}

// Compares the bundle version held with the offered one. If the held version cannot be read it
// stays empty, which Behind logs and answers with false, so the step ends without a download.
void VersionCtrl::CheckBundleRes() {
    if (checkBundleRes) return;
    checkBundleRes = true;
    Report(F_ProgressStart, S_T_S31, 31);
    auto info = Info();
    std::string current;
    try {
        current = QXLConst::GetAssetBundleVersion();
    } catch (const std::exception& e) {
        XLogger::LogException(e);
    }
    const std::string resVer = info ? info->get_ResVer().value_or("") : "";
    const std::string part = info ? info->get_ResVerPart1().value_or("") : "";
    if (!Behind(current, resVer, "CheckBundleRes", "The bundle version",
                " PartVersion=[" + part + "]")) {
        OnEndCheckBundle();
        return;
    }
    downloadBundle(current);
}

void VersionCtrl::downloadBundle(const std::string& current) {
    AskCarrier([this, current] { downloadBundleImpl(current); }, [this] { OnEndCheckBundle(); });
}

// Bundles come only as a patch from the held version to the offered one; unlike the configuration
// there is no whole pack to fall back on. The name made here serves for the address, the file and
// the digest lookup.
void VersionCtrl::downloadBundleImpl(const std::string& current) {
    if (startDownloadBundle) return;
    startDownloadBundle = true;
    auto info = Info();
    const std::string resVer = info->get_ResVer().value_or("");
    const std::string name = Format(PatchNameTemplete, current, resVer);
    auto urls = PackUrls(info->get_ResUrlV2(), info->get_ResUrl(), name);
    std::string target;
    try {
        target = Format(Path_ResZipFile, QXLConst::DownloadRootPath(), name);
    } catch (const std::exception& e) {
        XLogger::LogException(e);
        OnEndCheckBundle();
        return;
    }
    Report(F_ProgressEnd, S_T_S31, 31);
    std::string md5;
    // The digests are a JSON object keyed by pack name. If the text does not parse, or has no
    // string under this name, md5 stays empty and the download is not compared.
    if (auto hashes = info->get_ResHash(); hashes && !hashes->empty()) {
        try {
            auto json = nlohmann::json::parse(*hashes);
            if (auto it = json.find(name); it != json.end() && it->is_string())
                md5 = it->get<std::string>();
        } catch (const std::exception& e) {
            XLogger::LogError(std::string("The bundle digests do not read: ") + e.what());
        }
    }
    XLogger::Log("Download Bundle [" + (urls.size() == 1 ? urls[0] : "") + "] [" + md5 + "]");
    DownloadBundlePack(std::move(urls), std::move(target), std::move(md5));
}

// Downloads the pack, checks it and installs it. A failed or faulty download leads to a question,
// and a yes calls this function again with the same arguments, as often as the user agrees.
void VersionCtrl::DownloadBundlePack(std::vector<std::string> urls, std::string target,
                                     std::string md5) {
    const int run = run_;
    DownloadFile(
        urls, target,
        [this, run, urls, target, md5](bool ok, const std::string& uri, const std::string& actual,
                                       const KeptBytes& bytes) {
            if (run != run_) return;
            // Holds copies of its values because it is called from a dialog, long after this
            // callback has returned. It deletes the file first, so the new attempt begins at the
            // first byte.
            auto again = [this, urls, target, md5](const char* before, const char* after) {
                XLogger::Log(before);
                RemoveFile(target);
                XLogger::Log(after);
                DownloadBundlePack(urls, target, md5);
            };
            if (!ok) {
                AskAgain(S_Interrupted,
                         [again] { again("restart download 11", "restart download 12"); });
                return;
            }
            if (!md5.empty()) {
                if (actual != md5) {
                    XLogger::LogError("The bundle pack's MD5 " + actual + " differs from " + md5);
                    SendClientLog(-62, Format(S_HttpError, uri));
                    // A faulty file must not be resumed.
                    RemoveFile(target);
                    AskAgain(S_Faulty,
                             [again] { again("restart download 1", "restart download 2"); });
                    return;
                }
            }
            // bytes is what the download kept in memory, limited by the Max_Pack_Bytes_Held passed
            // below; the file remains the pack's main form and is passed with it.
            InstallBundles(target, bytes);
        },
        [this](int64_t done, int64_t total, const std::string& speed) {
            const float f = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0.f;
            Report(F_ProgressStart + (1 - F_ProgressStart) * f,
                   Format(S_T_S3, GetFileSize(done), GetFileSize(total)), 3, speed);
        },
        DownloadLog::Progress, BundlePackInstaller::Max_Pack_Bytes_Held);
}

// Offers to repeat a bundle download. A yes runs the given function; a no gives up the update and
// reloads the game.
void VersionCtrl::AskAgain(const char* message, std::function<void()> again) {
    const int run = run_;
    // Asked on the next frame, once the download's own callbacks have unwound.
    QXTickHelper::Shot([this, run, message, again] {
        if (run != run_) return;
        Confirm(
            message,
            [this, run, again](bool confirmed) {
                if (run != run_) return;
                if (confirmed) {
                    again();
                    return;
                }
                // Noted here because this way does not pass through OnEndCheckBundle, which does
                // it for the other endings.
                if (auto info = Info()) NotKept("bundles " + info->get_ResVer().value_or(""));
                ReloadGame()();
            },
            // Without a dialog host the run goes on with the bundles it has.
            [this] { OnEndCheckBundle(); });
    });
}

// Installs the pack and ends the bundle step either way. An exception is logged and leaves
// reloadGame false, so the run goes on to the preload with the bundles it had.
void VersionCtrl::InstallBundles(const std::string& pack, const KeptBytes& bytes) {
    Report(F_ProgressStart, S_T_S32, 32);
    reloadGame = false;
    try {
        auto result = BundlePackInstaller::Install(
            pack, [this](float f) { Report(f, S_T_S32, 32); }, bytes);
        // Only a replaced manifest calls for a reload; an install that leaves it alone goes
        // straight on to the preload.
        reloadGame = result.manifestReplaced;
        ClientLogHelper::SendLog(59, SDKInfo::Instance().Publisher(), QXUserInfo::GameServerId(),
                                 SDKInfo::Instance().OpenUserId(),
                                 Format(S_Unzip, result.entries, result.entries));
        XLogger::LogWarning(Format("Unzip Done [{0}]", reloadGame));
        // The patches read old bundles from the package; its cached lookups are let go.
        QXGameSdkPlugin::JNIDeleteLocalRef();
    } catch (const std::exception& e) {
        // The bundle folder is as it was; the next start fetches the pack again.
        XLogger::LogException(e);
    }
    // Deleted after success and failure alike: an installed pack is no longer needed, and one that
    // failed must not be taken for a download to resume.
    RemoveFile(pack);
    OnEndCheckBundle();
}

// The last step before the preload. The held version is read anew here: after a good install it is
// no longer behind the offered one, so nothing is noted as not kept.
void VersionCtrl::OnEndCheckBundle() {
    if (checkEndBundle) return;
    checkEndBundle = true;
    if (auto info = Info(); info && startDownloadBundle) {
        const std::string resVer = info->get_ResVer().value_or("");
        try {
            if (!resVer.empty() &&
                AppVersion::Compare(QXLConst::GetAssetBundleVersion(), resVer) < 0)
                NotKept("bundles " + resVer);
        } catch (const std::exception&) {
            // Malformed: logged where it was compared.
        }
    }
    XLogger::LogWarning(Format("OnEndCheckBundle {0}", reloadGame));
    if (reloadGame) {
        // The run is marked as ended before the call, since the reload may start the sequence
        // again.
        running_ = false;
        ReloadGame()();
        return;
    }
    XLogger::LogWarning("CheckMD5Info");
    StartPreload();
}

// Where the chain ends, whether steps were done, skipped or refused. The guard matters because
// several dialogs and steps lead here, and the reset below must not run twice in one run.
void VersionCtrl::StartPreload() {
    if (startPreload) return;
    startPreload = true;
    auto& list = QXSingletonHelper::List();
    std::shared_ptr<ISingleton> net;
    // NetMgr is taken out of the list for the duration of the reset, so that SingletonReset does
    // not reach it, and is put back at the end afterwards. The search stops right after erase,
    // which has made the iterator invalid.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::dynamic_pointer_cast<NetMgr>(*it)) {
            net = *it;
            list.erase(it);
            break;
        }
    }
    QXSingletonHelper::SingletonReset();
    if (net) QXSingletonHelper::List().push_back(net);
    SendClientLog(60);
    Report(0.0f, S_T_S100, 100);
    // Lowered before the callback, so code started by onPreload finds the run already over.
    running_ = false;
    if (onPreload) onPreload();
}

}  // namespace qx
