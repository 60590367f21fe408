#pragma once
// Errors raised by the utility library, kept in one place.
#include <stdexcept>
#include <string>

namespace qx::utility {

// An argument the operation cannot work with; `param` names it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(std::string param, const std::string& message)
        : std::invalid_argument(message + " (Parameter '" + param + "')"), param_(std::move(param)) {}
    const std::string& Param() const { return param_; }

private:
    std::string param_;
};

// Input data that does not follow its format (corrupt archive or patch, bad cipher text).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream that ended before the bytes that had to be read.
class EndOfStreamError : public std::runtime_error {
public:
    EndOfStreamError() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

// A file that could not be opened, read or written.
class IOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qx::utility

namespace qx::utility {

// A cipher, key or padding failure.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qx::utility
