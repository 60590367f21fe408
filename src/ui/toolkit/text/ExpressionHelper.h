#pragma once
// The evaluator of the short formulas configuration writes as text (skill parameters, discount
// formulas). Callers replace "x" by a number first; every other lower-case letter stands for a
// random digit, drawn afresh on each call and stable within it.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class ExpressionHelper {
  public:
    struct Variable {
        char16_t variable = 0;
        double value = 0;
    };
    static constexpr int MaxVariables = 10;
    static constexpr int MaxTerms = 10;
    using Variables = std::array<Variable, MaxVariables>;

    // The formula's value; none counts as empty (0). A formula outside the grammar throws
    // FormatException with the reason; a zero divisor or the logarithm of a non-positive value
    // gives infinity or not-a-number, which Truncate turns into a number to show.
    static double Expression(std::optional<std::string_view> input);
    // The same over a given generator, for callers that repeat draws.
    static double Expression(std::string_view input, std::mt19937& random);

    // The preparation pass: letters become digits, implicit products get their "*", and the
    // formula is cut into signed top-level terms.
    static void StandardInput(std::string_view input, Variables& vary, int& undefine,
                              std::vector<std::string>& items, int& sum, std::mt19937& random);
    // The evaluation pass over the first `sum` terms (each gets "#" appended); 0 below one term.
    static double Caculate(std::vector<std::string>& items, int sum);

    // A result as the whole number callers show: toward zero, not-a-number as 0, and values
    // beyond the 32-bit range clamped to it.
    static int32_t Truncate(double value);
};

}  // namespace qx
