#include "ui/toolkit/debug/RuntimeProfiler.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "base/Format.h"
#include "base/StaticReset.h"
#include "bundles/AssetBundle.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/ComponentTypes.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "network/QXFPS.h"
#include "ui/toolkit/debug/DebugGui.h"
#include "ui/toolkit/utils/Utils.h"

namespace qx {

using engine::Color;
using engine::Ref;
using engine::Vector2;
using G = DebugGui;

const Color RuntimeProfiler::kYellow = {1, 235.f / 255, 4.f / 255, 1};

namespace {

const Color kWhite = Color::white();
const Color kGrey = {0.5f, 0.5f, 0.5f, 1};
const Color kRed = {1, 0, 0, 1};

Ref<RuntimeProfiler>& Current() {
    static Ref<RuntimeProfiler> current;
    static StaticResetRegistration reset([] { current = {}; });
    return current;
}

const char* LevelText(engine::LogType type) {
    switch (type) {
        case engine::LogType::Log:
            return "Info";
        case engine::LogType::Warning:
            return "Warning";
        case engine::LogType::Error:
        case engine::LogType::Exception:
            return "Error";
        case engine::LogType::Assert:
            return "Fatal";
    }
    return "Info";
}

Color LevelColor(const std::string& level) {
    if (level == "Fatal" || level == "Error") return kRed;
    if (level == "Warning") return RuntimeProfiler::kYellow;
    return kWhite;
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

std::string FirstLineWith(const char* path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            auto colon = line.find(':');
            if (colon == std::string::npos) return {};
            auto value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            return value;
        }
    return {};
}

std::vector<std::string> SystemLines() {
    utsname u{};
    uname(&u);
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string machineId;
    std::ifstream("/etc/machine-id") >> machineId;
    const std::string cpu = FirstLineWith("/proc/cpuinfo", "model name");
    return {
        std::string("操作系统：") + u.sysname + " " + u.release,
        "系统内存：" + std::to_string(pages * pageSize / (1024 * 1024)) + "MB",
        "处理器：" + (cpu.empty() ? std::string(u.machine) : cpu),
        "处理器数量：" + std::to_string(std::thread::hardware_concurrency()),
        // Headless: the engine stand-in draws nothing and has no graphics device.
        "显卡：none",
        "显卡类型：Null",
        "显存：0MB",
        "显卡标识：0",
        "显卡供应商：none",
        "显卡供应商标识码：0",
        std::string("设备模式：") + u.machine,
        std::string("设备名称：") + host,
        "设备类型：Desktop",
        "设备标识：" + machineId,
    };
}

}  // namespace

// ---- statics

Ref<RuntimeProfiler> RuntimeProfiler::instance() {
    if (Current()) return Current();
    auto go = engine::GameObject::Create("RuntimeProfilerobj");
    engine::DontDestroyOnLoad(Ref<engine::Object>(go));
    go->AddComponent<RuntimeProfiler>();
    return Current();
}

void RuntimeProfiler::Reset() {
    if (Current()) engine::Destroy(Ref<engine::GameObject>(&Current()->gameObject()));
}

std::vector<std::string>& RuntimeProfiler::QualityNames() {
    static std::vector<std::string> names = {"Very Low", "Low",       "Medium",
                                             "High",     "Very High", "Ultra"};
    static StaticResetRegistration reset(
        [] { names = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}; });
    return names;
}

int& RuntimeProfiler::QualityLevel() {
    static int level = 0;
    static StaticResetRegistration reset([] { level = 0; });
    return level;
}

bool& RuntimeProfiler::FullScreen() {
    static bool full = false;
    static StaticResetRegistration reset([] { full = false; });
    return full;
}

std::string RuntimeProfiler::QualityCaption() {
    const auto& names = QualityNames();
    const int level = QualityLevel();
    std::string text = "图形质量：";
    if (level >= 0 && static_cast<size_t>(level) < names.size()) text += names[level];
    if (level == 0) {
        text += " [最低]";
    } else if (static_cast<size_t>(level) + 1 == names.size()) {
        text += " [最高]";
    }
    return text;
}

// ---- life

void RuntimeProfiler::Awake() {
    Current() = Ref<RuntimeProfiler>(this);
    mainThread_ = std::this_thread::get_id();
    Ref<RuntimeProfiler> self(this);
    gui_ = DebugGui::Add([self] {
        if (self) self->OnGUI();
    });
}

void RuntimeProfiler::Start() {
    if (!AllowDebugging) return;
    _lastShowFPSTime = engine::Time::realtimeSinceStartup();
    Ref<RuntimeProfiler> self(this);
    listener_ = engine::Debug::AddListener([this, self](const engine::LogEntry& e) {
        if (!self) return;
        LogHandler(e.message, e.tag, e.type);
    });
}

void RuntimeProfiler::OnDestroy() {
    if (listener_ != 0) engine::Debug::RemoveListener(listener_);
    listener_ = 0;
    if (gui_ != 0) DebugGui::Remove(gui_);
    gui_ = 0;
    if (Current().Get() == this) Current() = {};
}

void RuntimeProfiler::Update() {
    DrainPending();
    if (!AllowDebugging) return;
    ++_frameNumber;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - _lastShowFPSTime;
    if (elapsed >= 1) {
        _fps = static_cast<int32_t>(static_cast<float>(_frameNumber) / elapsed);
        _frameNumber = 0;
        _lastShowFPSTime = now;
    }
}

// ---- capture

void RuntimeProfiler::LogHandler(const std::string& condition, const std::string& stackTrace,
                                 engine::LogType type) {
    LogData data{LocalTime(), LevelText(type), condition, stackTrace};
    if (std::this_thread::get_id() != mainThread_) {
        // Other threads' messages wait for the main thread's next frame.
        std::lock_guard lock(pendingMutex_);
        pending_.emplace_back(std::move(data), type);
        return;
    }
    Append(std::move(data), type);
}

void RuntimeProfiler::DrainPending() {
    std::vector<std::pair<LogData, engine::LogType>> due;
    {
        std::lock_guard lock(pendingMutex_);
        due.swap(pending_);
    }
    for (auto& [data, type] : due) Append(std::move(data), type);
}

void RuntimeProfiler::Append(LogData data, engine::LogType type) {
    _logInformations.push_back(std::move(data));
    if (_logInformations.size() > kMaxLogs) {
        _logInformations.pop_front();
        if (_currentLogIndex >= 0) --_currentLogIndex;
    }
    switch (type) {
        case engine::LogType::Log:
            ++_infoLogCount;
            break;
        case engine::LogType::Warning:
            ++_warningLogCount;
            break;
        case engine::LogType::Error:
        case engine::LogType::Exception:
            ++_errorLogCount;
            break;
        case engine::LogType::Assert:
            ++_fatalLogCount;
            break;
    }
    if (_warningLogCount > 0) _fpsColor = kYellow;
    if (_errorLogCount > 0) _fpsColor = kRed;
}

int32_t RuntimeProfiler::count(const std::string& level) const {
    if (level == "Info") return _infoLogCount;
    if (level == "Warning") return _warningLogCount;
    if (level == "Error") return _errorLogCount;
    if (level == "Fatal") return _fatalLogCount;
    return 0;
}

void RuntimeProfiler::Clear() {
    _logInformations.clear();
    _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
    _currentLogIndex = -1;
    _fpsColor = kWhite;
}

// ---- drawing

void RuntimeProfiler::ResizeTo(float w, float h) {
    _windowSize = Vector2(w, h);
    resized_ = true;
}

void RuntimeProfiler::OnGUI() {
    if (!AllowDebugging || !isRunProfiler) return;
    const bool resized = resized_;
    resized_ = false;
    if (G::Begin(_expansion ? "RuntimeProfiler" : "DEBUGGER", _windowPos, _windowSize, resized)) {
        if (_expansion) {
            ExpansionGUIWindow(0);
        } else {
            ShrinkGUIWindow(0);
        }
    }
    G::End();
}

void RuntimeProfiler::ShrinkGUIWindow(int) {
    if (G::Button("FPS:" + std::to_string(_fps), Vector2(100, 50), _fpsColor)) {
        _expansion = true;
        ResizeTo(1700, 800);
    }
}

void RuntimeProfiler::ExpansionGUIWindow(int) {
    if (G::Button("FPS:" + std::to_string(_fps), Vector2(100, 50), _fpsColor)) {
        _expansion = false;
        ResizeTo(130, 90);
    }
    static constexpr const char* kPages[] = {"Console", "Memory",  "System",
                                             "Screen",  "Quality", "Environment"};
    for (int i = 0; i < 6; ++i) {
        G::SameLine();
        const bool selected = static_cast<int>(_debugType) == i;
        if (G::Button(kPages[i], Vector2(100, 50), selected ? kWhite : kGrey))
            _debugType = static_cast<DebugType>(i);
    }
    switch (_debugType) {
        case DebugType::Console:
            ConsolePage();
            break;
        case DebugType::Memory:
            G::Label("Memory Information", kWhite);
            G::BeginBox("memory", 60);
            G::EndBox();
            if (G::Button("卸载未使用的资源", Vector2(0, 50), kWhite))
                bundles::AssetBundle::UnloadUnusedAssets();
            if (G::Button("使用GC垃圾回收", Vector2(0, 50), kWhite)) malloc_trim(0);
            break;
        case DebugType::System:
            G::Label("System Information", kWhite);
            G::BeginBox("system", 600);
            for (const auto& line : SystemLines()) G::Label(line, kWhite);
            G::EndBox();
            break;
        case DebugType::Screen: {
            G::Label("Screen Information", kWhite);
            G::BeginBox("screen", 80);
            G::Label("DPI：96", kWhite);
            G::Label("分辨率：" + std::to_string(engine::Screen::width()) + " x " +
                         std::to_string(engine::Screen::height()),
                     kWhite);
            G::EndBox();
            if (G::Button("全屏", Vector2(0, 50), kWhite)) {
                FullScreen() = !FullScreen();
                engine::Screen::SetResolution(engine::Screen::width(), engine::Screen::height());
            }
            break;
        }
        case DebugType::Quality:
            G::Label("Quality Information", kWhite);
            G::BeginBox("quality", 50);
            G::Label(QualityCaption(), kWhite);
            G::EndBox();
            if (G::Button("降低一级图形质量", Vector2(0, 50), kWhite) && QualityLevel() > 0)
                --QualityLevel();
            if (G::Button("提升一级图形质量", Vector2(0, 50), kWhite) &&
                static_cast<size_t>(QualityLevel()) + 1 < QualityNames().size())
                ++QualityLevel();
            break;
        case DebugType::Environment:
            G::Label("Environment Information", kWhite);
            G::BeginBox("environment", 120);
            G::Label("项目名称：qx-client", kWhite);
            G::Label("项目版本：" + engine::Application::version(), kWhite);
            G::Label("Engine版本：stand-in", kWhite);
            G::Label("companyName：", kWhite);
            G::EndBox();
            if (G::Button("退出程序", Vector2(0, 50), kWhite)) engine::Application::Quit();
            break;
    }
}

void RuntimeProfiler::ConsolePage() {
    if (G::Button("Clear", Vector2(60, 50), kWhite)) Clear();
    struct Filter {
        const char* name;
        bool* on;
        int32_t count;
    };
    const Filter filters[] = {{"Info", &_showInfoLog, _infoLogCount},
                              {"Warning", &_showWarningLog, _warningLogCount},
                              {"Error", &_showErrorLog, _errorLogCount},
                              {"Fatal", &_showFatalLog, _fatalLogCount}};
    for (const auto& f : filters) {
        G::SameLine();
        G::Toggle(std::string(f.name) + " [" + std::to_string(f.count) + "]", *f.on,
                  *f.on ? kWhite : kGrey);
    }
    G::BeginBox("logs", 480);
    for (size_t i = 0; i < _logInformations.size(); ++i) {
        const auto& log = _logInformations[i];
        const bool shown =
            (log.type == "Info" && _showInfoLog) || (log.type == "Warning" && _showWarningLog) ||
            (log.type == "Error" && _showErrorLog) || (log.type == "Fatal" && _showFatalLog);
        if (!shown) continue;
        bool selected = _currentLogIndex == static_cast<int32_t>(i);
        if (G::Toggle("", selected, kWhite) && selected) _currentLogIndex = static_cast<int32_t>(i);
        G::SameLine();
        const Color c = LevelColor(log.type);
        G::Label("[" + log.type + "] ", c);
        G::SameLine();
        G::Label("[" + log.time + "] ", c);
        G::SameLine();
        G::Label(log.message, c);
    }
    G::EndBox();
    G::BeginBox("detail", 320);
    if (_currentLogIndex >= 0 && static_cast<size_t>(_currentLogIndex) < _logInformations.size()) {
        const auto& log = _logInformations[static_cast<size_t>(_currentLogIndex)];
        G::Label(log.message, kWhite);
        G::Label("\r\n\r\n", kWhite);
        G::Label(log.stackTrace, kWhite);
    }
    G::EndBox();
}

void RuntimeProfiler::VisitFields(engine::FieldVisitor& v) {
    Behaviour::VisitFields(v);
    v.Field("AllowDebugging", AllowDebugging);
    v.Field("isRunProfiler", isRunProfiler);
}

// ---- memory bar

QXProfilerGUI::Memory QXProfilerGUI::ReadMemory() {
    const struct mallinfo2 m = mallinfo2();
    Memory out;
    out.reserved = static_cast<int64_t>(m.arena + m.hblkhd);
    out.allocated = static_cast<int64_t>(m.uordblks + m.hblkhd);
    out.free = static_cast<int64_t>(m.fordblks);
    return out;
}

std::string QXProfilerGUI::GetProfileInfo(const Memory& memory, float fps) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(fps));  // "f1"
    return Format(S_T_Profiler, Utils::GetFileSize(memory.reserved),
                  Utils::GetFileSize(memory.allocated), Utils::GetFileSize(memory.free), rate);
}

void QXProfilerGUI::FreeMemory() {
    bundles::AssetBundle::UnloadUnusedAssets();
    malloc_trim(0);
}

void QXProfilerGUI::_OnAwake() {
    pos_ = Vector2(0, 0);
    size_ = Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(I_R_H));
    Ref<QXProfilerGUI> self(this);
    gui_ = DebugGui::Add([self] {
        if (self) self->OnProfilerGUI(0);
    });
}

void QXProfilerGUI::_OnDestroy() {
    if (gui_ != 0) DebugGui::Remove(gui_);
    gui_ = 0;
    QXRefBehaviour::_OnDestroy();
}

void QXProfilerGUI::OnProfilerGUI(int) {
    if (G::Begin(WindowTitle, pos_, size_, false)) {
        G::Label(GetProfileInfo(ReadMemory(), QXFPS::FPS()), kWhite);
        G::FlexibleSpace(60);
        if (G::Button("GC", Vector2(50, 40), kWhite)) FreeMemory();
    }
    G::End();
}

void RegisterDebugComponents() {
    engine::ComponentTypes::Register<RuntimeProfiler>("RuntimeProfiler");
    engine::ComponentTypes::Register<QXProfilerGUI>("QXProfilerGUI");
}

}  // namespace qx
