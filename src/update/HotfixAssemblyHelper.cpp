/*
 * Makes objects from registered factories by type name and recycles them through small pools.
 * RegisterType fills a process-wide registry, Cache copies it into types_, and CreateInstance
 * looks in the pool first and then calls the factory from that copy. Types therefore have to be
 * registered before the singleton is initialised, or Cache called again. Release puts objects back
 * for names that SetPoolSetting configured.
 */
#include "update/HotfixAssemblyHelper.h"

#include <exception>

#include "base/StaticReset.h"
#include "framework/XLogger.h"
#include "update/QXHotfixPath.h"

namespace qx {
namespace {

std::map<std::string, HotfixAssemblyHelper::Factory>& builtIn() {
    // Created on first use, so a registration made during static initialisation elsewhere works
    // whatever the order of the source files.
    static std::map<std::string, HotfixAssemblyHelper::Factory> types;
    return types;
}
StaticResetRegistration resetBuiltIn([] { builtIn().clear(); });

}  // namespace

void HotfixAssemblyHelper::RegisterType(const std::string& fullName, Factory factory) {
    builtIn()[fullName] = std::move(factory);
}

void HotfixAssemblyHelper::OnSingletonInit() {
    QXSingleton<HotfixAssemblyHelper>::OnSingletonInit();
    Cache();
}

void HotfixAssemblyHelper::OnSingletonRelease() {
    types_.clear();
    QXSingleton<HotfixAssemblyHelper>::OnSingletonRelease();
}

void HotfixAssemblyHelper::Cache() {
    types_.clear();
    if (!QXHotfixPath::GetHotfixScriptBytes())
        XLogger::LogError("Not Found Hotfix Assembly");
    else
        // Downloaded code is never run: the module's types are not taken from it.
        XLogger::LogWarning("Hotfix Assembly found and left unloaded: only built-in types serve");
    // Runs in both cases above: the module's presence changes the log line, not the types.
    types_ = builtIn();
}

void HotfixAssemblyHelper::SetPoolSetting(const std::map<std::string, int32_t>& setting) {
    poolSetting_ = setting;
    // An empty setting leaves existing pools to be drained by CreateInstance, but Release finds no
    // limit any more and puts nothing back.
    if (setting.empty()) return;
    // With the pools empty, and each stack entered only once it is filled, CreateInstance below
    // has to use the factory and cannot hand back an instance just made.
    pool_.clear();
    hasPool_ = true;
    for (const auto& [name, count] : setting) {
        std::stack<Object> ready;
        for (int32_t i = 0; i < count; ++i) {
            auto obj = CreateInstance(name);
            if (!obj) break;
            ready.push(std::move(obj));
        }
        pool_[name] = std::move(ready);
    }
}

HotfixAssemblyHelper::Object HotfixAssemblyHelper::CreateInstance(const std::string& typeName) {
    // The instance released last comes out first, in the state it was released in; nothing is
    // reset here.
    if (auto it = pool_.find(typeName); it != pool_.end() && !it->second.empty()) {
        auto top = it->second.top();
        it->second.pop();
        return top;
    }
    const Factory* factory = GetType(typeName);
    if (!factory || !*factory) return nullptr;
    // An exception derived from std::exception becomes a null answer, which also ends the filling
    // loop in SetPoolSetting; anything else thrown passes through.
    try {
        return (*factory)();
    } catch (const std::exception& e) {
        XLogger::LogError("CreateInstance Error [" + typeName + "] [" + e.what() + "]");
        return nullptr;
    }
}

void HotfixAssemblyHelper::Release(const Object& obj) {
    if (!obj || !hasPool_) return;
    const std::string name = obj->TypeName();
    auto stack = pool_.find(name);
    auto limit = poolSetting_.find(name);
    if (stack == pool_.end() || limit == poolSetting_.end()) return;
    // With a limit of 3, a stack of 2 takes the object; a stack of 3 does not, and the object
    // lives on just as long as others refer to it.
    if (static_cast<int32_t>(stack->second.size()) < limit->second) stack->second.push(obj);
}

const HotfixAssemblyHelper::Factory* HotfixAssemblyHelper::GetType(const std::string& typeName) {
    auto it = types_.find(typeName);
    if (it == types_.end()) {
        XLogger::LogError("Not Found Type [" + typeName + "]");
        return nullptr;
    }
    return &it->second;
}

}  // namespace qx
