#include "fsm/ActionTypes.h"

#include <map>

#include "base/Exception.h"
#include "fsm/StockActions.h"

namespace fsm {

namespace {
struct Entry {
    std::type_index type;
    ActionTypes::Factory factory;
};

std::map<std::string, Entry, std::less<>>& RawTable() {
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

// The stock actions are registered before the first registration or look-up, so a game type
// can never take a stock name unnoticed. The flag is set before the registrations run, which
// come back through RegisterFactory.
void EnsureStock() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStockActions();
}

std::map<std::string, Entry, std::less<>>& Table() {
    EnsureStock();
    return RawTable();
}
}  // namespace

void ActionTypes::RegisterFactory(std::string name, std::type_index type, Factory factory) {
    EnsureStock();
    auto* table = &RawTable();
    auto it = table->find(name);
    if (it != table->end()) {
        if (it->second.type == type) return;
        throw qx::InvalidOperationException("action type '" + name +
                                            "' is registered for another class");
    }
    table->emplace(std::move(name), Entry{type, std::move(factory)});
}

bool ActionTypes::Contains(std::string_view name) { return Table().find(name) != Table().end(); }

std::unique_ptr<Action> ActionTypes::Create(std::string_view name) {
    auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    auto action = it->second.factory();
    action->typeName_ = it->first;
    action->Reset();
    return action;
}

std::vector<std::string> ActionTypes::Names() {
    std::vector<std::string> out;
    for (auto& [name, entry] : Table()) out.push_back(name);
    return out;
}

}  // namespace fsm
