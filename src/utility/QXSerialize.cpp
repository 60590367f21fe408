/*
 * Does the file, parser and log work behind the header's templates. A JSON text comes in through
 * ReadText and goes to ParseStrict, then ParseLenient; tryMinify supplies a reduced text when both
 * fail. Thrift records pass through a byte string in both directions. A file that cannot be opened
 * or written here raises IOException, while a missing one is an ordinary empty answer.
 */
#include "utility/QXSerialize.h"

#include <filesystem>
#include <fstream>
#include <istream>

#include "base/Exception.h"
#include "thrift/Protocol.h"
#include "utility/UtilityLog.h"

namespace qx::utility {

namespace {
bool IsCommentLine(const std::string& line) { return line.find("\"//") != std::string::npos; }
}  // namespace

// Line feeds can go because JSON needs no white space between tokens: the lines {, "//a":1, and
// "b":2} become {"b":2}. A one-line text holding the mark gives an empty string, not none.
std::optional<std::string> Serialize::JSON::tryMinify(const std::string& text) {
    if (!IsCommentLine(text)) return std::nullopt;
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t lf = text.find('\n', at);
        const std::string piece =
            text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (!IsCommentLine(piece)) out += piece;
        if (lf == std::string::npos) break;
        at = lf + 1;
    }
    return out;
}

nlohmann::ordered_json Serialize::JSON::ParseStrict(const std::string& text) {
    return nlohmann::ordered_json::parse(text);
}

// The true keeps exceptions on; Chain catches them to move to its next step.
nlohmann::ordered_json Serialize::JSON::ParseLenient(const std::string& text) {
    return nlohmann::ordered_json::parse(text, nullptr, true, /*ignore_comments=*/true);
}

void Serialize::JSON::LogStep(const std::string& line, const std::exception* e) {
    log::Error(line);
    if (e) log::Exception(*e);
}

void Serialize::JSON::LogStep(const std::string& line, const std::exception_ptr& e) {
    log::Error(line);
    // Rethrowing a null pointer is undefined, and Chain passes one when the text is withheld.
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (...) {
        log::CurrentException();
    }
}

void Serialize::JSON::WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Could not create '" + path + "'.");
    out << text;
    // Closing flushes the buffer, so a write that fails only then is still seen by the check
    // below.
    out.close();
    if (!out) throw IOException("Could not write '" + path + "'.");
}

std::optional<std::string> Serialize::JSON::ReadText(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Could not open '" + path + "'.");
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Serialize::Thrift::WriteThrift(const std::string& path, const thrift::Record& record) {
    if (path.empty()) return;
    const std::string bytes =
        thrift::Serialize(record);  // a failing write leaves the old file alone
    std::error_code ec;
    // The error is ignored: having no old file is normal, and the open below reports an unusable
    // path.
    std::filesystem::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Could not create '" + path + "'.");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw IOException("Could not write '" + path + "'.");
}

void Serialize::Thrift::ReadRecord(thrift::Record& record, const void* data, size_t size) {
    thrift::Deserialize(record, data, size);
}

// Reads to the end, then steps back to just after the record: from position 10, a record of 20
// bytes leaves the stream at 30, ready for the next one. A stream that cannot tell its position
// stays at its end.
void Serialize::Thrift::ReadRecord(thrift::Record& record, std::istream& stream) {
    const auto start = stream.tellg();
    std::string rest{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    stream.clear();
    const uint32_t used = thrift::Deserialize(record, rest.data(), rest.size());
    if (start >= 0) stream.seekg(start + static_cast<std::streamoff>(used));
}

bool Serialize::Thrift::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace qx::utility
