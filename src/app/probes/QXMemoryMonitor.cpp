/*
 * Listens for device memory reports while the singleton lives and answers high use with a
 * reduction. OnHandleSignal passes a report's maximum on before its use, because UsedMemory
 * compares against the maxMem_ that MaxAvaiableMemory has just refreshed. UsedMemory picks a level
 * from the margins in the constant data, and reduceMemory signals that level and then unloads. The
 * total comes from a registered IDeviceMemory or from /proc/meminfo, not from the report.
 */
#include "app/probes/QXMemoryMonitor.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/Format.h"
#include "base/JsonInteger.h"
#include "base/StaticReset.h"
#include "data/ConstDict.h"
#include "engine/Time.h"
#include "framework/XLogger.h"
#include "update/ABSMgr4.h"

namespace qx {

namespace {
// A figure of the report: an integer, or a text of one; anything else (a fraction, a number
// outside 64 bits, which the parser keeps as a float) reads as 0.
int64_t JsonInt(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number()) return JsonIntegerIf<int64_t>(*it).value_or(0);
    if (it->is_string()) {
        try {
            size_t used = 0;
            // stoll stops at the first character that is no digit, so the used length is compared
            // with the whole text: "12" gives 12, but "12 MB" gives 0. An empty or too large text
            // throws and ends in the catch.
            const auto& text = it->get_ref<const std::string&>();
            int64_t value = std::stoll(text, &used);
            return used == text.size() ? value : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}
}  // namespace

std::optional<QXDeviceMonitorInfo> QXDeviceMonitorInfo::FromJson(const std::string& json) {
    // With exceptions switched off, a bad text yields a discarded value instead of a throw, which
    // the next line turns into none.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    QXDeviceMonitorInfo info;
    info.max = JsonInt(parsed, "max");
    info.used = JsonInt(parsed, "used");
    return info;
}

int64_t ParseMemTotal(const std::string& meminfo) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        // The prefix is 9 characters long; the stream skips the padding blanks after it.
        // "MemTotal:   2048 kB" gives 2048 * 1024 = 2097152, a bare number is taken as bytes, and
        // another unit gives 0.
        std::istringstream fields(line.substr(9));
        int64_t amount = 0;
        std::string unit;
        if (!(fields >> amount) || amount < 0) return 0;
        fields >> unit;
        if (unit.empty()) return amount;
        if (unit == "kB") return amount * 1024;
        return 0;
    }
    return 0;
}

int64_t DeviceAvailableMaxMemory() {
    // A registered source has the last word: if it answers 0, /proc/meminfo is not tried.
    if (auto source = QXServices::Instance().GetService<IDeviceMemory>())
        return source->AvailableMaxMemory();
    std::ifstream in("/proc/meminfo");
    if (!in) return 0;
    std::stringstream text;
    text << in.rdbuf();
    return ParseMemTotal(text.str());
}

std::function<void(bool)>& QXMemoryMonitor::UnloadHook() {
    static std::function<void(bool)> hook;
    // Registered on the first call, so that a static reset drops the hook and reduceMemory returns
    // to the default unloading.
    static StaticResetRegistration reset([] { hook = nullptr; });
    return hook;
}

void QXMemoryMonitor::OnSingletonInit() {
    if (subscribed_) return;
    QXSimpleEvent::Instance().Add(this, QXSimpleEvent::DeviceMemoryReport);
    subscribed_ = true;
}

void QXMemoryMonitor::OnSingletonRelease() {
    if (!subscribed_) return;
    subscribed_ = false;
    // The event hub may be gone before this singleton, so Instance() is called only while one
    // exists.
    if (QXSimpleEvent::HasInstance())
        QXSimpleEvent::Instance().Remove(this, QXSimpleEvent::DeviceMemoryReport);
}

void QXMemoryMonitor::OnHandleSignal(const std::any& arg) {
    // The pointer form of any_cast returns null for another type instead of throwing, which lets
    // the shared pointer be tried next. A shared pointer that holds null is ignored as well.
    const QXDeviceMonitorInfo* info = std::any_cast<QXDeviceMonitorInfo>(&arg);
    if (!info) {
        if (auto p = std::any_cast<std::shared_ptr<QXDeviceMonitorInfo>>(&arg)) info = p->get();
    }
    if (!info) return;
    // Zero counts as not reported and leaves the earlier figure in place.
    if (info->max != 0) MaxAvaiableMemory(info->max);
    if (info->used != 0) UsedMemory(info->used);
}

void QXMemoryMonitor::MaxAvaiableMemory(int64_t) { maxMem_ = DeviceAvailableMaxMemory(); }

void QXMemoryMonitor::UsedMemory(int64_t value) {
    usedMem_ = value;
    // Without a known total the figure is only stored, and no level is chosen.
    if (maxMem_ < 1) return;
    auto dict = QXServices::Instance().GetService<IConstData>();
    auto margins = dict ? dict->GetI64Dict(kMarginDict) : nullptr;
    if (!margins) return;
    // Highest level first; a missing margin that the walk reaches ends the check.
    for (int32_t key = 3; key >= 1; --key) {
        auto it = margins->find(key);
        if (it == margins->end()) {
            XLogger::LogWarning(
                Format("Memory check ended: dictionary 329 has no margin for level {0}", key));
            return;
        }
        // A level applies once the memory left is no more than its margin. With a total of 4000
        // and margins of 200, 500 and 1000 for levels 3, 2 and 1, a use of 3600 misses 3800 but
        // reaches 3500, so level 2 is sent. Margins have to grow towards level 1, or the lower
        // levels are never reached.
        if (usedMem_ >= maxMem_ - it->second) {
            reduceMemory(static_cast<QXGCMemLevel>(key));
            return;
        }
    }
}

void QXMemoryMonitor::reduceMemory(QXGCMemLevel level) {
    float now = engine::Time::realtimeSinceStartup();
    // Only level 1 is held back, but every reduction restarts the pause: after a level 2 at 10 s,
    // a level 1 at 12 s is dropped and one at 15 s passes.
    if (level == QXGCMemLevel::GC_Low && now - reduceTime_ < kLowLevelPause) return;
    reduceTime_ = now;
    // The signal precedes the unloading, so bundles that listeners have released by then can go in
    // the same pass.
    QXSimpleSignals::Instance().SendValue(level);
    const bool force = level != QXGCMemLevel::GC_Low;
    if (auto& hook = UnloadHook()) {
        hook(force);
    } else if (ABSMgr4::HasInstance()) {
        ABSMgr4::Instance().UnloadUnusedBundle(force);
    }
}

}  // namespace qx
