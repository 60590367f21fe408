#pragma once
// Colours set by configuration: text dictionaries of the constant table whose values are
// hexadecimal red, green and blue, parsed once per dictionary, and small colour converters.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/OrderedMap.h"
#include "engine/Math.h"

namespace qx {

class ColorDict {
  public:
    using Table = OrderedMap<int32_t, engine::Color>;

    // Key `id` of constant dictionary `parentId`; opaque white when the key (or the dictionary)
    // is missing. The table keeps the alpha of the call that parsed it.
    static engine::Color GetColor(int32_t parentId, int32_t id, float alpha = 1);
    // A hexadecimal text (white space around it allowed, no prefix); bits above the low 24 are
    // ignored. Text that is not hexadecimal gives opaque white.
    static engine::Color GetColor(std::string_view hexString, float a = 1);
    static engine::Color GetColor(const char* hexString, float a = 1) {
        return GetColor(std::string_view(hexString), a);
    }
    // Red, green and blue in the three low bytes.
    static engine::Color GetColor(uint32_t color, float a = 1);
    static engine::Color GetColor(int32_t color, float a) {
        return GetColor(static_cast<uint32_t>(color), a);
    }
    // Channels 0..255. Three or four integers pick this form: pass the alpha of the dictionary
    // form as a float.
    static engine::Color GetColor(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);

    // The hexadecimal value, none when the text is not one.
    static std::optional<uint32_t> ParseHex(std::string_view text);
    // The parsed table of a dictionary, none while it has not been parsed.
    static const Table* Parsed(int32_t parentId);

  private:
    static OrderedMap<int32_t, Table>& colorDict();
};

// The key and value pairs that list helpers make of dictionaries.
class GenericType {
  public:
    template <class K, class V>
    class DictToList {
      public:
        DictToList(K key, V value) : k_(std::move(key)), v_(std::move(value)) {}
        const K& k() const { return k_; }
        const V& v() const { return v_; }

      private:
        K k_;
        V v_;
    };
};

}  // namespace qx
