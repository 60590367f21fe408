#pragma once
// Errors raised by the utility library, as kinds of the one exception base.
#include <string>

#include "base/Exception.h"

namespace qx::utility {

// An argument the operation cannot work with; `param` names it.
class ArgumentError : public ArgumentException {
  public:
    ArgumentError(std::string param, std::string message)
        : ArgumentException(std::move(message), std::move(param)) {}
    const std::string& Param() const { return ParamName(); }
};

// Input data that does not follow its format (corrupt archive or patch, bad Base64).
class FormatError : public FormatException {
  public:
    explicit FormatError(std::string message) : FormatException(std::move(message)) {}
};

// A file that could not be opened, read or written.
class IOError : public IOException {
  public:
    explicit IOError(std::string message) : IOException(std::move(message)) {}
};

// A stream that ended before the bytes that had to be read.
class EndOfStreamError : public IOError {
  public:
    EndOfStreamError() : IOError("Unable to read beyond the end of the stream.") {}
    const char* TypeName() const override { return "EndOfStreamException"; }
};

// A cipher, key or padding failure.
class CryptoError : public Exception {
  public:
    explicit CryptoError(std::string message) : Exception(std::move(message)) {}
    const char* TypeName() const override { return "CryptographicException"; }
};

}  // namespace qx::utility
