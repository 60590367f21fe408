/*
 * Keeps a process-wide catalogue of effect templates, keyed by resource type and id, and makes
 * objects from it. AddFolder turns file names into keys and stores the parsed templates through
 * Add; the loader's Serve looks a request up with Find and instantiates what it gets. The
 * catalogue has to be filled before a request can be served from it, and a statics reset empties
 * it again.
 */
#include "battle/presentation/effects/QXFEffectTemplates.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/StaticReset.h"
#include "engine/GameObject.h"

namespace qx::battle::presentation::effects {

namespace {

using Key = std::pair<QXLResType, int32_t>;

// Built on first use, together with the one registration that clears it on a statics reset. The
// map itself lives on, so references to it stay valid after a clear.
std::map<Key, std::shared_ptr<const engine::Template>>& Catalogue() {
    static std::map<Key, std::shared_ptr<const engine::Template>> catalogue;
    static StaticResetRegistration reset([] { catalogue.clear(); });
    return catalogue;
}

// "particle-9100001" gives (TemplateParticle, 9100001).
std::optional<Key> KeyOf(const std::string& stem) {
    const auto dash = stem.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const std::string kind = stem.substr(0, dash), digits = stem.substr(dash + 1);
    // Nine digits at most keep the number below 2147483647, so the narrowing to int32_t cannot
    // overflow. A sign is not a digit, so "particle--5" is refused.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto id = static_cast<int32_t>(std::stol(digits));
    if (kind == "particle") return Key{QXLResType::TemplateParticle, id};
    if (kind == "role") return Key{QXLResType::TemplateRole, id};
    return std::nullopt;
}

}  // namespace

void QXFEffectTemplates::AddFolder(const std::filesystem::path& folder) {
    std::map<std::string, std::filesystem::path> files;  // sorted, so faults repeat
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.emplace(entry.path().filename().string(), entry.path());
    for (const auto& [name, path] : files) {
        const auto key = path.extension() == ".json" ? KeyOf(path.stem().string()) : std::nullopt;
        // Templates from files earlier in the sorted order are already in the catalogue when this
        // throws.
        if (!key)
            throw engine::TemplateError(path.string() +
                                        ": not a template file (<particle|role>-<id>.json)");
        Add(key->first, key->second, engine::Template::LoadFile(path.string()));
    }
}

void QXFEffectTemplates::Add(QXLResType type, int32_t id,
                             std::shared_ptr<const engine::Template> t) {
    // An entry under the same key is replaced: "particle-007.json" and "particle-7.json" both give
    // id 7, and the later one stays.
    Catalogue()[{type, id}] = std::move(t);
}

std::shared_ptr<const engine::Template> QXFEffectTemplates::Find(QXLResType type, int32_t id) {
    const auto& c = Catalogue();
    // Uses find rather than the index operator, which would add an empty entry for each unknown
    // id.
    const auto it = c.find({type, id});
    return it == c.end() ? nullptr : it->second;
}

void QXFEffectTemplates::Clear() { Catalogue().clear(); }

engine::Ref<engine::GameObject> QXFEffectTemplateLoader::Serve(int32_t id, QXLResType resType,
                                                               engine::Transform* parent) {
    const auto t = QXFEffectTemplates::Find(resType, id);
    // An empty reference means the id is not in the catalogue.
    return t ? t->Instantiate(parent) : engine::Ref<engine::GameObject>{};
}

}  // namespace qx::battle::presentation::effects
