// Runs arbitrary text through the JSON parse chain (both readers, comment-line removal) into a
// free document and into a typed object.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "base/JsonInteger.h"
#include "utility/QXSerialize.h"

namespace {

struct Typed {
    int32_t count = 0;
    std::map<std::string, std::string> names;
};
// As every reader of outside JSON: an integer through the checked conversion, so 3e9 or a
// 130-digit number is refused as bad input (nlohmann's own get_to converts it with undefined
// behaviour).
void from_json(const nlohmann::ordered_json& j, Typed& t) {
    t.count = qx::JsonInteger<int32_t>(j.at("count"), "count");
    j.at("names").get_to(t.names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)qx::utility::Serialize::JSON::ToObject<nlohmann::ordered_json>(text);
    (void)qx::utility::Serialize::JSON::ToObject<Typed>(text);
    (void)qx::utility::Serialize::JSON::ToObjectTyped<Typed>(text);
    return 0;
}
