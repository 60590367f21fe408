#pragma once
// Developer overlays: the in-game debug window (a frame-rate button that opens a log console and
// pages of system, screen, quality and environment facts with a few actions) and the one-line
// memory and frame-rate bar. Templates carry them; the program never opens them itself.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"

namespace qx {

class RuntimeProfiler : public engine::Behaviour {
  public:
    enum class DebugType : int32_t { Console, Memory, System, Screen, Quality, Environment };
    struct LogData {
        std::string time;
        std::string type;
        std::string message;
        std::string stackTrace;
    };
    // The console keeps the newest messages up to this many.
    static constexpr size_t kMaxLogs = 1000;
    static const engine::Color kYellow;

    bool AllowDebugging = true;
    bool isRunProfiler = false;

    static engine::Ref<RuntimeProfiler> instance();
    static void Reset();

    void LogHandler(const std::string& condition, const std::string& stackTrace,
                    engine::LogType type);

    const std::deque<LogData>& logs() const { return _logInformations; }
    int32_t count(const std::string& level) const;
    int32_t fps() const { return _fps; }
    engine::Color fpsColor() const { return _fpsColor; }
    bool expanded() const { return _expansion; }
    DebugType page() const { return _debugType; }
    int32_t currentLogIndex() const { return _currentLogIndex; }
    engine::Vector2 windowPos() const { return _windowPos; }
    engine::Vector2 windowSize() const { return _windowSize; }

    // The quality levels of the quality page (the engine stand-in renders nothing).
    static std::vector<std::string>& QualityNames();
    static int& QualityLevel();
    static bool& FullScreen();
    static std::string QualityCaption();

    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void OnGUI();
    void ExpansionGUIWindow(int windowId);
    void ShrinkGUIWindow(int windowId);
    void ConsolePage();
    void Append(LogData data, engine::LogType type);
    void DrainPending();
    void ResizeTo(float w, float h);
    void Clear();

    DebugType _debugType = DebugType::Console;
    std::deque<LogData> _logInformations;
    int32_t _currentLogIndex = -1;
    int32_t _infoLogCount = 0, _warningLogCount = 0, _errorLogCount = 0, _fatalLogCount = 0;
    bool _showInfoLog = true, _showWarningLog = true, _showErrorLog = true, _showFatalLog = true;
    bool _expansion = false;
    engine::Vector2 _windowPos = {150, 100};
    engine::Vector2 _windowSize = {130, 90};
    bool resized_ = true;
    int32_t _fps = 0;
    engine::Color _fpsColor = engine::Color::white();
    int32_t _frameNumber = 0;
    float _lastShowFPSTime = 0;

    uint64_t listener_ = 0;
    uint64_t gui_ = 0;
    std::thread::id mainThread_;
    std::mutex pendingMutex_;
    std::vector<std::pair<LogData, engine::LogType>> pending_;
};

class QXProfilerGUI : public QXRefBehaviour {
  public:
    static constexpr int32_t I_R_H = 70;
    static constexpr const char* WindowTitle = "QX-GUI";
    static constexpr const char* S_T_Profiler = "Total:[{0}] Used:[{1}] Free:[{2}] FPS:[{3}]";
    static constexpr const char* ST = "f1";

    struct Memory {
        int64_t reserved = 0, allocated = 0, free = 0;
    };
    // The heap's figures of this process.
    static Memory ReadMemory();
    static std::string GetProfileInfo(const Memory& memory, float fps);
    // Hands unused assets back and trims the heap.
    static void FreeMemory();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void OnProfilerGUI(int windowId);
    engine::Vector2 pos_, size_;
    uint64_t gui_ = 0;
};

void RegisterDebugComponents();

}  // namespace qx
