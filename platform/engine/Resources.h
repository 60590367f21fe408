#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A built-in text asset: the bytes of a file under Application::assetsPath().
struct TextAsset {
    std::string name;  // file name without extension
    std::string bytes;
    const std::string& text() const { return bytes; }
};

// Read-only built-in assets. Paths are relative to the assets folder, with '/' separators and,
// like resource paths, usually without the extension: "Configure/thrift/Foo" finds
// "Configure/thrift/Foo.bytes" (or .txt, .json, any extension, the exact name first). A path
// that is absolute or climbs out with ".." finds nothing.
class Resources {
  public:
    // Null when there is no such asset.
    static std::shared_ptr<const TextAsset> LoadTextAsset(std::string_view path);
    static bool Exists(std::string_view path);
};

}  // namespace engine
