/*
 * Keeps one process-wide map from machine name to shared description. AddFolder puts in nothing if
 * a file of the folder is faulty, since loading finishes before the first Add.
 */
#include "fsm/Library.h"

#include <map>

#include "base/StaticReset.h"
#include "engine/ComponentTypes.h"
#include "fsm/Machine.h"

namespace fsm {

namespace {
std::map<std::string, std::shared_ptr<const Description>, std::less<>>& Items() {
    static std::map<std::string, std::shared_ptr<const Description>, std::less<>> items;
    // Registered once, together with the map's creation on first use.
    static qx::StaticResetRegistration reset([] { items.clear(); });
    return items;
}
}  // namespace

void Library::Add(std::shared_ptr<const Description> description) {
    if (!description) return;
    RegisterComponentTypes();
    // std::move is only a cast, so the name is still readable as the key.
    Items()[description->name] = std::move(description);
}

size_t Library::AddFolder(const std::string& folder) {
    auto all = Description::LoadFolder(folder);
    for (auto& d : all) Add(d);
    return all.size();
}

std::shared_ptr<const Description> Library::Find(std::string_view name) {
    auto& items = Items();
    auto it = items.find(name);
    return it == items.end() ? nullptr : it->second;
}

std::vector<std::string> Library::Names() {
    std::vector<std::string> out;
    for (auto& [name, d] : Items()) out.push_back(name);
    return out;
}

void RegisterComponentTypes() { engine::ComponentTypes::RegisterOnce<Machine>("StateMachine"); }

}  // namespace fsm
