#include <cmath>
#include <cstdio>

#include "thrift/RecordSupport.h"

namespace qx::thrift::detail {

void AppendDouble(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  out += buf;
}

void AppendEnum(std::string& out, int32_t value, const EnumValue* (*values)(std::size_t*)) {
  std::size_t count = 0;
  const EnumValue* all = values(&count);
  for (std::size_t i = 0; i < count; ++i) {
    if (all[i].value == value) {
      out += all[i].name;
      return;
    }
  }
  out += std::to_string(value);
}

}  // namespace qx::thrift::detail
