/*
 * Gives the exception types their default messages and turns a caught exception into readable text
 * for reports. The constructors pass message and inner exception down to the base Exception, which
 * stores both. The two DescribeException overloads call each other: one formats an exception, the
 * other unwraps an exception_ptr, and together they walk the chain of inner exceptions. The throw
 * helpers in detail let other code raise these errors through a plain function call.
 */
#include "base/Exception.h"

namespace qx {

namespace detail {
void ThrowKeyNotFound() {
    throw KeyNotFoundException("The given key was not present in the dictionary.");
}
}  // namespace detail

Exception::Exception() : message_("Exception of type 'Exception' was thrown.") {}
Exception::Exception(std::string message, std::exception_ptr inner)
    : message_(std::move(message)), inner_(std::move(inner)) {}

ArgumentException::ArgumentException()
    : Exception("Value does not fall within the expected range.") {}
ArgumentException::ArgumentException(std::string message, std::exception_ptr inner)
    : Exception(std::move(message), std::move(inner)) {}
// The base is initialized before paramName_, so the name is still intact when the message is built
// and is moved only afterwards. "Bad value" with "id" becomes "Bad value (Parameter 'id')"; an
// empty name leaves the message as it is.
ArgumentException::ArgumentException(std::string message, std::string paramName,
                                     std::exception_ptr inner)
    : Exception(
          paramName.empty() ? std::move(message) : message + " (Parameter '" + paramName + "')",
          std::move(inner)),
      paramName_(std::move(paramName)) {}

ArgumentNullException::ArgumentNullException() : ArgumentException("Value cannot be null.") {}
ArgumentOutOfRangeException::ArgumentOutOfRangeException()
    : ArgumentException("Specified argument was out of the range of valid values.") {}
InvalidOperationException::InvalidOperationException()
    : Exception("Operation is not valid due to the current state of the object.") {}
FormatException::FormatException() : Exception("Input string was not in a correct format.") {}
NotSupportedException::NotSupportedException() : Exception("Specified method is not supported.") {}
NotImplementedException::NotImplementedException()
    : Exception("The method or operation is not implemented.") {}
NullReferenceException::NullReferenceException()
    : Exception("Object reference not set to an instance of an object.") {}
KeyNotFoundException::KeyNotFoundException()
    : Exception("The given key was not present in the dictionary.") {}
IndexOutOfRangeException::IndexOutOfRangeException()
    : Exception("Index was outside the bounds of the array.") {}
IOException::IOException() : Exception("I/O error occurred.") {}
EndOfStreamException::EndOfStreamException()
    : IOException("Unable to read beyond the end of the stream.") {}
TimeoutException::TimeoutException() : Exception("The operation has timed out.") {}
OperationCanceledException::OperationCanceledException()
    : Exception("The operation was canceled.") {}
ObjectDisposedException::ObjectDisposedException()
    : InvalidOperationException("Cannot access a disposed object.") {}
CryptographicException::CryptographicException()
    : Exception("Error occurred during a cryptographic operation.") {}

std::string ExceptionTypeName(const std::exception& error) {
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so exceptions
    // from outside this hierarchy all get the generic name below.
    if (auto* own = dynamic_cast<const Exception*>(&error)) return own->TypeName();
    return "std::exception";
}

std::string DescribeException(const std::exception& error) {
    std::string text = ExceptionTypeName(error) + ": " + error.what();
    if (auto* own = dynamic_cast<const Exception*>(&error)) {
        for (const auto& [key, value] : own->Data()) text += "\n  " + key + ": " + value;
        // Recurses through the exception_ptr overload, so each inner exception follows the data of
        // the one that wraps it.
        if (own->InnerException()) text += "\n ---> " + DescribeException(own->InnerException());
    }
    return text;
}

std::string DescribeException(const std::exception_ptr& error) {
    // rethrow_exception must not be given a null pointer, so no error becomes an empty text here.
    if (!error) return {};
    try {
        // Rethrowing is how the stored exception is reached. Catching it by reference keeps its
        // dynamic type, which the type name and data lookups depend on.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return DescribeException(e);
    } catch (...) {
        // Reached when the thrown object doesn't derive from std::exception, such as an int.
        return "Unknown exception";
    }
}

namespace detail {
// Called by the handlers that Callback::Bind makes when their object is gone. InvokeGuarded checks
// the owner first and returns false instead of getting here.
void ThrowOwnerGone() {
    throw ObjectDisposedException("The callback's owner is gone; call it through InvokeGuarded.");
}
}  // namespace detail

}  // namespace qx
