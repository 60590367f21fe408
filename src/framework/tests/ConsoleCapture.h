#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace qx::testing {

// Everything the framework writes to the console while the capture lives.
class ConsoleCapture {
public:
    ConsoleCapture() : old_(std::clog.rdbuf(text_.rdbuf())) {}
    ~ConsoleCapture() { std::clog.rdbuf(old_); }
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

}  // namespace qx::testing
