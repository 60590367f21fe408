#include "framework/ExceptionExtension.h"

#include "utility/QXUtility.h"

namespace qx {

// The same chain text as the general helpers' exception form.
std::string ExceptionExtension::GetDetailMessage(const std::exception& exception,
                                                 std::string_view lastStackTrace, int exCount) {
    return QXUtility::ToString(exception, lastStackTrace, exCount);
}

std::string ExceptionExtension::GetDetailMessage(std::exception_ptr exception,
                                                 std::string_view lastStackTrace, int exCount) {
    return QXUtility::ToString(exception, lastStackTrace, exCount);
}

}  // namespace qx
