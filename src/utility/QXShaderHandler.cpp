/*
 * Looks shaders up by name and keeps the found ones in a map until a static reset empties it. The
 * warm-up switch lives in the same state and has to be set before Init to take effect there.
 */
#include "utility/QXShaderHandler.h"

#include <map>

#include "base/StaticReset.h"

namespace qx::utility {

namespace {
struct State {
    bool enableABShader = false;
    std::map<std::string, engine::Ref<engine::Shader>> shaders;
};
State& Shared() {
    static State s;
    // The reset assigns in place, so a reference from EnableABShader stays valid across it.
    static StaticResetRegistration reset([] { s = State(); });
    return s;
}
}  // namespace

const std::array<const char*, 8> ShaderHandler::ShaderNames = {
    "Unlit/Transparent Colored",         "Unlit/Transparent Colored (Gray)",
    "Unlit/Transparent Colored ETC",     "Unlit/Transparent Colored ETC (Gray)",
    "Unlit/Transparent Colored ETCHalf", "Unlit/Transparent Colored ETCHalf (Gray)",
    "Unlit/Transparent Masked ETCHalf",  "Unlit/Transparent Masked ETCHalf (Gray)",
};

bool& ShaderHandler::EnableABShader() { return Shared().enableABShader; }

void ShaderHandler::Init(const std::function<void()>& onFinish) {
    if (Shared().enableABShader) engine::Shader::WarmupAllShaders();
    if (onFinish) onFinish();
}

engine::Ref<engine::Shader> ShaderHandler::FindShader(const std::string& name) {
    auto& cache = Shared().shaders;
    const auto it = cache.find(name);
    // A destroyed shader tests as null, so its stale entry falls through to a new look-up, whose
    // result replaces it.
    if (it != cache.end() && it->second) return it->second;
    auto shader = engine::Shader::Find(name);
    if (shader) cache[name] = shader;
    return shader;
}

}  // namespace qx::utility
