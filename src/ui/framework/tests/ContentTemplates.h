#pragma once
// The client's own content templates as the tests read them, from the source tree's content/.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qx::uitest {

// The JSON text of content/templates/<id>.json, empty when there is none.
inline std::string ContentTemplate(int32_t id) {
    const char* src = std::getenv("QX_SOURCE_DIR");
    std::ifstream in(std::filesystem::path(src ? src : ".") / "content" / "templates" /
                     (std::to_string(id) + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace qx::uitest
