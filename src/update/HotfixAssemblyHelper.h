#pragma once
// The old hot-fix scheme's type lookup: objects made by a type's full name, with small pools of
// ready instances. A downloaded module is never loaded or run as code: the types are the client's
// own, registered in-process (RegisterType); the module's bytes are only looked for, and their
// presence is logged.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <string>

#include "framework/QXSingleton.h"

namespace qx {

// What the helper makes: an object that knows its type's full name.
class IHotfixObject {
  public:
    virtual ~IHotfixObject() = default;
    virtual std::string TypeName() const = 0;
};

class HotfixAssemblyHelper : public QXSingleton<HotfixAssemblyHelper> {
  public:
    using Factory = std::function<std::shared_ptr<IHotfixObject>()>;
    using Object = std::shared_ptr<IHotfixObject>;

    // A built-in type under its full name; a later registration of the name replaces it. Takes
    // effect at the next Cache.
    static void RegisterType(const std::string& fullName, Factory factory);

    void OnSingletonInit() override;
    void OnSingletonRelease() override;

    // Enters the built-in types; logs "Not Found Hotfix Assembly" when no module file is found.
    void Cache();
    const std::map<std::string, Factory>& Types() const { return types_; }
    // Fills one pool per type name with up to `count` instances, stopping at the first none.
    void SetPoolSetting(const std::map<std::string, int32_t>& setting);
    // A pooled instance, else a new one; none for an unknown name or a failing factory.
    Object CreateInstance(const std::string& typeName);
    // Keeps the object in its type's pool while the pool is below its configured count.
    void Release(const Object& obj);
    // The type's factory, or none (logged).
    const Factory* GetType(const std::string& typeName);

  private:
    std::map<std::string, Factory> types_;
    std::map<std::string, int32_t> poolSetting_;
    std::map<std::string, std::stack<Object>> pool_;
    bool hasPool_ = false;
};

}  // namespace qx
