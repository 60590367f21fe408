#pragma once
// Objects to and from JSON, with the fallback chain of a failed parse, and protocol records to and
// from files, bytes and streams in the Thrift binary protocol.
#include <exception>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "thrift/Record.h"

namespace qx::utility {

struct Serialize {
    // Types convert through nlohmann's to_json/from_json.
    struct JSON {
        // Compact; a text member that is no valid UTF-8 is written with U+FFFD in place of its
        // broken bytes rather than failing the whole document.
        template <class T>
        static std::string ToJson(const T& object) {
            return nlohmann::ordered_json(object).dump(-1, ' ', false,
                                                       nlohmann::json::error_handler_t::replace);
        }

        // Four steps, never raising for a bad text: the strict reader, the engine's lenient
        // mapper (comments allowed), then both again over the text without its comment lines.
        // Each failure is logged; the answer is none when every step fails.
        template <class T>
        static std::optional<T> ToObject(const std::string& text) {
            return Chain<T>(text, true);
        }
        // The same steps for a text that may hold secrets: the log names `label` in place of the
        // text and leaves out the parsers' messages, which quote the text near its fault.
        template <class T>
        static std::optional<T> ToObjectWithheld(const std::string& text,
                                                 const std::string& label) {
            return Chain<T>(text, true, &label);
        }
        // The typed form: the first two steps only.
        template <class T>
        static std::optional<T> ToObjectTyped(const std::string& text) {
            return Chain<T>(text, false);
        }

        template <class T>
        static void WriteJson(const std::string& path, const T& object) {
            WriteText(path, ToJson(object));
        }
        template <class T>
        static std::optional<T> ReadJson(const std::string& path) {
            const auto text = ReadText(path);
            if (!text || text->empty()) return std::nullopt;
            return ToObject<T>(*text);
        }

        // The text without its comment lines (those holding a quotation mark and two slashes),
        // joined without separators; none when it has no comment line.
        static std::optional<std::string> tryMinify(const std::string& text);

        // Parses for the two readers; raise on failure.
        static nlohmann::ordered_json ParseStrict(const std::string& text);
        static nlohmann::ordered_json ParseLenient(const std::string& text);

      private:
        static void WriteText(const std::string& path, const std::string& text);
        static std::optional<std::string> ReadText(const std::string& path);
        static void LogStep(const std::string& line, const std::exception* e);
        // The exception is kept whole (type, inner exceptions), as a caught one is.
        static void LogStep(const std::string& line, const std::exception_ptr& e);

        template <class T>
        static T As(const nlohmann::ordered_json& j) {
            return j.template get<T>();
        }
        template <class T>
        static std::optional<T> Chain(const std::string& text, bool withMinify,
                                      const std::string* withheldAs = nullptr);
    };

    struct Thrift {
        // Replaces the file at path with the record; nothing when path is empty.
        static void WriteThrift(const std::string& path, const thrift::Record& record);
        // Reads a new T from the stream's current position; the stream stays open, positioned after
        // the record.
        template <class T>
        static std::shared_ptr<T> ToObject(std::istream& stream) {
            auto record = std::make_shared<T>();
            ReadRecord(*record, stream);
            return record;
        }
        template <class T>
        static std::shared_ptr<T> ToObject(const std::string& bytes) {
            auto record = std::make_shared<T>();
            ReadRecord(*record, bytes.data(), bytes.size());
            return record;
        }
        template <class T>
        static std::shared_ptr<T> ToObject(const std::vector<uint8_t>& bytes) {
            auto record = std::make_shared<T>();
            ReadRecord(*record, bytes.data(), bytes.size());
            return record;
        }
        // None for an empty path or a missing file.
        template <class T>
        static std::shared_ptr<T> ReadThrift(const std::string& path) {
            if (path.empty() || !Exists(path)) return nullptr;
            std::ifstream in(path, std::ios::binary);
            return ToObject<T>(in);
        }

        static void ReadRecord(thrift::Record& record, std::istream& stream);
        static void ReadRecord(thrift::Record& record, const void* data, size_t size);

      private:
        static bool Exists(const std::string& path);
    };
};

template <class T>
std::optional<T> Serialize::JSON::Chain(const std::string& text, bool withMinify,
                                        const std::string* withheldAs) {
    const std::string& shown = withheldAs ? *withheldAs : text;
    const auto cause = [&](const std::exception& e) { return withheldAs ? nullptr : &e; };
    std::exception_ptr first;
    try {
        return As<T>(ParseStrict(text));
    } catch (const std::exception& e1) {
        if (!withheldAs) first = std::current_exception();
        if (withMinify) LogStep("Parse Json Error 1", cause(e1));
    }
    try {
        return As<T>(ParseLenient(text));
    } catch (const std::exception& e2) {
        if (!withMinify) {
            LogStep("Parse Json Error " + shown, cause(e2));
            return std::nullopt;
        }
        LogStep("Parse Json Error 2", cause(e2));
    }
    const auto reduced = tryMinify(text);
    if (!reduced || reduced->empty()) {
        LogStep("Parse Json Error " + shown, first);
        return std::nullopt;
    }
    try {
        return As<T>(ParseStrict(*reduced));
    } catch (const std::exception& e3) {
        LogStep("Parse Json Error 3", cause(e3));
    }
    try {
        return As<T>(ParseLenient(*reduced));
    } catch (const std::exception& e4) {
        LogStep("Parse Json Error 4", nullptr);
        LogStep("Parse Json Error " + shown, cause(e4));
    }
    return std::nullopt;
}

}  // namespace qx::utility
