#pragma once
// A feature's screens over the built content, without a test framework: the content's tables
// with its constants, the UI's components, the shell's services and the goto routes on the host's
// stack; then the feature's response path, answers framed and decoded along the real response
// path and handed to the response parser. Needs QX_CONTENT_DIR (link qx_app_content) and the
// source tree in QX_SOURCE_DIR (the response-type table).
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QX_HOST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_HOST_LEAK_CHECK 1
#endif
#endif
#if QX_HOST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "dispatch/ResponseParser.h"
#include "engine/Template.h"
#include "network/FrameCodec.h"
#include "network/NetMgr.h"
#include "network/ResponseParseHelper.h"
#include "network/tests/TableFiles.h"
#include "shell/RegisterShell.h"
#include "tables/ConstStringDict.h"
#include "testing/feed/ResponseFeed.h"
#include "testing/screenhost/InputHistory.h"
#include "testing/screenhost/SceneHost.h"
#include "ui/framework/GotoSceneStack.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"

namespace qx::scenetest {

// The built content's tables (its scene rows among them) and constants, the UI's components, the
// shell's services and the goto routes, on a started host.
inline void StartContent(SceneHost& host) {
    host.tables =
        nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" / "thrift");
    SceneTemplateManager::Instance().Unload();
    FixedVersions::Install(host.tables->OnLoadThrfitData(
        "ConstStringDict", com::tolvo::messages::ConstStringDict::Info()));
    RegisterUIComponents();
    shell::RegisterShellServices();
    RegistGotoServices();
}

// After the feature's own registration: the content's response types, the parser, and the built
// templates `templates` in the loader.
inline void StartFeature(SceneHost& host, const std::vector<int32_t>& templates) {
    feed::UseContentResponseTypes();
    ResponseParseHelper::Instance();
    dispatch::ResponseParser::Create();
    for (int32_t id : templates) host.loader->Add(id, uitest::ContentTemplate(id));
}

// Every screen closed, the requests they left dropped, the loader taken back.
inline void StopFeature(SceneHost& host) {
    SceneHost::Stack().ClearAll();
    SceneHost::Frames();
    feed::DropRequests();
    host.StopScene();
}

// One answer as the server sends it, handed to the parser, then `frames` frames for what it
// opens; false (and nothing handed over) when it did not decode to one record.
inline bool RouteRecord(int16_t type, const thrift::Record& record, int frames = 5) {
    auto decoded = feed::Frame({{type, &record}});
    if (decoded.size() != 1u) return false;
    dispatch::ResponseParser::Instance().parse(*decoded.front());
    SceneHost::Frames(frames);
    return true;
}
// Answers already serialised, in one frame, each that decodes handed to the parser.
inline void RouteBodies(const std::vector<std::pair<int16_t, std::string>>& bodies, int frames = 5,
                        bool compressed = false) {
    for (const auto& decoded : feed::FrameBodies(bodies, compressed))
        dispatch::ResponseParser::Instance().parse(*decoded);
    SceneHost::Frames(frames);
}

// Answers framed as the game server frames them (compressed or not) into the network manager's
// input and drained as the client drains it, each record that decodes handed to `each` (the
// parser when empty); false when the frame is refused, more records come out than went in or one
// is left queued.
inline bool FeedAnswers(const std::vector<std::pair<int16_t, std::string>>& messages, bool gzip,
                        const std::function<void(const ResponseWrapperPtr&)>& each = {}) {
    auto& net = NetMgr::Instance();
    const auto frame = ResponseFrameBuilder::Build(messages, gzip ? 1 : 0);
    if (!net.AddInData(frame.data(), 0, frame.size())) return false;
    size_t decoded = 0;
    while (auto rw = net.Dequeue()) {
        if (++decoded > messages.size()) return false;
        if (!rw->response) continue;
        if (each) {
            each(rw);
        } else {
            dispatch::ResponseParser::Instance().tryParse(rw);
        }
    }
    return net.QueuedResponses() == 0;
}

// Any template of the built content by id, parsed once per process and kept: for a loader's
// source, so screens load whatever components they name. Null when the content has none or
// it names a component type not registered.
inline std::shared_ptr<const engine::Template> BuiltTemplate(int32_t id) {
    static std::map<int32_t, std::shared_ptr<const engine::Template>> parsed;
    if (auto it = parsed.find(id); it != parsed.end()) return it->second;
    const std::string json = uitest::ContentTemplate(id);
    std::shared_ptr<const engine::Template> got;
    // A template naming components of a feature the host left out loads as missing.
    try {
        if (!json.empty()) got = engine::Template::Parse(json, std::to_string(id));
    } catch (const engine::TemplateError&) {
    }
    parsed.emplace(id, got);
    return got;
}

// A whole host for one feature, for programs without a test framework (the fuzz targets): Start
// runs the feature's registration between the content and its response path; every template of
// the built content loads. Make one per run and Stop it before the process's statics are reset.
class FeatureHost : public SceneHost {
  public:
    // Screens an input leaves open for the inputs after it on this host: building a screen costs
    // many times what an answer on it does. What an input leaves on one stays, as what its
    // answers leave in the managers does.
    std::set<int32_t> kept;

    void Start(const std::function<void()>& registerFeature) {
        StartScene();
        StartContent(*this);
        if (registerFeature) registerFeature();
        StartFeature(*this, {});
        loader->source = BuiltTemplate;
    }
    void Stop() {
        kept.clear();
        StopFeature(*this);
    }

    // Screen `id` as a View: the kept one when it is still open, else freshly opened and kept
    // (none when it never comes).
    template <class View>
    engine::Ref<View> KeptScreen(int32_t id) {
        if (kept.contains(id) && Stack().Contain(id))
            if (auto open = Stack().Get<View>(id)) return open;
        auto got = OpenScreen<View>(id);
        if (got) kept.insert(id);
        return got;
    }

    // Screen `id` as the only kept one: the kept one when it is still open, else every screen
    // closed and it opened and kept.
    template <class View>
    engine::Ref<View> SoleKeptScreen(int32_t id) {
        if (!kept.contains(id) || !Stack().Contain(id)) CloseAll();
        return KeptScreen<View>(id);
    }

    // Every screen but the kept ones closed (a kept one that closed itself is forgotten; with
    // none kept, the screens the stack cached go too), the frames for it run, the requests left
    // dropped.
    void CloseUnkept() {
        std::erase_if(kept, [](int32_t id) { return !Stack().Contain(id); });
        if (kept.empty()) {
            // The screens the stack caches on closing go too.
            CloseAll();
            return;
        }
        bool closed = false;
        for (int32_t id : Stack().OpenScreens())
            if (!kept.contains(id)) {
                Stack().Remove(id, true, false);
                closed = true;
            }
        // The kept screen below takes the focus back, as after a dialog closes; the frames run
        // what closing queued.
        if (closed) {
            Stack().UpdateScenes();
            Frames();
        }
        feed::DropRequests();
    }
    // Every screen closed, the kept ones too.
    void CloseAll() {
        kept.clear();
        Stack().ClearAll();
        Frames();
        feed::DropRequests();
    }
};

// The process's inputs share one host: starting one (the content's tables, the UI's components,
// the feature's registration) costs many times what an input does. After each input every screen
// but the host's kept ones is closed and the requests it left are dropped; what the input's
// answers left in the managers and on the kept screens stays, as in a long session. Every
// `HostedRunsPerHost()` inputs the statics are reset and a fresh host started, so drift stays
// bounded. QX_FUZZ_FRESH_HOST=1 gives each input a host of its own (and the statics reset around
// it): a finding that stands on nothing before it reproduces alone so; one that stands on what
// earlier inputs left reproduces from the record of them (InputHistory.h).
inline int HostedRunsPerHost() {
    static const int runs = [] {
        const char* fresh = std::getenv("QX_FUZZ_FRESH_HOST");
        return fresh && std::string(fresh) == "1" ? 1 : 256;
    }();
    return runs;
}

// Inputs between two leak checks: a check walks the whole heap, the content's tables with it (a
// tenth of a second), and memory leaked stays unreachable until one comes, so checking every few
// hosts finds what checking every host does. A fresh host per input is checked each time.
inline int HostedRunsPerLeakCheck() {
    return HostedRunsPerHost() == 1 ? 1 : 4 * HostedRunsPerHost();
}

// Memory no pointer reaches any more, reported by the leak sanitizer: non-zero when there is any
// (always zero in a build without it).
inline int LeakCheck() {
#if QX_HOST_LEAK_CHECK
    return __lsan_do_recoverable_leak_check();
#else
    return 0;
#endif
}

// The process's host, while there is one. Never destroyed: at exit the statics it stands on may
// already be gone.
inline FeatureHost*& CurrentHost() {
    static FeatureHost* host = nullptr;
    return host;
}

// Whether the process's host keeps a screen open for the inputs after this one: a target's
// other inputs then answer on what that screen stands on.
inline bool HostKeepsScreens() {
    const FeatureHost* host = CurrentHost();
    return host && std::any_of(host->kept.begin(), host->kept.end(),
                               [](int32_t id) { return SceneHost::Stack().Contain(id); });
}

// The process's host for `registerFeature`, made when there is none, when it served its
// `HostedRunsPerHost()` inputs or when another feature asks (the statics reset between two).
// The first call points QX_SOURCE_DIR at `sourceDir` unless set, and the user data at a
// temporary folder removed at exit, whatever the caller's environment names.
inline FeatureHost& ProcessHost(const char* sourceDir, void (*registerFeature)()) {
    static const bool prepared = [sourceDir] {
        setenv("QX_SOURCE_DIR", sourceDir, 0);
        static std::string folder =
            (std::filesystem::temp_directory_path() / "qx-host-user-XXXXXX").string();
        if (mkdtemp(folder.data())) {
            setenv("QX_USER_DATA_DIR", folder.c_str(), 1);
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
            });
        }
        return true;
    }();
    (void)prepared;
    FeatureHost*& host = CurrentHost();
    static void (*feature)() = nullptr;
    static int runs = 0;
    static int unchecked = 0;
    if (host && (runs >= HostedRunsPerHost() || feature != registerFeature)) {
        host->Stop();
        delete host;
        host = nullptr;
    }
    if (!host) {
        ResetAllStatics();
        // What the inputs since the last check left unreachable is a leak; the per-input check of
        // the fuzzer would take every state an answer leaves in a manager for one.
        if (unchecked >= HostedRunsPerLeakCheck()) {
            if (LeakCheck() != 0) std::abort();
            unchecked = 0;
        }
        // What a finding on this host stands on starts with the input now running.
        InputHistory::Instance().Restart();
        host = new FeatureHost;
        host->Start(registerFeature);
        feature = registerFeature;
        runs = 0;
    }
    ++runs;
    ++unchecked;
    return *host;
}

// One run of a feature's screens in a program of its own (a fuzz target's input) on the
// process's host: `body` runs on it, then every screen but the kept ones closes and what it
// asked is dropped.
template <class Body>
void HostedRun(const char* sourceDir, void (*registerFeature)(), Body&& body) {
    FeatureHost& host = ProcessHost(sourceDir, registerFeature);
    body(host);
    host.CloseUnkept();
    // The loader's record of what was asked would grow with every input.
    host.loader->requests.clear();
    host.loader->users.clear();
}

// For a target's other inputs, which stand on constants of their own beside the process's host:
// `use` installs them for one input, and when a host's version provider was installed the
// provider and the constants it found are put back as the scope ends, so the next hosted run
// finds the content's.
class OwnConstants {
  public:
    explicit OwnConstants(const std::function<void()>& use)
        : provider_(IVersionManager::Provider()) {
        // Without a provider the constants cannot even be asked for; nothing to put back then.
        if (provider_) constants_ = ConstDict::Instance().data;
        use();
    }
    ~OwnConstants() {
        if (!provider_) return;
        IVersionManager::SetProvider(provider_);
        ConstDict::Instance().data = constants_;
    }
    OwnConstants(const OwnConstants&) = delete;
    OwnConstants& operator=(const OwnConstants&) = delete;

  private:
    std::function<std::shared_ptr<IVersionManager>()> provider_;
    decltype(ConstDict::Instance().data) constants_;
};

}  // namespace qx::scenetest
