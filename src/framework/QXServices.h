#pragma once

#include <memory>
#include <typeindex>

#include "base/Exception.h"
#include "base/OrderedMap.h"
#include "framework/QXSingleton.h"

namespace qx {

// The marker every service implements.
class IService {
  public:
    virtual ~IService() = default;
};

// The service locator: one implementation per interface type.
class QXServices : public QXSingleton<QXServices> {
  public:
    using Handlers = OrderedMap<std::type_index, std::shared_ptr<IService>>;

    // Replaces an earlier service of the same type.
    void Regist(std::type_index type, std::shared_ptr<IService> service) {
        handlers.insert_or_assign(type, std::move(service));
    }
    template <class I>
    void Regist(std::shared_ptr<IService> service) {
        Regist(std::type_index(typeid(I)), std::move(service));
    }

    // The service stored under T, or null; a stored object that is not a T is a programming error.
    template <class T>
    std::shared_ptr<T> GetService() const {
        auto it = handlers.find(std::type_index(typeid(T)));
        if (it == handlers.end() || !it->second) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(it->second);
        if (!typed) throw InvalidOperationException("Specified cast is not valid.");
        return typed;
    }

    Handlers& GetHandlers() { return handlers; }

    void OnSingletonRelease() override {
        QXSingleton<QXServices>::OnSingletonRelease();
        handlers.clear();
    }

  private:
    Handlers handlers;
};

}  // namespace qx
