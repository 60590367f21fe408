/*
 * Turns the command line and the settings text into checked Options and Settings, throwing
 * UsageError at the first thing it cannot accept, and builds the help text. ParseCommandLine and
 * ParseSettings both pass addresses through ParseEndpoint, so one set of host and port rules holds
 * for both. ReadSettingsFile reads the file and hands its text to ParseSettings, along with the
 * path that prefixes the messages. The two results are not merged here, and the parsers keep no
 * changing state between calls.
 */
#include "tools/client/ClientOptions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "base/FileRead.h"
#include "engine/Application.h"
#include "tools/client/DefaultLogin.h"

namespace qx::client {

namespace {

// Strips blanks, tabs and carriage returns from both ends and keeps those inside: " a b " has
// first = 1 and last = 3, so three characters remain. Text made only of such characters comes back
// empty, which callers test for.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// inet_pton returns 1 only when the whole string is a dotted address of four parts, so a short
// form such as "127.1" is refused. The parsed bytes are thrown away; only the yes or no counts.
bool IsIPv4Literal(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// Takes the address without brackets; ParseEndpoint cuts them off first.
bool IsIPv6Literal(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// Labels of letters, digits and inner hyphens, joined by dots.
bool IsHostName(const std::string& host) {
    // 253 for the whole name and 63 for a label below are the DNS limits in bytes.
    if (host.empty() || host.size() > 253) return false;
    std::istringstream labels(host);
    std::string label;
    size_t count = 0;
    while (std::getline(labels, label, '.')) {
        ++count;
        // The empty test has to come first, since front() and back() are undefined on an empty
        // string. It also refuses doubled dots: "a..b" yields an empty second label.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        // The loop variable is unsigned because isalnum is undefined for negative values, which a
        // plain char above 0x7f can give. An underscore is refused too.
        for (unsigned char c : label)
            if (!std::isalnum(c) && c != '-') return false;
    }
    // "a." splits into one label; a trailing dot is not taken.
    return count > 0 && host.back() != '.';
}

// `digits` is the part after the colon; `text` is the whole address and serves only the messages.
uint16_t ParsePort(const std::string& digits, const std::string& text) {
    if (digits.empty()) throw UsageError("'" + text + "' has no port after the colon");
    // At most five digits keeps the value at 99999 or less, so stoi below cannot overflow. The
    // digit test also refuses signs and blanks, which stoi would accept.
    if (digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw UsageError("'" + text + "': the port '" + digits +
                         "' is not a number from 1 to 65535");
    const int port = std::stoi(digits);
    // Catches what five digits still allow: 0, and 65536 to 99999. The cast to 16 bits after it
    // therefore loses nothing.
    if (port < 1 || port > 65535)
        throw UsageError("'" + text + "': the port " + digits + " is not from 1 to 65535");
    return static_cast<uint16_t>(port);
}

// Ten digits are enough for 4294967295 and reach at most 9999999999, which fits unsigned long
// long. The range test after the conversion then refuses values such as 4294967296 before the cast
// could wrap them to 0.
uint32_t ParseSeed(const std::string& digits) {
    if (digits.empty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw UsageError("--seed: '" + digits + "' is not a number from 0 to 4294967295");
    const unsigned long long seed = std::stoull(digits);
    if (seed > 0xFFFFFFFFull) throw UsageError("--seed: " + digits + " is larger than 4294967295");
    return static_cast<uint32_t>(seed);
}

}  // namespace

std::string Endpoint::ToString() const {
    // ParseEndpoint lets a colon into the host only for an IPv6 address, so a colon is enough to
    // tell that brackets are needed. Host "::1" with port 80 prints as "[::1]:80", which
    // ParseEndpoint reads back to the same endpoint.
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Accepts HOST:PORT or [IPV6]:PORT and throws UsageError for anything else, so a returned endpoint
// has a checked host and a port from 1 to 65535. Blanks around the text are not removed here;
// ParseSettings trims before it calls.
Endpoint ParseEndpoint(const std::string& text) {
    Endpoint endpoint;
    std::string portText;
    // A list where one address belongs: said as such, before its colons read as IPv6.
    if (text.find(',') != std::string::npos)
        throw UsageError("'" + text + "' is a list; one address goes here, HOST:PORT");
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos)
            throw UsageError("'" + text + "': the IPv6 address has no closing ']'");
        // For "[::1]:80" the closing bracket is at 4, so the host is the three characters from
        // index 1. Empty brackets give an empty host, which the next test refuses.
        endpoint.host = text.substr(1, close - 1);
        if (!IsIPv6Literal(endpoint.host))
            throw UsageError("'" + text + "': '" + endpoint.host + "' is not an IPv6 address");
        if (close + 1 >= text.size() || text[close + 1] != ':')
            throw UsageError("'" + text + "' needs a port: [IPV6]:PORT");
        // With nothing after the colon, close + 2 equals the size. substr allows that and returns
        // an empty string, and ParsePort then reports the lack of a port.
        portText = text.substr(close + 2);
    } else {
        // Splitting at the last colon leaves the earlier ones in the host. "::1:80" gives host
        // "::1", which the colon test below answers with the advice to use brackets.
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) throw UsageError("'" + text + "' is not HOST:PORT");
        endpoint.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        if (endpoint.host.empty()) throw UsageError("'" + text + "' has no host before the port");
        if (endpoint.host.find(':') != std::string::npos)
            throw UsageError("'" + text + "': an IPv6 address goes in brackets, as in [::1]:" +
                             std::to_string(kDefaultLoginPort));
        const bool numeric =
            std::all_of(endpoint.host.begin(), endpoint.host.end(),
                        [](unsigned char c) { return std::isdigit(c) || c == '.'; });
        if (numeric && !IsIPv4Literal(endpoint.host))
            throw UsageError("'" + text + "': '" + endpoint.host + "' is not an IPv4 address");
        if (!numeric && !IsHostName(endpoint.host))
            throw UsageError("'" + text + "': '" + endpoint.host + "' is not a host name");
    }
    // Both forms meet here, after the host is accepted, so a bad host is reported before a bad
    // port.
    endpoint.port = ParsePort(portText, text);
    return endpoint;
}

// "1600x720": a screen from 320 x 240 to 7680 x 4320.
std::pair<int, int> ParseScreen(const std::string& text) {
    const size_t x = text.find('x');
    auto number = [&](const std::string& digits, int low, int high) {
        // Four digits cover both upper limits and keep stoi in range. A second 'x' is caught here
        // as well: "1x2x3" leaves "2x3" for the height, which is not all digits.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            throw UsageError("--screen: '" + text + "' is not WIDTHxHEIGHT, as in 1600x720");
        const int v = std::stoi(digits);
        if (v < low || v > high)
            throw UsageError("--screen: '" + text + "' is outside 320x240 to 7680x4320");
        return v;
    };
    // This has to stand before the split: with npos, x + 1 would wrap to 0 and the whole text
    // would be taken as the height.
    if (x == std::string::npos)
        throw UsageError("--screen: '" + text + "' is not WIDTHxHEIGHT, as in 1600x720");
    // Braces evaluate from left to right, so the width is checked first. "1600x720" has x at 4 and
    // gives 1600 and 720.
    return {number(text.substr(0, x), 320, 7680), number(text.substr(x + 1), 240, 4320)};
}

// Walks the arguments once from index 1, skipping the program name, and throws UsageError on the
// first one it cannot take. Rules between options are checked after the loop, so they hold in
// whatever order the options come.
Options ParseCommandLine(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--name value" or "--name=value".
        auto value = [&](const std::string& name) -> std::optional<std::string> {
            // The lambda holds `i` by reference, so the two-argument form moves the loop past the
            // value it takes. That happens only on an exact name match, which is why trying one
            // name after another in the chain below consumes nothing. The next argument is taken
            // as it stands, even if it starts with "--".
            if (arg == name) {
                if (i + 1 >= argc) throw UsageError(name + " needs a value");
                return std::string(argv[++i]);
            }
            // "--login=" returns an empty string, not nullopt, so the option's branch is still
            // entered and has to deal with an empty value.
            if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
            return std::nullopt;
        };
        // The flags match only as whole words: "--view=1" falls through to the unknown argument
        // error. --help does not end the loop, so a bad argument after it still throws.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--interactive") {
            options.interactive = true;
        } else if (arg == "--view") {
            options.view = true;
        } else if (arg == "--missing-seams") {
            options.missingSeams = true;
        } else if (arg == "--wait-for-folder") {
            options.waitForFolder = true;
        } else if (arg == "--unpaced") {
            options.unpaced = true;
        } else if (auto login = value("--login")) {
            // ParseEndpoint refuses a comma too; testing here first lets the message say how
            // several addresses are given.
            if (login->find(',') != std::string::npos)
                throw UsageError("--login takes one address, HOST:PORT, not a list: '" + *login +
                                 "'; give --login once for each address");
            // Repeats append, so the list keeps the order of the command line.
            options.login.push_back(ParseEndpoint(*login));
        } else if (auto update = value("--update")) {
            if (options.update) throw UsageError("--update is given twice");
            if (update->find(',') != std::string::npos)
                throw UsageError("--update takes one address, HOST:PORT, not a list: '" + *update +
                                 "'");
            options.update = ParseEndpoint(*update);
        } else if (auto settings = value("--settings")) {
            if (settings->empty()) throw UsageError("--settings needs a file name");
            options.settingsFile = *settings;
        } else if (auto replay = value("--replay")) {
            if (replay->empty()) throw UsageError("--replay needs a file name");
            if (options.replay) throw UsageError("--replay is given twice");
            options.replay = *replay;
        } else if (auto seed = value("--seed")) {
            // The test asks whether a seed is present, not what it is, so "--seed 0" counts as
            // given and a second --seed after it is refused.
            if (options.seed) throw UsageError("--seed is given twice");
            options.seed = ParseSeed(*seed);
        } else if (auto screen = value("--screen")) {
            if (options.screen) throw UsageError("--screen is given twice");
            options.screen = ParseScreen(*screen);
        } else if (auto notices = value("--payment-notices")) {
            if (options.paymentNotices) throw UsageError("--payment-notices is given twice");
            options.paymentNotices = ParseEndpoint(*notices);
        } else if (auto content = value("--content")) {
            if (content->empty()) throw UsageError("--content needs a folder");
            options.contentDir = *content;
        } else {
            throw UsageError("unknown argument '" + arg + "'");
        }
    }
    // Tested after the loop so that "--seed 5 --replay FILE" works as well as the reverse order.
    if (options.seed && !options.replay) throw UsageError("--seed goes with --replay");
    // The page's person walks on the real clock.
    if (options.unpaced && options.view) throw UsageError("--unpaced does not go with --view");
    // A replay plays a file alone: no server, no screens to serve.
    if (options.replay &&
        (!options.login.empty() || options.update || options.settingsFile || options.interactive ||
         options.view || options.missingSeams || options.screen || options.paymentNotices ||
         options.waitForFolder || options.unpaced))
        throw UsageError("--replay takes only --content and --seed beside it");
    return options;
}

namespace {

// The length of the UTF-8 sequence at `at` (2 to 4 bytes), 0 when it is not one.
size_t Utf8Sequence(const std::string& text, size_t at) {
    // `at` must be below text.size(); the callers' loops see to that.
    const auto b = static_cast<unsigned char>(text[at]);
    // The lead byte sets the length. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only
    // start overlong forms, and 0xF5 upward would pass U+10FFFF, so all of these give 0.
    const size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                          : b >= 0xE0 && b <= 0xEF ? 3
                          : b >= 0xF0 && b <= 0xF4 ? 4
                                                   : 0;
    // A sequence cut off by the end of the text is refused here, before the loop reads past it.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    // Exists in each case, as the length is at least 2. Only the second byte needs a closer look:
    // ED 9F BF is U+D7FF and passes, while ED A0 80 would be the surrogate U+D800 and is refused.
    const auto second = static_cast<unsigned char>(text[at + 1]);
    // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
        (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Printable text: no control byte but the tab, and valid UTF-8.
bool IsText(const std::string& text) {
    // The loop header has no step, because each pass moves on by one byte or by a whole sequence.
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            // This refuses a carriage return too, so ParseSettings takes off the one at the line's
            // end before it asks.
            if ((b < 0x20 && b != '\t') || b == 0x7f) return false;
            ++i;
            continue;
        }
        const size_t length = Utf8Sequence(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// A quoted piece of a settings line: at most this many bytes of it.
constexpr size_t kQuoted = 80;

std::string Quoted(const std::string& text) {
    if (text.size() <= kQuoted) return "'" + text + "'";
    // The text is longer than 80 bytes here, so text[cut] exists. It is the first byte left out:
    // if a three-byte character fills bytes 79 to 81, text[80] is a continuation byte, the cut
    // moves back to 79 and the character is dropped whole.
    size_t cut = kQuoted;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "'" + text.substr(0, cut) + "...' (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

// Makes text fit to print: printable ASCII and valid UTF-8 pass unchanged, and each other byte
// becomes \x and two hex digits. A tab is escaped as well, though IsText accepts it. A backslash
// passes as it is, so the result cannot be turned back into the original without doubt.
std::string UsageError::Visible(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += text[i++];
            continue;
        }
        // When no valid sequence starts here, only this one byte is escaped and the search resumes
        // at the next. A truncated E2 82 thus comes out as \xe2\x82.
        if (b >= 0x80) {
            if (const size_t length = Utf8Sequence(text, i); length > 0) {
                out.append(text, i, length);
                i += length;
                continue;
            }
        }
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        // High half first: byte 0x1b gives '1' and then 'b'.
        out += hex[b >> 4];
        out += hex[b & 15];
        ++i;
    }
    return out;
}

// Reads the text line by line and throws at the first bad one, with file name and line number in
// front. Settings that are not named stay unset, so a caller can tell them from ones that were
// given; empty text yields empty Settings.
Settings ParseSettings(const std::string& text, const std::string& fileName) {
    Settings settings;
    // A byte-order mark that some editors put before UTF-8 text.
    const std::string_view bom = "\xEF\xBB\xBF";
    // The mark is valid UTF-8 and IsText would let it through, but left in place it would become
    // part of the first key, which would then match no setting.
    std::istringstream lines(text.rfind(bom, 0) == 0 ? text.substr(bom.size()) : text);
    std::string line;
    // The count steps in the loop header, so blank and comment lines are counted too, despite the
    // `continue`, and the number matches what an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        // Needed before the text check, which would otherwise refuse each line of a file with CRLF
        // endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A binary file (or one in another encoding): what is quoted is escaped and cut short.
        if (!IsText(line))
            throw UsageError(where + "the line is not text: " + Quoted(UsageError::Visible(line)));
        // The cut is at the first '#' wherever it stands, so a value cannot contain one. The text
        // check above ran on the full line and therefore covers comments as well.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // Only the first '=' splits, so "password = a=b" gives the value "a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw UsageError(where + "expected key = value");
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "update") {
            if (settings.update) throw UsageError(where + "update is set twice");
            if (value.find(',') != std::string::npos)
                throw UsageError(
                    where + "update takes one address, HOST:PORT, not a list: " + Quoted(value));
            try {
                settings.update = ParseEndpoint(value);
            } catch (const UsageError& e) {
                // ParseEndpoint knows nothing of files, so its message is wrapped to add the place
                // and the key.
                throw UsageError(where + "update needs HOST:PORT: " + e.what());
            }
            continue;
        }
        if (key == "payment_notices") {
            if (settings.paymentNotices) throw UsageError(where + "payment_notices is set twice");
            try {
                settings.paymentNotices = ParseEndpoint(value);
            } catch (const UsageError& e) {
                throw UsageError(where + "payment_notices needs HOST:PORT: " + e.what());
            }
            continue;
        }
        if (key == "account" || key == "password") {
            // One reference serves both keys, so they share the checks for a repeat and for an
            // empty value.
            auto& slot = key == "account" ? settings.account : settings.password;
            if (slot) throw UsageError(where + key + " is set twice");
            if (value.empty()) throw UsageError(where + key + " needs a value");
            slot = value;
            continue;
        }
        if (key == "payment") {
            if (settings.payment) throw UsageError(where + "payment is set twice");
            static const std::pair<const char*, int32_t> outcomes[] = {
                {"paid", 10}, {"cancelled", 11}, {"failed", 12}, {"open", 0}};
            // The setting is known to be unset at this point, so if it is still unset after the
            // loop, no name matched. The test below asks for presence, not value: "open" stores 0
            // and still counts as set.
            for (const auto& [name, code] : outcomes)
                if (value == name) settings.payment = code;
            if (!settings.payment)
                throw UsageError(where + "payment is paid, cancelled, failed or open, not " +
                                 Quoted(value));
            continue;
        }
        if (key == "frame_rate") {
            if (settings.frameRate) throw UsageError(where + "frame_rate is set twice");
            if (value != "on" && value != "off")
                throw UsageError(where + "frame_rate is on or off, not " + Quoted(value));
            // "off" stores false, which is different from leaving the key out, and a second
            // frame_rate line is refused after either.
            settings.frameRate = value == "on";
            continue;
        }
        // The other keys ended with `continue`, so whatever arrives here is login or unknown. A
        // line with an empty key, such as "= x", ends here too.
        if (key != "login") throw UsageError(where + "unknown setting " + Quoted(key));
        if (settings.login) throw UsageError(where + "login is set twice");
        std::vector<Endpoint> list;
        std::istringstream items(value);
        std::string item;
        while (std::getline(items, item, ',')) {
            item = Trim(item);
            // "a:1,,b:2" gives an empty middle item and stops here, as does an item of blanks once
            // trimmed.
            if (item.empty()) throw UsageError(where + "login has an empty entry");
            try {
                list.push_back(ParseEndpoint(item));
            } catch (const UsageError& e) {
                throw UsageError(where + e.what());
            }
        }
        // getline yields no last empty item for "a:1,", so the trailing comma needs its own test.
        // An empty value yields no items at all, and testing the list first keeps back() off an
        // empty string.
        if (list.empty() || value.back() == ',')
            throw UsageError(where + "login needs HOST:PORT[, HOST:PORT...]");
        // Stored only after each entry has parsed.
        settings.login = std::move(list);
    }
    // Both or neither must be set. This waits for the end of the text because the two lines may
    // come in either order, and so the message names the file without a line number.
    if (settings.account.has_value() != settings.password.has_value())
        throw UsageError(
            fileName + ": " +
            (settings.account ? "account needs a password" : "password needs an account"));
    return settings;
}

Settings ReadSettingsFile(const std::string& path, bool mustExist) {
    // Only a regular file within the bound is read (a link to one too): a folder, a device
    // (/dev/zero, /dev/urandom), a FIFO or a file over the bound is refused, never read.
    const auto read = ReadRegularFile(path, kSettingsFileLimit);
    // A missing file is an error only when the caller demands one; otherwise the result equals
    // that of an empty file. Each other failed read throws below, even for an optional file.
    if (read.result == FileRead::Missing && !mustExist) return {};
    if (read.result != FileRead::Read)
        throw UsageError("settings file '" + path + "' " +
                         FileReadProblem(read, kSettingsFileLimit));
    // The path is passed on as the file name, so messages read "path:line: ...".
    return ParseSettings(read.text, path);
}

std::string DefaultSettingsPath() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "client.conf")
        .string();
}

std::string DefaultDownloadRoot() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "downloads")
        .string();
}

// The macro has to be defined by the build as something that converts to a string.
std::string DefaultContentDir() { return QX_CLIENT_CONTENT_DIR; }

// The default port, host and folders are filled in at each call, but the ranges, option names and
// settings keys are typed into the text. A change to the parsers above needs the same change here.
std::string Usage() {
    const std::string port = std::to_string(kDefaultLoginPort);
    return "usage: qx_client [--login HOST:PORT]... [--update HOST:PORT] [--settings FILE]\n"
           "                 [--content DIR] [--interactive] [--view] [--missing-seams]\n"
           "                 [--screen WxH] [--payment-notices HOST:PORT] [--wait-for-folder]\n"
           "                 [--unpaced]\n"
           "       qx_client --replay FILE [--seed N] [--content DIR]\n"
           "\n"
           "Starts the client from its entry, brings its content up to date from the update\n"
           "server, then logs in to the login server, moves to the game server its answer names\n"
           "and enters the game there.\n"
           "\n"
           "  --login HOST:PORT  a login server address; repeat it for a list, which the\n"
           "                     transport tries in turn.\n"
           "                     HOST is a host name, an IPv4 address or an IPv6 address in\n"
           "                     brackets ([::1]:" +
           port +
           "); PORT is 1 to 65535.\n"
           "  --update HOST:PORT the update server (default: the URL table's application\n"
           "                     information endpoints, 127.0.0.1:41702 built in).\n"
           "  --settings FILE    the settings file (default: " +
           DefaultSettingsPath() +
           ",\n"
           "                     read when it exists; the folder is $QX_USER_DATA_DIR, else\n"
           "                     $HOME/.local/share/qx-client); a regular file of at most\n"
           "                     1 MiB.\n"
           "  --content DIR      the built-in content: the table files and their index\n"
           "                     Configure/thrift/VersionItemList (default: " +
           DefaultContentDir() +
           ").\n"
           "  --interactive      once the game is entered, stay there and read commands from\n"
           "                     standard input, one a line, until 'quit' or the end of input\n"
           "                     ('help' lists them): dump the screen, press, type, long-press,\n"
           "                     back, wait, trace on|off (the frames on the wire are not\n"
           "                     printed at the prompt unless asked).\n"
           "  --view             serve the live screens as a web page on 127.0.0.1 (the\n"
           "                     address, with its access token, is printed at start) and\n"
           "                     let the mouse and keys there walk the client; the run walks\n"
           "                     nothing itself (an account remembered from an earlier login\n"
           "                     is signed in by the login screen, as in the game) and ends on\n"
           "                     Ctrl-C (with --interactive, as the prompt ends). A restart of\n"
           "                     the client after an update keeps the page's address.\n"
           "  --screen WxH       the screen's size in pixels (default 1280x720), such as\n"
           "                     1600x720 for a wide phone.\n"
           "  --payment-notices HOST:PORT\n"
           "                     the test payment backend that hears of each order the SDK\n"
           "                     stand-in ends paid (as the settings' payment_notices, which\n"
           "                     it replaces; scripts/run names the dev server's).\n"
           "  --missing-seams    at exit, print one line 'missing seam: NAME' for every service\n"
           "                     interface that code looked up while none was registered.\n"
           "  --wait-for-folder  when another client holds the user data folder, wait until it\n"
           "                     ends (one client at a time uses a folder; without this option\n"
           "                     a second one names the process that holds it and exits with\n"
           "                     status 3).\n"
           "  --unpaced          run each frame as soon as the last is done, each a frame's\n"
           "                     time at the target frame rate on the game's clock; the real\n"
           "                     clock's pace is kept only while a request to the server is\n"
           "                     out and through the prompt's wait, so a walk's settling costs\n"
           "                     what its frames compute. For walks; not with --view.\n"
           "  --replay FILE      play the recorded fight in FILE headless at full speed and\n"
           "                     print its trace, then exit; FILE is a recorded-fight\n"
           "                     download (gzip) or the bare battle record. Nothing is sent\n"
           "                     to any server.\n"
           "  --seed N           the random source's seed for --replay (0 to 4294967295,\n"
           "                     default 1); the same file and seed print the same trace.\n"
           "  --help             this text.\n"
           "\n"
           "The settings file holds lines of key = value; # starts a comment. Its keys:\n"
           "  login = HOST:PORT[, HOST:PORT...]\n"
           "  update = HOST:PORT    (one address)\n"
           "  account = NAME, password = TEXT   (the account the login signs in with)\n"
           "  payment = paid|cancelled|failed|open   (how the SDK stand-in ends payments)\n"
           "  payment_notices = HOST:PORT   (the test payment backend told of paid orders)\n"
           "  frame_rate = on|off   (the frame-rate meter over the screens; default off)\n"
           "\n"
           "The tables are read through the table index: a table downloaded under " +
           DefaultDownloadRoot() +
           "\n"
           "wins over the built-in one; each table read is printed with where it came from.\n"
           "The login addresses come from --login, else from the settings file, else from the\n"
           "URL table (built in: " +
           std::string(kDefaultLoginHost) + ":" + port +
           ", where qx_devserver listens by default).\n"
           "The command line wins over the settings file. Update dialogs are answered yes\n"
           "(each question at most three times in one run) and printed.\n"
           "Exit status: 0 when the game is entered, 1 when the login does not complete, 2 on\n"
           "bad arguments or settings, or a content folder without the table index, 3 when\n"
           "another client holds the user data folder (and --wait-for-folder is not given). With\n"
           "--replay: 0 when the fight reaches its result, 1 when a watchdog ends it, 2 for a\n"
           "file that is not a recorded fight.\n";
}

}  // namespace qx::client
