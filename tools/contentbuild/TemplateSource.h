#pragma once
// The compact source form of templates (docs/content.md): components keyed by type, defaults left
// out, element ids declared once on the node or component they name, reusable pieces. Expanded
// into the engine's JSON form (docs/engine.md) that the bundles carry, and converted back.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qx::contentbuild {

// The field values of a default instance of each registered component type, the member table the
// compact form is checked against and the values it leaves out.
class ComponentDefaults {
  public:
    // nullptr when the type is not registered; an empty object when it cannot be made alone.
    const nlohmann::ordered_json* Of(const std::string& type);
    bool IsWidget(const std::string& type);  // its members hold an elementId

  private:
    std::map<std::string, std::optional<nlohmann::ordered_json>> cache_;
};

// content/pieces: name -> piece (a compact node with its "params").
using Pieces = std::map<std::string, nlohmann::ordered_json>;
Pieces ReadPieces(const std::filesystem::path& folder);

// A compact template into the engine's form. ContentError "<file>: <node path>: <what>".
nlohmann::ordered_json ExpandTemplate(const nlohmann::ordered_json& source, const Pieces& pieces,
                                      ComponentDefaults& defaults, const std::string& file);

// A widget whose elementId the conversion changed to the id its element table gives it.
struct ElementIdChange {
    std::string path;
    std::string before, after;
};

// An engine-form template into the compact form, with pieces used wherever their expansion gives
// the node exactly. Fields a component's member table lacks (the engine never reads them) are
// left out and listed in `dropped`. ContentError when an element table cannot be written in the
// compact form.
nlohmann::ordered_json CompactTemplate(const nlohmann::ordered_json& engineForm,
                                       const Pieces& pieces, ComponentDefaults& defaults,
                                       const std::string& file,
                                       std::vector<ElementIdChange>* changes = nullptr,
                                       std::vector<std::string>* dropped = nullptr);

// The object tree an engine-form template builds, written back by the engine (every field of
// every component, references as the engine numbers them, element tables in id order), for
// comparing two forms of one template.
nlohmann::ordered_json ObjectTree(const std::string& engineJson, const std::string& name);

// Lists where two JSON values differ ("<path>: <a> / <b>"), at most `limit` entries.
std::vector<std::string> JsonDifferences(const nlohmann::ordered_json& a,
                                         const nlohmann::ordered_json& b, std::size_t limit = 20);

}  // namespace qx::contentbuild
