#pragma once
// Shared pieces of the update server's tests: byte makers and a loopback client.
#include <httplib.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "testing/Waits.h"
#include "testing/updateserver/Files.h"

namespace qx::updateserver::test {

// Bytes that do not compress.
inline std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

// Bytes that compress well: short repeated phrases with a counter.
inline std::vector<uint8_t> Table(size_t rows, const std::string& tag) {
    std::string text;
    for (size_t i = 0; i < rows; ++i)
        text += tag + " row " + std::to_string(i) + " value=" + std::to_string(i * 7 % 13) + "\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A client of the loopback server that asks for no compression and sends paths as they are.
inline httplib::Client Client(uint16_t port) {
    httplib::Client cli("127.0.0.1", port);
    cli.set_url_encode(false);
    cli.set_decompress(false);
    // Hang guards only: every answer the tests wait for comes, however slow the machine.
    cli.set_connection_timeout(std::chrono::seconds(qx::testing::kWaitLimit));
    cli.set_read_timeout(std::chrono::seconds(qx::testing::kWaitLimit));
    return cli;
}

// A pack's files by path.
inline std::map<std::string, std::vector<uint8_t>> AsMap(const std::vector<PackFile>& files) {
    std::map<std::string, std::vector<uint8_t>> map;
    for (const auto& f : files) map[f.path] = f.data;
    return map;
}

}  // namespace qx::updateserver::test
