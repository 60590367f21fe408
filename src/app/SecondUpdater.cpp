#include "app/SecondUpdater.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "base/Exception.h"
#include "engine/Application.h"
#include "framework/QXSingletonHelper.h"
#include "framework/XLogger.h"

namespace qx {
namespace {

// C++ has no method names at run time: the action's target type names the code it runs.
std::string ActionText(const SecondUpdater::Action& action) {
    const char* raw = action.Target().target_type().name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(raw);
}

}  // namespace

// The helper's own flag is not raised by every quit path, so the engine's is asked too.
bool SecondUpdater::Available() {
    return !QXSingletonHelper::IsQuit() && !engine::Application::isQuitting();
}

void SecondUpdater::Regist(Action action) {
    if (!action.Identity().IsSet())
        throw ArgumentException("The action needs an owner or a key to be found again.", "action");
    if (!Available()) return;
    auto& list = Instance().actions;
    for (const auto& a : list)
        if (a.Identity() == action.Identity()) return;
    list.push_back(std::move(action));
}

void SecondUpdater::Unregist(const Action& action) {
    if (!Available() || !HasInstance()) return;
    auto& list = Instance().actions;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Action& a) { return a.Identity() == action.Identity(); });
    if (it != list.end()) list.erase(it);
}

void SecondUpdater::AddGlobalTick(const std::string& key, int seconds) {
    sundryDict.insert_or_assign(key, seconds);
}

void SecondUpdater::RemoveGlobalTick(const std::string& key) { sundryDict.erase(key); }

int SecondUpdater::GetGlobalTick(const std::string& key) const {
    auto it = sundryDict.find(key);
    return it == sundryDict.end() ? 0 : it->second;
}

void SecondUpdater::OnSingletonUpdate(float deltaTime) {
    tick += deltaTime;
    if (tick < 1.0f) return;
    tick = 0;
    RunActions();
    if (!sundryDict.empty()) CountDown();
}

void SecondUpdater::RunActions() {
    // Each index is read again from the live list: an action may unregister itself or others.
    for (auto i = static_cast<std::ptrdiff_t>(actions.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<std::ptrdiff_t>(actions.size())) continue;
        const Action action = actions[static_cast<std::size_t>(i)];
        try {
            InvokeGuarded(action);
        } catch (const std::exception& e) {
            XLogger::LogErrorFormat(S_Error, ActionText(action));
            XLogger::LogException(e);
        } catch (...) {
            XLogger::LogErrorFormat(S_Error, ActionText(action));
            XLogger::LogException(std::current_exception());
        }
    }
}

void SecondUpdater::CountDown() {
    deleteKeys.clear();
    for (const auto& [key, value] : sundryDict) deleteKeys.push_back(key);
    for (const auto& key : deleteKeys) {
        auto it = sundryDict.find(key);
        if (it == sundryDict.end()) continue;
        if (--it->second < 1) sundryDict.erase(key);
    }
    deleteKeys.clear();
}

}  // namespace qx
