#pragma once
// Named-shader cache with the UI shader names, and null tests for engine objects.
#include <array>
#include <functional>
#include <string>

#include "engine/Assets.h"

namespace qx::utility {

class ShaderHandler {
  public:
    static const std::array<const char*, 8> ShaderNames;
    static bool& EnableABShader();  // false from the start
    // Warms every shader up when EnableABShader is set, then calls onFinish.
    static void Init(const std::function<void()>& onFinish);
    // From the cache, else from the engine; a missing shader is not cached and is looked up again.
    static engine::Ref<engine::Shader> FindShader(const std::string& name);
};

struct EngineObjectExtension {
    // Plain reference tests: a destroyed object that is still referenced is not null.
    template <class T>
    static bool IsNull(const engine::Ref<T>& o) {
        return o.Raw() == nullptr;
    }
    template <class T>
    static bool IsNotNull(const engine::Ref<T>& o) {
        return !IsNull(o);
    }
    // The engine's own test: destroyed counts as null.
    template <class T>
    static bool IsNullSafe(const engine::Ref<T>& o) {
        return !o;
    }
    template <class T>
    static bool IsNotNullSafe(const engine::Ref<T>& o) {
        return static_cast<bool>(o);
    }
};

}  // namespace qx::utility
