#pragma once
// The client's own content templates as the tests read them: the built content's templates/, in
// the engine's form (the source under content/templates is the compact form).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qx::uitest {

// The JSON text of template file <name>.json, empty when there is none.
inline std::string ContentTemplate(const std::string& name) {
    std::ifstream in(std::filesystem::path(QX_CONTENT_DIR) / "templates" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The JSON text of template <id>, empty when there is none.
inline std::string ContentTemplate(int32_t id) { return ContentTemplate(std::to_string(id)); }

}  // namespace qx::uitest
