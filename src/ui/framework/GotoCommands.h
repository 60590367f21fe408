#pragma once
// Goto command lists in their two text forms (JSON, and the enciphered hexadecimal form of that
// JSON), read strictly: a list with any fault is refused whole, with the reason. And the one rule
// of what a list may do by where it came from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uirecords/QXGotoCmd.h"
#include "uirecords/QXGotoCmdList.h"

namespace qx {

using com::tolvo::messages::QXGotoCmd;
using com::tolvo::messages::QXGotoCmdList;

// The special actions a command's sid may name instead of a screen.
struct GotoAction {
    static constexpr int32_t Recharge = 100;
    static constexpr int32_t OpenWeb = 101;
    static constexpr int32_t ExitGame = 102;
    static constexpr int32_t OpenUrl = 103;
    static constexpr int32_t SdkUI = 150;
};

// Where a list came from. Configuration tables and server records are the game's own; player
// content (chat links, mail) and web pages are not.
enum class GotoSource : int32_t { Config = 0, Server = 1, PlayerContent = 2, WebPage = 3 };
const char* GotoSourceName(GotoSource source);

// What one command does, as far as trust goes.
enum class GotoKind : int32_t {
    Screen,    // opens a screen (and presses a function on it)
    Press,     // presses a function button by guide id
    Request,   // sends a request of its own (also a screen command's request)
    Recharge,  // starts a payment
    OpenWeb,   // an outside address, expanded
    ExitGame,
    OpenUrl,   // an outside address as it stands
    SdkUI,     // the SDK's own screen
    Function,  // runs a game function by its id (a command with only a function id)
};
const char* GotoKindName(GotoKind kind);
// The kinds of one command: a screen command with a request is both Screen and Request.
std::vector<GotoKind> GotoKindsOf(const QXGotoCmd& cmd);

struct GotoParse {
    std::shared_ptr<QXGotoCmdList> list;  // null when refused
    std::string error;                    // why, when refused
    explicit operator bool() const { return list != nullptr; }
};

class GotoCodec {
  public:
    // Limits that keep a hostile text from costing much; no list of the game comes near them.
    static constexpr size_t MaxTextBytes = 64 * 1024;
    static constexpr size_t MaxCommands = 64;
    static constexpr int MaxDepth = 8;
    // Constant-dictionary text id of the enciphered form's key text (its first 8 characters
    // are the DES key).
    static constexpr int32_t KeyTextId = 500300;

    // `{"Items":[{...},...]}`; keys match the command properties (Sid, Guid, ExtraId, Delay, Msg,
    // Request, FunctionId, Script) without regard to case, other keys are ignored. Refused: text
    // that is not strict JSON, a missing or repeated Items, a command that is no object, a key
    // given twice, a number field that is not a whole 32-bit number (or a text holding one), a text
    // field that is not a text or null, nothing but an empty list, or a text beyond the limits.
    static GotoParse Parse(std::string_view json);
    // Hexadecimal DES text of the JSON form under the configured key.
    static GotoParse ParseEnciphered(std::string_view hex);
    // The JSON form of a list: only set fields.
    static std::string ToJson(const QXGotoCmdList& list);
    // The enciphered form of a JSON text; empty without a configured key.
    static std::string Encipher(const std::string& json);
    // The configured key text; empty when the dictionary has none.
    static std::string KeyText();
};

// The one rule of what a list may do by its source.
class GotoPolicy {
  public:
    enum class Verdict { Run, Ask, Refuse };
    struct Decision {
        Verdict verdict = Verdict::Run;
        // The first command kind that asks or refuses, and why, when not Run.
        GotoKind kind = GotoKind::Screen;
        std::string reason;
    };
    // Configuration and server lists run. From player content and web pages only screens and
    // function presses run; a request of its own and a function run by id (which may pay or
    // leave the game) are refused; from player content a payment, an outside address, the
    // SDK's screen or exit asks the player first, from a web page it is refused.
    static Decision Check(const QXGotoCmdList& list, GotoSource source);
    static bool Trusted(GotoSource source) {
        return source == GotoSource::Config || source == GotoSource::Server;
    }
};

}  // namespace qx
