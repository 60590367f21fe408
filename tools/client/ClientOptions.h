#pragma once
// The client's command line and its settings file: where the login server is, where the built-in
// content lies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qx::client {

struct Endpoint {
    std::string host;  // an IPv6 literal without its brackets
    uint16_t port = 0;
    // HOST:PORT, an IPv6 literal in brackets.
    std::string ToString() const;
};

// Bad input from the user; the message says what and where.
// Its text comes in part from the settings file: control bytes (a NUL would end the printed
// text) are shown as \xNN.
class UsageError : public std::runtime_error {
  public:
    explicit UsageError(const std::string& what) : std::runtime_error(Visible(what)) {}
    static std::string Visible(const std::string& text);
};

// HOST:PORT with a host name, an IPv4 literal or an IPv6 literal in brackets, and a port from 1 to
// 65535. Throws UsageError.
Endpoint ParseEndpoint(const std::string& text);

struct Options {
    bool help = false;
    std::vector<Endpoint> login;                // every --login, in order
    std::optional<Endpoint> update;             // --update
    std::optional<std::string> settingsFile;    // --settings
    std::optional<std::string> contentDir;      // --content
    bool interactive = false;                   // --interactive
    bool view = false;                          // --view
    bool missingSeams = false;                  // --missing-seams
    std::optional<std::string> replay;          // --replay: a recorded fight's file
    std::optional<uint32_t> seed;               // --seed, with --replay only
    std::optional<std::pair<int, int>> screen;  // --screen WIDTHxHEIGHT
    std::optional<Endpoint> paymentNotices;     // --payment-notices
    // --wait-for-folder: when another client holds the user data folder, wait until it ends
    // instead of exiting with kFolderInUseStatus.
    bool waitForFolder = false;
    // --unpaced: each frame follows the last at once, a frame's time on the game's clock.
    bool unpaced = false;
};

// The exit status of a client that finds its user data folder held by another one.
constexpr int kFolderInUseStatus = 3;

// Throws UsageError.
Options ParseCommandLine(int argc, const char* const* argv);

struct Settings {
    std::optional<std::vector<Endpoint>> login;
    std::optional<Endpoint> update;
    // The account the login walk signs in with instead of the default one; both or neither.
    std::optional<std::string> account;
    std::optional<std::string> password;
    // How the SDK stand-in ends this run's payments: its pay result code.
    std::optional<int32_t> payment;
    // The dev server's test payment backend, told of every order the SDK stand-in ends paid.
    std::optional<Endpoint> paymentNotices;
    // Whether the frame-rate meter shows over the screens (off unless asked for).
    std::optional<bool> frameRate;
};

// Lines of "key = value"; "#" starts a comment. The keys are "login", a comma-separated list of
// HOST:PORT, "update", one HOST:PORT, and "account" with "password", the account the login walk
// signs in with, "payment" (paid, cancelled, failed or open), how the run's payments end, and
// "payment_notices", one HOST:PORT, the test payment backend the paid orders are reported to, and
// "frame_rate" (on or off), the frame-rate meter over the screens.
// Throws UsageError naming the file and line (never quoting a password).
Settings ParseSettings(const std::string& text, const std::string& fileName);
// The most a settings file may hold: some lines of key = value need far less.
constexpr size_t kSettingsFileLimit = 1 << 20;
// Reads and parses the file; a missing file is an error only when `mustExist`. Only a regular
// file (or a link to one) of at most kSettingsFileLimit bytes is read: anything else (a folder,
// a device, a FIFO, a larger file) is refused with UsageError without being read.
Settings ReadSettingsFile(const std::string& path, bool mustExist);

// <user data folder>/client.conf.
std::string DefaultSettingsPath();
// <user data folder>/downloads: the root of every downloaded table.
std::string DefaultDownloadRoot();
// The content folder of the build tree this client was built in.
std::string DefaultContentDir();

std::string Usage();

}  // namespace qx::client
