#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fsm/Description.h"

namespace fsm {

// The machine descriptions a program knows by name, so that templates and copies of objects
// name their machines ("StateMachine" component, field "description") instead of holding them.
// Content, not account data: kept across relogins; emptied by a statics reset.
class Library {
  public:
    // Adds or replaces the description under its name.
    static void Add(std::shared_ptr<const Description> description);
    // Every machine of a folder (Description::LoadFolder); returns how many.
    static size_t AddFolder(const std::string& folder);
    static std::shared_ptr<const Description> Find(std::string_view name);
    static std::vector<std::string> Names();
};

// Registers the machine component for templates under "StateMachine" (once).
void RegisterComponentTypes();

}  // namespace fsm
