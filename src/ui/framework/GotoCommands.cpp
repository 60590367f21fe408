/*
 * Reads, writes and judges lists of goto commands. Parse checks size, nesting, syntax and shape in
 * that order, and ParseEnciphered deciphers its text and hands it to Parse, so both forms meet the
 * same checks. The reading helpers throw Malformed on a fault, which Parse turns into a null list
 * with a reason. GotoKindsOf derives from a command's set fields what it does, and
 * GotoPolicy::Check weighs those kinds against the list's source. Parsing never consults the
 * policy, so whoever runs a list has to call Check first.
 */
#include "ui/framework/GotoCommands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "base/JsonInteger.h"
#include "data/ConstDict.h"
#include "utility/QXCiphers.h"

namespace qx {

namespace {

using Json = nlohmann::json;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char can give for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Refused before anything is built.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The deepest nesting of arrays and objects, counted outside strings; stops early past `limit`.
int NestingDepth(std::string_view text, int limit) {
    // For example, {"Items":[{"Sid":5}]} gives 3: the outer object, the array and the command.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it are still not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 8 the ninth open bracket returns 9; the caller only needs to know
            // that the limit is passed.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets can take this below zero, but such text is not JSON and the
            // parser refuses it afterwards.
            --depth;
        }
    }
    return deepest;
}

// Strict JSON; a key repeated in one object (in any letter case) is a fault, since the reader
// would otherwise keep one of them silently.
Json ParseStrictJson(std::string_view text) {
    // One set for each object still open, the innermost last, so a key counts as repeated only
    // within its own object: two commands may both have Sid.
    std::vector<std::set<std::string>> keys;
    std::string repeated;
    Json::parser_callback_t onEvent = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            keys.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!keys.empty()) keys.pop_back();
        } else if (event == Json::parse_event_t::key && !keys.empty()) {
            // Folded to lower case because fields are matched that way later: Sid and sid in one
            // object would name the same field.
            auto key = Lower(parsed.get<std::string>());
            if (!keys.back().insert(key).second && repeated.empty()) repeated = key;
        }
        // Keeps every parsed value; the callback only watches.
        return true;
    };
    Json doc;
    try {
        // The last two arguments make the parser throw on a fault and treat comments as faults.
        doc = Json::parse(text.begin(), text.end(), onEvent, true, false);
    } catch (const Json::exception& e) {
        throw Malformed(std::string("not JSON: ") + e.what());
    }
    // Looked at after the parse, so a syntax fault is reported ahead of a repeated key.
    if (!repeated.empty()) throw Malformed("key \"" + repeated + "\" given twice");
    return doc;
}

// Takes 5 and the text "5" alike. 5.0 is refused because JSON reads it as a floating-point number.
int32_t WholeNumber(const Json& value, const std::string& where) {
    if (value.is_number_integer()) {
        if (auto v = JsonIntegerIf<int32_t>(value)) return *v;
        throw Malformed(where + ": out of the 32-bit range");
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        int32_t v = 0;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        auto [end, ec] = std::from_chars(first, last, v);
        // All of the text must be used up, so "5x" fails, as do " 5" and "+5", which from_chars
        // does not accept; "2147483648" fails through ec as out of range.
        if (!text.empty() && ec == std::errc() && end == last) return v;
        throw Malformed(where + ": the text is not a whole 32-bit number");
    }
    throw Malformed(where + ": not a whole number");
}

// A null gives no text, so a null Request does not make a command a request in GotoKindsOf, while
// an empty text does.
std::optional<std::string> Text(const Json& value, const std::string& where) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::nullopt;
    throw Malformed(where + ": not a text");
}

std::shared_ptr<QXGotoCmd> ReadCommand(const Json& item, size_t index) {
    const std::string at = "command " + std::to_string(index);
    if (!item.is_object()) throw Malformed(at + " is not an object");
    auto cmd = std::make_shared<QXGotoCmd>();
    for (const auto& [key, value] : item.items()) {
        const auto name = Lower(key);
        // Keeps the key as written, so a message reads like "command 0 Sid: not a whole number";
        // commands are counted from 0.
        const std::string where = at + " " + key;
        if (name == "sid")
            cmd->set_Sid(WholeNumber(value, where));
        else if (name == "guid")
            cmd->set_Guid(WholeNumber(value, where));
        else if (name == "extraid")
            cmd->set_ExtraId(WholeNumber(value, where));
        else if (name == "delay")
            cmd->set_Delay(WholeNumber(value, where));
        else if (name == "functionid")
            cmd->set_FunctionId(WholeNumber(value, where));
        else if (name == "msg")
            cmd->set_Msg(Text(value, where));
        else if (name == "request")
            cmd->set_Request(Text(value, where));
        else if (name == "script")
            cmd->set_Script(Text(value, where));
    }
    return cmd;
}

std::shared_ptr<QXGotoCmdList> ReadList(std::string_view text) {
    // The size and nesting checks only scan the text, so an oversized one is turned away before
    // the parser builds anything.
    if (text.size() > GotoCodec::MaxTextBytes) throw Malformed("text longer than the limit");
    if (NestingDepth(text, GotoCodec::MaxDepth) > GotoCodec::MaxDepth)
        throw Malformed("nested deeper than the limit");
    const Json doc = ParseStrictJson(text);
    if (!doc.is_object()) throw Malformed("not an object");
    // Points into doc, which therefore has to outlive the loop below. At most one key can match,
    // since repeated keys were refused already.
    const Json* items = nullptr;
    for (const auto& [key, value] : doc.items())
        if (Lower(key) == "items") items = &value;
    if (!items) throw Malformed("required field Items not set");
    if (!items->is_array()) throw Malformed("Items is not an array");
    if (items->empty()) throw Malformed("the list holds no commands");
    if (items->size() > GotoCodec::MaxCommands) throw Malformed("more commands than the limit");
    auto commands = std::make_shared<std::vector<std::shared_ptr<QXGotoCmd>>>();
    // Keeps the list's order; the first faulty command throws and the commands read before it are
    // dropped.
    for (size_t i = 0; i < items->size(); ++i) commands->push_back(ReadCommand((*items)[i], i));
    return std::make_shared<QXGotoCmdList>(commands);
}

}  // namespace

const char* GotoSourceName(GotoSource source) {
    switch (source) {
        case GotoSource::Config:
            return "configuration";
        case GotoSource::Server:
            return "server";
        case GotoSource::PlayerContent:
            return "player content";
        case GotoSource::WebPage:
            return "web page";
    }
    // Reached only by a number cast to the enum that none of the cases names.
    return "unknown";
}

const char* GotoKindName(GotoKind kind) {
    switch (kind) {
        case GotoKind::Screen:
            return "screen";
        case GotoKind::Press:
            return "function press";
        case GotoKind::Request:
            return "request";
        case GotoKind::Recharge:
            return "payment";
        case GotoKind::OpenWeb:
            return "web page";
        case GotoKind::ExitGame:
            return "exit";
        case GotoKind::OpenUrl:
            return "outside address";
        case GotoKind::SdkUI:
            return "SDK screen";
        case GotoKind::Function:
            return "function";
    }
    return "unknown";
}

// The first of sid, guid and function id that counts decides. A sid counts once set, even as 0,
// while a guid or function id of 0 is taken as absent. Sid 7 with Guid 9 and a request gives
// Screen and Request.
std::vector<GotoKind> GotoKindsOf(const QXGotoCmd& cmd) {
    std::vector<GotoKind> kinds;
    if (cmd.__isset.sid) {
        switch (cmd.get_Sid()) {
            case GotoAction::Recharge:
                return {GotoKind::Recharge};
            case GotoAction::OpenWeb:
                return {GotoKind::OpenWeb};
            case GotoAction::ExitGame:
                return {GotoKind::ExitGame};
            case GotoAction::OpenUrl:
                return {GotoKind::OpenUrl};
            case GotoAction::SdkUI:
                return {GotoKind::SdkUI};
            default:
                kinds.push_back(GotoKind::Screen);
        }
    } else if (cmd.__isset.guid && cmd.get_Guid() != 0) {
        kinds.push_back(GotoKind::Press);
    } else if (cmd.__isset.functionId && cmd.get_FunctionId() != 0) {
        kinds.push_back(GotoKind::Function);
    }
    // The screen's side sends a screen command's request too.
    if (cmd.__isset.request && cmd.get_Request()) kinds.push_back(GotoKind::Request);
    // Empty for a command with none of these fields, which Check then lets pass.
    return kinds;
}

GotoParse GotoCodec::Parse(std::string_view json) {
    try {
        return {ReadList(json), {}};
    } catch (const Malformed& e) {
        // Only Malformed becomes a reason; other exceptions, such as a failed allocation, go on to
        // the caller.
        return {nullptr, e.what()};
    }
}

GotoParse GotoCodec::ParseEnciphered(std::string_view hex) {
    const auto key = KeyText();
    if (key.empty()) return {nullptr, "no key for enciphered lists is configured"};
    // A byte takes two digits, and 32 more leave room for 16 bytes beyond the limit; Parse applies
    // the exact limit to the deciphered text.
    if (hex.size() > 2 * MaxTextBytes + 32) return {nullptr, "text longer than the limit"};
    if (hex.size() % 2 != 0) return {nullptr, "odd number of hexadecimal digits"};
    auto plain = utility::Ciphers::DesDecryptX2(std::string(hex), key);
    if (!plain) return {nullptr, "the text does not decipher"};
    return Parse(*plain);
}

std::string GotoCodec::ToJson(const QXGotoCmdList& list) {
    using Out = nlohmann::ordered_json;
    // The ordered form writes keys in the order they are added below, where the default JSON type
    // would sort them by name.
    Out items = Out::array();
    // A list without commands is written as an empty Items array, which Parse refuses to read
    // back.
    if (const auto& commands = list.get_Items()) {
        for (const auto& cmd : *commands) {
            Out item = Out::object();
            if (!cmd) {
                // A null command is written as an empty object, so the commands after it keep
                // their positions.
                items.push_back(item);
                continue;
            }
            const auto& set = cmd->__isset;
            if (set.sid) item["Sid"] = cmd->get_Sid();
            if (set.guid) item["Guid"] = cmd->get_Guid();
            if (set.extraId) item["ExtraId"] = cmd->get_ExtraId();
            if (set.delay) item["Delay"] = cmd->get_Delay();
            // A text field that is set but holds no text is left out, so a null does not survive
            // writing and reading back.
            if (set.msg && cmd->get_Msg()) item["Msg"] = *cmd->get_Msg();
            if (set.request && cmd->get_Request()) item["Request"] = *cmd->get_Request();
            if (set.functionId) item["FunctionId"] = cmd->get_FunctionId();
            if (set.script && cmd->get_Script()) item["Script"] = *cmd->get_Script();
            items.push_back(std::move(item));
        }
    }
    Out root = Out::object();
    root["Items"] = std::move(items);
    // Throws when a text is not valid UTF-8, as the library's dump does by default.
    return root.dump();
}

std::string GotoCodec::Encipher(const std::string& json) {
    const auto key = KeyText();
    // An empty result therefore means that no key is configured.
    if (key.empty()) return {};
    return utility::Ciphers::DesEncryptX2(json, key);
}

std::string GotoCodec::KeyText() { return ConstDict::Instance().Get(KeyTextId); }

GotoPolicy::Decision GotoPolicy::Check(const QXGotoCmdList& list, GotoSource source) {
    if (Trusted(source)) return {};
    // Holds the first kind that needs consent while the loop goes on, because a refusal further
    // down outweighs it. From player content, a payment followed by a request ends as Refuse, not
    // Ask.
    Decision ask;
    const auto& commands = list.get_Items();
    if (!commands) return {};
    for (size_t i = 0; i < commands->size(); ++i) {
        const auto& cmd = (*commands)[i];
        // A null command is skipped but still counted, so the number in a reason is the position
        // in the list.
        if (!cmd) continue;
        for (auto kind : GotoKindsOf(*cmd)) {
            // Gives reasons such as "a payment (command 0) from web page is refused".
            const std::string what = std::string(GotoKindName(kind)) + " (command " +
                                     std::to_string(i) + ") from " + GotoSourceName(source);
            switch (kind) {
                case GotoKind::Screen:
                case GotoKind::Press:
                    break;
                case GotoKind::Request:
                case GotoKind::Function:
                    return {Verdict::Refuse, kind, "a " + what + " is refused"};
                // Takes payments, both outside address kinds, exit and the SDK screen. A kind
                // added to the enum later lands here too, so it asks or is refused until it gets a
                // case of its own.
                default:
                    // A page shown in the game may open screens and press functions, nothing
                    // else; the player is not asked on its behalf.
                    if (source == GotoSource::WebPage)
                        return {Verdict::Refuse, kind, "a " + what + " is refused"};
                    if (ask.verdict == Verdict::Run)
                        ask = {Verdict::Ask, kind, "a " + what + " needs the player's consent"};
            }
        }
    }
    // Still Run when no command asked for consent.
    return ask;
}

}  // namespace qx
