#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"

namespace qx {

// The one exception base: a message, an optional inner exception and data entries in insertion
// order. Loggers print the whole chain with DescribeException.
class Exception : public std::exception {
  public:
    using DataMap = OrderedMap<std::string, std::string>;

    Exception();
    explicit Exception(std::string message, std::exception_ptr inner = nullptr);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    const std::exception_ptr& InnerException() const { return inner_; }
    DataMap& Data() { return data_; }
    const DataMap& Data() const { return data_; }

    // The kind's short name ("InvalidOperationException"), used in descriptions.
    virtual const char* TypeName() const { return "Exception"; }

  private:
    std::string message_;
    std::exception_ptr inner_;
    DataMap data_;
};

// Argument kinds also carry the name of the offending parameter (may be empty).
class ArgumentException : public Exception {
  public:
    ArgumentException();
    explicit ArgumentException(std::string message, std::exception_ptr inner = nullptr);
    ArgumentException(std::string message, std::string paramName,
                      std::exception_ptr inner = nullptr);
    const std::string& ParamName() const { return paramName_; }
    const char* TypeName() const override { return "ArgumentException"; }

  private:
    std::string paramName_;
};

#define QX_DECLARE_EXCEPTION_KIND(Name, Base)                                  \
    class Name : public Base {                                                 \
      public:                                                                  \
        Name();                                                                \
        explicit Name(std::string message, std::exception_ptr inner = nullptr) \
            : Base(std::move(message), std::move(inner)) {}                    \
        const char* TypeName() const override { return #Name; }                \
    }

#define QX_DECLARE_ARGUMENT_KIND(Name)                                                         \
    class Name : public ArgumentException {                                                    \
      public:                                                                                  \
        Name();                                                                                \
        explicit Name(std::string message, std::exception_ptr inner = nullptr)                 \
            : ArgumentException(std::move(message), std::move(inner)) {}                       \
        Name(std::string message, std::string paramName, std::exception_ptr inner = nullptr)   \
            : ArgumentException(std::move(message), std::move(paramName), std::move(inner)) {} \
        const char* TypeName() const override { return #Name; }                                \
    }

QX_DECLARE_ARGUMENT_KIND(ArgumentNullException);
QX_DECLARE_ARGUMENT_KIND(ArgumentOutOfRangeException);
QX_DECLARE_EXCEPTION_KIND(InvalidOperationException, Exception);
QX_DECLARE_EXCEPTION_KIND(FormatException, Exception);
QX_DECLARE_EXCEPTION_KIND(NotSupportedException, Exception);
QX_DECLARE_EXCEPTION_KIND(NotImplementedException, Exception);
QX_DECLARE_EXCEPTION_KIND(NullReferenceException, Exception);
QX_DECLARE_EXCEPTION_KIND(KeyNotFoundException, Exception);
QX_DECLARE_EXCEPTION_KIND(IndexOutOfRangeException, Exception);
QX_DECLARE_EXCEPTION_KIND(IOException, Exception);
QX_DECLARE_EXCEPTION_KIND(EndOfStreamException, IOException);
QX_DECLARE_EXCEPTION_KIND(TimeoutException, Exception);
QX_DECLARE_EXCEPTION_KIND(OperationCanceledException, Exception);
QX_DECLARE_EXCEPTION_KIND(ObjectDisposedException, InvalidOperationException);
QX_DECLARE_EXCEPTION_KIND(CryptographicException, Exception);

#undef QX_DECLARE_EXCEPTION_KIND
#undef QX_DECLARE_ARGUMENT_KIND

// The chain as text: "Kind: message", each data entry on its own line as "  key: value", then
// " ---> " and the inner exception, and so on. Exceptions that are not qx::Exception print as
// "std::exception: what()"; anything else as "Unknown exception".
std::string DescribeException(const std::exception_ptr& error);
std::string DescribeException(const std::exception& error);

// The kind's short name, "std::exception" for foreign exceptions.
std::string ExceptionTypeName(const std::exception& error);

}  // namespace qx
