/*
 * Turns a machine description, given as JSON text or as builder calls, into a shared Description,
 * and refuses a faulty one with the path of the fault. Text goes from LoadFile or LoadFolder
 * through Parse to FromJson, which reads the structure but leaves action settings as raw JSON.
 * Both FromJson and Builder::Build pass the result to detail::Check, which makes a trial instance
 * of each action to test its settings and links. Actions describe their own settings through
 * VisitSettings: JsonApplier writes the JSON values into them first, and LinkBinder then ties
 * links to variables.
 */
#include "fsm/Description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/JsonInteger.h"
#include "fsm/ActionTypes.h"

namespace fsm {

namespace {

using detail::Pointer;

[[noreturn]] void Fail(const std::string& file, const std::string& path, std::string what) {
    throw DescriptionError(file, path, std::move(what));
}

float NumberAsFloat(const Json& j, const std::string& file, const std::string& path) {
    if (!j.is_number()) Fail(file, path, "expected a number");
    double d = j.get<double>();
    // The limit lies just under the largest float, about 3.4028e38, because converting a double
    // beyond a float's range is undefined. So 1e39 is refused, while 0.1 passes and is rounded to
    // the nearest float.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) Fail(file, path, "number out of range");
    return static_cast<float>(d);
}

Value ScalarFromJson(const Json& j, VarType kind, const std::string& file,
                     const std::string& path) {
    switch (kind) {
        case VarType::Int: {
            // The JSON library keeps 3.0 as a floating-point number, so it is refused here
            // although its value is whole.
            if (!j.is_number_integer()) Fail(file, path, "expected an integer");
            const auto v = qx::JsonIntegerIf<int32_t>(j);
            if (!v) Fail(file, path, "integer out of range");
            return Value(static_cast<int>(*v));
        }
        case VarType::Float:
            return Value(NumberAsFloat(j, file, path));
        case VarType::Bool:
            if (!j.is_boolean()) Fail(file, path, "expected true or false");
            return Value(j.get<bool>());
        case VarType::String:
            if (!j.is_string()) Fail(file, path, "expected a text");
            return Value(j.get<std::string>());
        case VarType::Object:
        case VarType::SceneObject:
            // Objects exist only at run time: a description can hold none.
            if (!j.is_null()) Fail(file, path, "an object can only be null in a description");
            return Value::Default(kind);
        case VarType::Vector3: {
            if (!j.is_array() || j.size() != 3) Fail(file, path, "expected [x, y, z]");
            return Value(engine::Vector3(NumberAsFloat(j[0], file, Pointer(path, "0")),
                                         NumberAsFloat(j[1], file, Pointer(path, "1")),
                                         NumberAsFloat(j[2], file, Pointer(path, "2"))));
        }
        case VarType::Quaternion: {
            if (!j.is_array() || j.size() != 4) Fail(file, path, "expected [x, y, z, w]");
            return Value(engine::Quaternion(NumberAsFloat(j[0], file, Pointer(path, "0")),
                                            NumberAsFloat(j[1], file, Pointer(path, "1")),
                                            NumberAsFloat(j[2], file, Pointer(path, "2")),
                                            NumberAsFloat(j[3], file, Pointer(path, "3"))));
        }
        // Reached only for a list's element kind, since ValueFromJson handles a list itself; the
        // break leads to the failure below.
        case VarType::Array:
            break;
    }
    Fail(file, path, "arrays cannot hold arrays");
}

// The element kind matters only for an array, whose items are read one by one with their index in
// the path: a bad third item of "/variables/path/value" is reported at "/variables/path/value/2".
Value ValueFromJson(const Json& j, VarType kind, VarType element, const std::string& file,
                    const std::string& path) {
    if (kind != VarType::Array) return ScalarFromJson(j, kind, file, path);
    if (!j.is_array()) Fail(file, path, "expected a list");
    Array a{element, {}};
    for (size_t i = 0; i < j.size(); ++i)
        a.items.push_back(ScalarFromJson(j[i], element, file, Pointer(path, std::to_string(i))));
    return Value(std::move(a));
}

// The inverse of ValueFromJson, so each form written here must be one that it reads back: object
// references become null, and a quaternion keeps the order x, y, z, w.
Json ValueToJson(const Value& v) {
    struct Visitor {
        Json operator()(int x) const { return x; }
        // Widening a float to the JSON library's double is exact, so reading it back gives the
        // same float, though 0.1 is held as about 0.100000001.
        Json operator()(float x) const { return x; }
        Json operator()(bool x) const { return x; }
        Json operator()(const std::string& x) const { return x; }
        Json operator()(const ObjectRef&) const { return nullptr; }
        Json operator()(const SceneRef&) const { return nullptr; }
        Json operator()(const engine::Vector3& x) const { return Json::array({x.x, x.y, x.z}); }
        Json operator()(const engine::Quaternion& x) const {
            return Json::array({x.x, x.y, x.z, x.w});
        }
        Json operator()(const Array& x) const {
            Json out = Json::array();
            for (const Value& item : x.items) out.push_back(std::visit(*this, item.data));
            return out;
        }
    };
    return std::visit(Visitor{}, v.data);
}

// Makes a misspelt member an error: a state with "transition" in place of "transitions" fails at
// that member's path instead of silently losing its transitions.
void CheckKeys(const Json& obj, std::initializer_list<std::string_view> allowed,
               const std::string& file, const std::string& path) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail(file, Pointer(path, it.key()), "unknown member");
    }
}

// Applies a settings object to the fields an action visits; refuses members it does not visit.
class JsonApplier : public SettingVisitor {
  public:
    // Keeps references to the object and the file name, so both must outlive the applier; path and
    // owner are its own copies.
    JsonApplier(const Json& obj, const std::string& file, std::string path, std::string owner)
        : obj_(obj), file_(file), path_(std::move(path)), owner_(std::move(owner)) {
        if (!obj_.is_object()) Fail(file_, path_, "expected an object of settings");
    }
    void Field(std::string_view name, SettingBase& s) override {
        // A setting absent from the JSON keeps whatever value the action gave it.
        const Json* j = Take(name);
        if (!j) return;
        std::string p = Pointer(path_, name);
        if (s.declaresKind()) {
            // The cast relies on declaresKind() being true only for an AnySetting.
            FieldOfAnyKind(*j, static_cast<AnySetting&>(s), p);
        } else if (j->is_null()) {
            s.SetNone();
        } else if (j->is_object()) {
            // ValueFromJson reads no constant from an object, so an object here can only be a
            // link. The size test refuses extra members, as in {"var": "v", "value": 1}.
            if (j->size() != 1 || !j->contains("var") || !(*j)["var"].is_string() ||
                (*j)["var"].get<std::string>().empty())
                Fail(file_, p, "expected a constant or {\"var\": \"<variable>\"}");
            s.Link((*j)["var"].get<std::string>());
        } else {
            s.SetConstantValue(ValueFromJson(*j, s.kind(), s.element(), file_, p));
        }
    }
    // The setting has no fixed kind, so the JSON must supply it. Declare has to run before the
    // value is read, because ValueFromJson is given the setting's kind() and element().
    void FieldOfAnyKind(const Json& j, AnySetting& s, const std::string& p) {
        if (j.is_null()) {
            s.SetNone();
            return;
        }
        if (!j.is_object())
            Fail(file_, p, "expected {\"type\": ..., \"value\": ...} or {\"var\": ...}");
        CheckKeys(j, {"type", "element", "value", "var"}, file_, p);
        if (j.contains("type")) {
            if (!j["type"].is_string()) Fail(file_, Pointer(p, "type"), "expected a kind name");
            auto type = VarTypeFromName(j["type"].get<std::string>());
            if (!type)
                Fail(file_, Pointer(p, "type"),
                     "unknown kind '" + j["type"].get<std::string>() + "'");
            VarType element = VarType::Int;
            if (*type == VarType::Array) {
                auto e = j.contains("element") && j["element"].is_string()
                             ? VarTypeFromName(j["element"].get<std::string>())
                             : std::nullopt;
                if (!e || *e == VarType::Array)
                    Fail(file_, Pointer(p, "element"), "an array needs its element kind");
                element = *e;
            }
            s.Declare(*type, element);
        }
        if (j.contains("var")) {
            if (!j["var"].is_string() || j["var"].get<std::string>().empty())
                Fail(file_, Pointer(p, "var"), "expected a variable name");
            if (j.contains("value")) Fail(file_, Pointer(p, "value"), "a link has no value");
            s.Link(j["var"].get<std::string>());
            return;
        }
        if (!j.contains("type")) Fail(file_, p, "a constant needs its \"type\"");
        if (!j.contains("value")) Fail(file_, Pointer(p, "value"), "a constant needs its value");
        s.SetConstantValue(
            ValueFromJson(j["value"], s.kind(), s.element(), file_, Pointer(p, "value")));
    }
    // An event setting has three outcomes: absent keeps the current name, null clears it, and a
    // text replaces it. The name is not compared with the machine's transitions.
    void Event(std::string_view name, EventName& e) override {
        const Json* j = Take(name);
        if (!j) return;
        if (j->is_null()) {
            e.name.clear();
        } else if (j->is_string()) {
            e.name = j->get<std::string>();
        } else {
            Fail(file_, Pointer(path_, name), "expected an event name or null");
        }
    }
    // Must run after the action has visited its settings: a member that no visit took is one the
    // action does not know.
    void Finish() {
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!used_.contains(it.key()))
                Fail(file_, Pointer(path_, it.key()), "unknown setting of " + owner_);
    }

  protected:
    // The length comes from the JSON list, so the list's current size is ignored, and resize runs
    // before the elements are filled. Each element gets its own applier and its own Finish, which
    // makes an unknown member of one element an error at that element's path.
    void ListOf(std::string_view name, size_t, const std::function<void(size_t)>& resize,
                const std::function<void(size_t, SettingVisitor&)>& element) override {
        const Json* j = Take(name);
        if (!j) return;
        std::string p = Pointer(path_, name);
        if (!j->is_array()) Fail(file_, p, "expected a list");
        resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            JsonApplier child((*j)[i], file_, Pointer(p, std::to_string(i)), owner_);
            element(i, child);
            child.Finish();
        }
    }

  private:
    // Records the name as used, which Finish depends on. The pointer returned leads into the JSON
    // object and is valid only as long as that object is.
    const Json* Take(std::string_view name) {
        auto it = obj_.find(std::string(name));
        if (it == obj_.end()) return nullptr;
        used_.insert(std::string(name));
        return &*it;
    }
    const Json& obj_;
    const std::string& file_;
    std::string path_;
    std::string owner_;
    std::set<std::string> used_;
};

// Resolves links against the machine's variables, naming the setting that fails.
class LinkBinder : public SettingVisitor {
  public:
    LinkBinder(Variables& vars, const std::string& file, std::string path)
        : vars_(vars), file_(file), path_(std::move(path)) {}
    void Field(std::string_view name, SettingBase& s) override {
        // Only a failed Bind is examined further: if the variable exists, its kind does not suit
        // the setting; otherwise the name is unknown.
        if (s.Bind(vars_)) return;
        const Variable* v = vars_.Find(s.linkName());
        Fail(file_, Pointer(path_, name),
             v ? "variable '" + s.linkName() + "' is " + std::string(VarTypeName(v->type)) +
                     ", the setting takes " + std::string(VarTypeName(s.kind()))
               : "no variable '" + s.linkName() + "'");
    }
    void Event(std::string_view, EventName&) override {}

  protected:
    void ListOf(std::string_view name, size_t size, const std::function<void(size_t)>&,
                const std::function<void(size_t, SettingVisitor&)>& element) override {
        std::string p = Pointer(path_, name);
        for (size_t i = 0; i < size; ++i) {
            LinkBinder child(vars_, file_, Pointer(p, std::to_string(i)));
            element(i, child);
        }
    }

  private:
    Variables& vars_;
    const std::string& file_;
    std::string path_;
};

// Returns the pairs in the order of the JSON object, which ordered_json preserves. Whether the
// named states exist is left to Check, since a transition may name a state that is read later.
std::vector<std::pair<std::string, std::string>> ReadTransitions(const Json& j,
                                                                 const std::string& file,
                                                                 const std::string& path) {
    if (!j.is_object()) Fail(file, path, "expected an object of event: state");
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key().empty()) Fail(file, path, "an event name is empty");
        if (!it->is_string()) Fail(file, Pointer(path, it.key()), "expected a state name");
        out.emplace_back(it.key(), it->get<std::string>());
    }
    return out;
}

}  // namespace

// The base class is initialised before the members, so file and path are still whole when the
// message is put together and are moved from only afterwards. With an empty path the message is
// just "a.json: cannot be read".
DescriptionError::DescriptionError(std::string file, std::string path, const std::string& what)
    : qx::Exception(file + ": " + (path.empty() ? std::string() : path + ": ") + what),
      file_(std::move(file)),
      path_(std::move(path)) {}

const StateEntry* Description::FindState(std::string_view stateName) const {
    for (const StateEntry& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

void ApplySettings(Action& action, const Json& settings, const std::string& file,
                   const std::string& path) {
    JsonApplier applier(settings, file, path, action.typeName());
    action.VisitSettings(applier);
    applier.Finish();
}

// Lets MakeAction name an action that came from a factory, as the message about an unknown setting
// quotes typeName().
struct ActionAccess {
    static void SetTypeName(Action& a, const std::string& name) { a.typeName_ = name; }
};

// A key becomes one step even if it contains separators: Pointer("/states", "a/b~c") gives
// "/states/a~1b~0c". Each character is escaped in a single pass, so the "~" of an inserted "~1" is
// not escaped again.
std::string detail::Pointer(const std::string& path, std::string_view key) {
    std::string out = path + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The order of steps matters. Reset comes before the settings so that they have the last word over
// it, the configure hook can then override the settings, and binding comes last so that links made
// by the hook are resolved as well.
std::unique_ptr<Action> detail::MakeAction(const ActionEntry& entry, Variables& vars,
                                           const std::string& file, const std::string& path) {
    std::unique_ptr<Action> action;
    if (entry.factory) {
        action = entry.factory();
        ActionAccess::SetTypeName(*action, entry.type);
        action->Reset();
    } else {
        action = ActionTypes::Create(entry.type);
        if (!action) Fail(file, Pointer(path, "type"), "unknown action type '" + entry.type + "'");
    }
    ApplySettings(*action, entry.settings, file, Pointer(path, "settings"));
    if (entry.configure) entry.configure(*action);
    LinkBinder binder(vars, file, Pointer(path, "settings"));
    action->VisitSettings(binder);
    return action;
}

// Makes actions for real, so factories and configure hooks from the builder run here and again for
// each machine built; they have to bear being called repeatedly. Throws at the first fault found.
void detail::Check(const Description& d) {
    const std::string& file = d.file;
    if (d.name.empty()) Fail(file, "/name", "a machine needs a name");
    if (d.states.empty()) Fail(file, "/states", "a machine needs at least one state");
    Variables vars;
    for (const VariableEntry& v : d.variables) {
        if (v.name.empty()) Fail(file, "/variables", "a variable name is empty");
        if (vars.Find(v.name)) Fail(file, Pointer("/variables", v.name), "declared twice");
        vars.Add(v.name, v.initial);
    }
    // All state names are collected before a target is checked, so that a transition may lead to a
    // state listed further down.
    std::set<std::string> names;
    for (const StateEntry& s : d.states) {
        if (s.name.empty()) Fail(file, "/states", "a state name is empty");
        if (!names.insert(s.name).second) Fail(file, Pointer("/states", s.name), "declared twice");
    }
    // An empty start is allowed and means the first state, which is why the list of states must
    // not be empty.
    if (!d.start.empty() && !names.contains(d.start))
        Fail(file, "/start", "no state '" + d.start + "'");
    // Events are compared within one list only. The same event may stand in a state and in the
    // global transitions, where Machine::TakeTransition lets the state's own entry win.
    auto checkTargets = [&](const auto& transitions, const std::string& path) {
        std::set<std::string> events;
        for (const auto& [event, to] : transitions) {
            if (!events.insert(event).second) Fail(file, Pointer(path, event), "declared twice");
            if (!names.contains(to)) Fail(file, Pointer(path, event), "no state '" + to + "'");
        }
    };
    checkTargets(d.globalTransitions, "/globalTransitions");
    for (const StateEntry& s : d.states) {
        std::string sp = Pointer("/states", s.name);
        checkTargets(s.transitions, Pointer(sp, "transitions"));
        for (size_t i = 0; i < s.actions.size(); ++i)
            MakeAction(s.actions[i], vars, file,
                       Pointer(Pointer(sp, "actions"), std::to_string(i)));
    }
}

// Checks the JSON's shape as it goes, while rules that span the whole machine, such as transition
// targets, wait for Check. An exception drops the partly filled description, so a caller gets a
// complete one or none.
std::shared_ptr<const Description> Description::FromJson(const Json& j, std::string file) {
    auto d = std::make_shared<Description>();
    d->file = std::move(file);
    const std::string& f = d->file;
    if (!j.is_object()) Fail(f, "", "expected an object");
    CheckKeys(j, {"name", "start", "variables", "globalTransitions", "states"}, f, "");
    if (!j.contains("name") || !j["name"].is_string()) Fail(f, "/name", "expected a text");
    d->name = j["name"].get<std::string>();
    if (j.contains("start")) {
        if (!j["start"].is_string()) Fail(f, "/start", "expected a state name");
        d->start = j["start"].get<std::string>();
    }
    if (j.contains("variables")) {
        const Json& vars = j["variables"];
        if (!vars.is_object()) Fail(f, "/variables", "expected an object of variables");
        for (auto it = vars.begin(); it != vars.end(); ++it) {
            std::string p = Pointer("/variables", it.key());
            const Json& v = *it;
            if (!v.is_object()) Fail(f, p, "expected {\"type\": ..., \"value\": ...}");
            CheckKeys(v, {"type", "element", "value"}, f, p);
            if (!v.contains("type") || !v["type"].is_string())
                Fail(f, Pointer(p, "type"), "expected a kind name");
            auto type = VarTypeFromName(v["type"].get<std::string>());
            if (!type)
                Fail(f, Pointer(p, "type"), "unknown kind '" + v["type"].get<std::string>() + "'");
            VarType element = VarType::Int;
            if (*type == VarType::Array) {
                if (!v.contains("element") || !v["element"].is_string())
                    Fail(f, Pointer(p, "element"), "an array needs its element kind");
                auto e = VarTypeFromName(v["element"].get<std::string>());
                if (!e || *e == VarType::Array)
                    Fail(f, Pointer(p, "element"), "not an element kind");
                element = *e;
            } else if (v.contains("element")) {
                Fail(f, Pointer(p, "element"), "only arrays have an element kind");
            }
            Value initial = v.contains("value")
                                ? ValueFromJson(v["value"], *type, element, f, Pointer(p, "value"))
                                : Value::Default(*type, element);
            d->variables.push_back({it.key(), std::move(initial)});
        }
    }
    if (j.contains("globalTransitions"))
        d->globalTransitions = ReadTransitions(j["globalTransitions"], f, "/globalTransitions");
    if (!j.contains("states") || !j["states"].is_object())
        Fail(f, "/states", "expected an object of states");
    const Json& states = j["states"];
    // The order of the states in the JSON is kept and has a meaning: the first one is where a
    // machine without "start" begins.
    for (auto it = states.begin(); it != states.end(); ++it) {
        std::string sp = Pointer("/states", it.key());
        const Json& s = *it;
        if (!s.is_object()) Fail(f, sp, "expected a state object");
        CheckKeys(s, {"actions", "transitions"}, f, sp);
        StateEntry state;
        state.name = it.key();
        if (s.contains("actions")) {
            const Json& actions = s["actions"];
            if (!actions.is_array()) Fail(f, Pointer(sp, "actions"), "expected a list of actions");
            for (size_t i = 0; i < actions.size(); ++i) {
                std::string ap = Pointer(Pointer(sp, "actions"), std::to_string(i));
                const Json& a = actions[i];
                if (!a.is_object()) Fail(f, ap, "expected an action object");
                CheckKeys(a, {"type", "settings"}, f, ap);
                if (!a.contains("type") || !a["type"].is_string())
                    Fail(f, Pointer(ap, "type"), "expected an action type name");
                ActionEntry entry;
                entry.type = a["type"].get<std::string>();
                // Stored unread, because only the action itself knows the names and kinds of its
                // settings; Check tests them through MakeAction. When absent, the entry keeps its
                // empty object.
                if (a.contains("settings")) entry.settings = a["settings"];
                state.actions.push_back(std::move(entry));
            }
        }
        if (s.contains("transitions"))
            state.transitions = ReadTransitions(s["transitions"], f, Pointer(sp, "transitions"));
        d->states.push_back(std::move(state));
    }
    detail::Check(*d);
    return d;
}

// A syntax error is turned into a DescriptionError with its byte position, so callers handle one
// exception type for broken text and broken content. The file name is moved only after parsing, as
// the handler still needs it.
std::shared_ptr<const Description> Description::Parse(std::string_view text, std::string file) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        Fail(file, "", std::string("malformed JSON at byte ") + std::to_string(e.byte));
    }
    return FromJson(j, std::move(file));
}

std::shared_ptr<const Description> Description::LoadFile(const std::string& path) {
    // Binary mode keeps line ends as they are, so that a byte position reported by Parse matches
    // the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "", "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

std::vector<std::shared_ptr<const Description>> Description::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code form returns false for a missing folder instead of throwing, so the caller
    // sees a DescriptionError.
    if (!fs::is_directory(folder, ec)) Fail(folder, "", "is not a folder");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    // Directory order is unspecified. Sorting makes the result repeatable and ensures that, of two
    // files with the same machine name, the later one by path is reported.
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<const Description>> out;
    std::set<std::string> names;
    for (const std::string& file : files) {
        auto d = LoadFile(file);
        if (!names.insert(d->name).second)
            Fail(file, "/name", "machine '" + d->name + "' is described twice in the folder");
        out.push_back(std::move(d));
    }
    return out;
}

// Writes the form that FromJson reads, leaving out most parts that are empty. A factory-made
// action is written with its type name but not its factory, so loading it again needs that name in
// the type registry.
Json Description::ToJson() const {
    Json j = Json::object();
    j["name"] = name;
    if (!start.empty()) j["start"] = start;
    if (!variables.empty()) {
        Json vars = Json::object();
        for (const VariableEntry& v : variables) {
            Json entry = {{"type", VarTypeName(v.initial.type())}};
            if (v.initial.type() == VarType::Array)
                entry["element"] = VarTypeName(std::get<Array>(v.initial.data).element);
            entry["value"] = ValueToJson(v.initial);
            vars[v.name] = std::move(entry);
        }
        j["variables"] = std::move(vars);
    }
    if (!globalTransitions.empty()) {
        Json g = Json::object();
        for (const auto& [event, to] : globalTransitions) g[event] = to;
        j["globalTransitions"] = std::move(g);
    }
    Json states_ = Json::object();
    for (const StateEntry& s : states) {
        Json state = Json::object();
        Json actions = Json::array();
        for (const ActionEntry& a : s.actions) {
            Json action = {{"type", a.type}};
            if (!a.settings.empty()) action["settings"] = a.settings;
            actions.push_back(std::move(action));
        }
        state["actions"] = std::move(actions);
        if (!s.transitions.empty()) {
            Json t = Json::object();
            for (const auto& [event, to] : s.transitions) t[event] = to;
            state["transitions"] = std::move(t);
        }
        states_[s.name] = std::move(state);
    }
    j["states"] = std::move(states_);
    return j;
}

// The double braces make the JSON library build an object from a name and value pair: Link("v")
// gives {"var": "v"}.
Json Link(std::string variable) { return Json{{"var", std::move(variable)}}; }

Builder::Builder(const std::string& name) : d_(std::make_shared<Description>()) {
    d_->name = name;
    d_->file = "<builder " + name + ">";
}

Builder& Builder::Variable(std::string name, Value initial) {
    d_->variables.push_back({std::move(name), std::move(initial)});
    return *this;
}

Builder& Builder::Start(std::string state) {
    d_->start = std::move(state);
    return *this;
}

// Later Action, Add and Transition calls apply to this state until the next State call. Names are
// not checked before Build.
Builder& Builder::State(std::string name) {
    d_->states.push_back(StateEntry{std::move(name), {}, {}});
    return *this;
}

Builder& Builder::Action(std::string type, Json settings) {
    ActionEntry entry;
    entry.type = std::move(type);
    entry.settings = std::move(settings);
    return AddEntry(std::move(entry));
}

// Action and Add both end here, so the rule that a state must exist first is kept in one place for
// them; back() on an empty vector would be undefined.
Builder& Builder::AddEntry(ActionEntry entry) {
    if (d_->states.empty())
        throw qx::InvalidOperationException("Builder: an action needs a State() first");
    d_->states.back().actions.push_back(std::move(entry));
    return *this;
}

Builder& Builder::Transition(std::string event, std::string to) {
    if (d_->states.empty())
        throw qx::InvalidOperationException("Builder: a transition needs a State() first");
    d_->states.back().transitions.emplace_back(std::move(event), std::move(to));
    return *this;
}

Builder& Builder::Global(std::string event, std::string to) {
    d_->globalTransitions.emplace_back(std::move(event), std::move(to));
    return *this;
}

// Returns a copy, so later calls on the builder cannot change a description that machines already
// share. If the check throws, the builder keeps what it holds.
std::shared_ptr<const Description> Builder::Build() {
    detail::Check(*d_);
    return std::make_shared<Description>(*d_);
}

}  // namespace fsm
