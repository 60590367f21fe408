#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Exception.h"
#include "fsm/Action.h"

namespace fsm {

using Json = nlohmann::ordered_json;

// A machine description that cannot be used; the message names the file (or builder) and the
// JSON path of the fault: "content/fsm/General.json: /states/Idle/actions/0/settings/time:
// expected a number".
class DescriptionError : public qx::Exception {
  public:
    DescriptionError(std::string file, std::string path, const std::string& what);
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const char* TypeName() const override { return "DescriptionError"; }

  private:
    std::string file_, path_;
};

struct ActionEntry {
    std::string type;
    // Setting name -> constant JSON value, {"var": "name"} for a link, null for none.
    Json settings = Json::object();
    // From the C++ builder: makes the action instead of the type registry.
    std::function<std::unique_ptr<Action>()> factory;
    // From the C++ builder: runs after the settings are applied.
    std::function<void(Action&)> configure;
};

struct StateEntry {
    std::string name;
    std::vector<ActionEntry> actions;
    std::vector<std::pair<std::string, std::string>> transitions;  // event -> state, in order
};

struct VariableEntry {
    std::string name;
    Value initial;
};

// What one machine is made of. Immutable once built; machines share it and instantiate their
// own actions and variables from it.
struct Description {
    std::string name;
    std::string file;  // where it came from, for messages
    std::string start;
    std::vector<VariableEntry> variables;
    std::vector<StateEntry> states;
    std::vector<std::pair<std::string, std::string>> globalTransitions;

    const StateEntry* FindState(std::string_view stateName) const;

    // The JSON format (docs/fsm.md). Throws DescriptionError.
    static std::shared_ptr<const Description> Parse(std::string_view text, std::string file);
    static std::shared_ptr<const Description> FromJson(const Json& json, std::string file);
    static std::shared_ptr<const Description> LoadFile(const std::string& path);
    // Every *.json of a folder (sorted by name), keyed by the machine name; a name used twice
    // is refused.
    static std::vector<std::shared_ptr<const Description>> LoadFolder(const std::string& folder);
    // The description as JSON (builder-only parts, factories and configure hooks, left out).
    Json ToJson() const;
};

// Settings written in the builder: Link("v") links a setting to variable v.
Json Link(std::string variable);

// Builds a description in C++, for tests and code-made machines. Build() checks it as the JSON
// loader does and throws DescriptionError naming "<builder NAME>".
class Builder {
  public:
    explicit Builder(const std::string& name);
    Builder& Variable(std::string name, Value initial);
    Builder& Start(std::string state);
    Builder& State(std::string name);
    // An action of a registered type, with settings as in the JSON format.
    Builder& Action(std::string type, Json settings = Json::object());
    // An action of type T made here (registered or not), set up by `configure`.
    template <class T>
    Builder& Add(std::function<void(T&)> configure = nullptr, std::string type = "") {
        ActionEntry entry;
        entry.type = type.empty() ? typeid(T).name() : std::move(type);
        entry.factory = [] { return std::make_unique<T>(); };
        if (configure)
            entry.configure = [configure](fsm::Action& a) { configure(static_cast<T&>(a)); };
        return AddEntry(std::move(entry));
    }
    Builder& Transition(std::string event, std::string to);
    Builder& Global(std::string event, std::string to);
    std::shared_ptr<const Description> Build();

  private:
    Builder& AddEntry(ActionEntry entry);
    std::shared_ptr<Description> d_;
};

// Applies JSON settings to an action through its visitor. Throws DescriptionError with
// `path` (of the settings object) in front of the setting's own path.
void ApplySettings(Action& action, const Json& settings, const std::string& file,
                   const std::string& path);

namespace detail {
// `path` with `key` appended as one JSON-pointer step ("~" and "/" escaped).
std::string Pointer(const std::string& path, std::string_view key);
// Makes one action of an entry (type or factory, Reset, settings, configure hook, links bound in
// `vars`). Throws DescriptionError naming `path`.
std::unique_ptr<Action> MakeAction(const ActionEntry& entry, Variables& vars,
                                   const std::string& file, const std::string& path);
// Checks names, transitions, action types and settings of a description.
void Check(const Description& d);
}  // namespace detail

}  // namespace fsm
