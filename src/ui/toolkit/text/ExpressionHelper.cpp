#include "ui/toolkit/text/ExpressionHelper.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/Exception.h"
#include "engine/Random.h"

namespace qx {
namespace {

constexpr std::string_view kFunctions[] = {"abs", "log", "tan", "floor", "sec", "sin", "cos"};

bool IsFunction(std::string_view word) {
    for (auto f : kFunctions)
        if (word == f) return true;
    return false;
}
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DrawDigit(std::mt19937& random) { return std::uniform_int_distribution<int>(0, 9)(random); }

// The digit a letter stands for in this call, drawn when the letter first appears.
char LetterDigit(char letter, ExpressionHelper::Variables& vary, int& undefine,
                 std::mt19937& random) {
    for (int i = 0; i < undefine; ++i)
        if (vary[i].variable == static_cast<char16_t>(letter))
            return static_cast<char>('0' + static_cast<int>(vary[i].value));
    if (undefine >= ExpressionHelper::MaxVariables)
        throw FormatException("formula has more than " +
                              std::to_string(ExpressionHelper::MaxVariables - 1) +
                              " letters besides x");
    int digit = DrawDigit(random);
    vary[undefine++] = {static_cast<char16_t>(letter), static_cast<double>(digit)};
    return static_cast<char>('0' + digit);
}

void StoreTerm(std::vector<std::string>& items, int& sum, std::string& term) {
    if (sum >= ExpressionHelper::MaxTerms)
        throw FormatException("formula has more than " +
                              std::to_string(ExpressionHelper::MaxTerms) + " terms");
    items[sum++] = std::move(term);
    term.clear();
}

double Pop(std::vector<double>& values, std::string_view op) {
    if (values.empty())
        throw FormatException("operator \"" + std::string(op) + "\" finds too few values");
    double v = values.back();
    values.pop_back();
    return v;
}

// Applies one entry of the operator stack; anything that is no operator is dropped.
void Apply(const std::string& op, std::vector<double>& values) {
    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "^" || op == "log") {
        double right = Pop(values, op);
        double left = Pop(values, op);
        double r = 0;
        switch (op[0]) {
            case '+':
                r = left + right;
                break;
            case '-':
                r = left - right;
                break;
            case '*':
                r = left * right;
                break;
            case '/':
                r = left * (1.0 / right);
                break;
            case '^':
                r = std::pow(left, right);
                break;
            default:
                r = std::log10(left) * (1.0 / std::log10(right));
                break;
        }
        values.push_back(r);
        return;
    }
    if (!IsFunction(op)) return;
    double v = Pop(values, op);
    double r = 0;
    if (op == "sin")
        r = std::sin(v);
    else if (op == "cos")
        r = std::cos(v);
    else if (op == "tan")
        r = std::tan(v);
    else if (op == "sec")
        r = 1.0 / std::cos(v);
    else if (op == "abs")
        r = std::fabs(v);
    else
        r = std::floor(v);
    values.push_back(r);
}

bool BindsAtLeastAsProduct(const std::string& op) {
    return op == "*" || op == "/" || op == "^" || IsFunction(op);
}

double Term(const std::string& term) {
    std::vector<double> values{0.0};
    std::vector<std::string> ops;
    size_t end = term.find('#');
    if (end == std::string::npos) end = term.size();
    for (size_t i = 0; i < end;) {
        char c = term[i];
        if (IsDigit(c)) {
            size_t j = i + 1;
            while (j < end && (IsDigit(term[j]) || term[j] == '.')) ++j;
            double v = 0;
            auto text = std::string_view(term).substr(i, j - i);
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || ptr != text.data() + text.size())
                throw FormatException("\"" + std::string(text) + "\" is not a number");
            values.push_back(v);
            i = j;
            continue;
        }
        if (IsLower(c)) {
            size_t j = i + 1;
            while (j < end && IsLower(term[j])) ++j;
            ops.emplace_back(term.substr(i, j - i));
            i = j;
            continue;
        }
        if (c == ')') {
            for (;;) {
                if (ops.empty()) throw FormatException("\")\" without \"(\"");
                std::string op = std::move(ops.back());
                ops.pop_back();
                if (op == "(") break;
                Apply(op, values);
            }
        } else if (c == '+' || c == '-') {
            while (!ops.empty() && ops.back() != "(") {
                std::string op = std::move(ops.back());
                ops.pop_back();
                Apply(op, values);
            }
            ops.emplace_back(1, c);
        } else if (c == '*' || c == '/') {
            while (!ops.empty() && ops.back() != "(" && BindsAtLeastAsProduct(ops.back())) {
                std::string op = std::move(ops.back());
                ops.pop_back();
                Apply(op, values);
            }
            ops.emplace_back(1, c);
        } else if (c == '^' || c == '(') {
            ops.emplace_back(1, c);
        }
        ++i;
    }
    while (!ops.empty()) {
        std::string op = std::move(ops.back());
        ops.pop_back();
        Apply(op, values);
    }
    return values.back();
}

}  // namespace

double ExpressionHelper::Expression(std::optional<std::string_view> input) {
    std::mt19937 random(engine::Random::NextUInt());
    return Expression(input.value_or(std::string_view{}), random);
}

double ExpressionHelper::Expression(std::string_view input, std::mt19937& random) {
    Variables vary{};
    int undefine = 0;
    std::vector<std::string> items;
    int sum = 0;
    StandardInput(input, vary, undefine, items, sum, random);
    return Caculate(items, sum);
}

void ExpressionHelper::StandardInput(std::string_view input, Variables& vary, int& undefine,
                                     std::vector<std::string>& items, int& sum,
                                     std::mt19937& random) {
    vary = {};
    vary[0] = {u'x', static_cast<double>(DrawDigit(random))};
    undefine = 1;
    items.assign(MaxTerms, std::string());
    sum = 0;
    std::string text(input);
    text += '#';
    size_t end = text.find('#');
    std::string term;
    int depth = 0;
    for (size_t i = 0; i < end; ++i) {
        char c = text[i];
        char n = i + 1 < text.size() ? text[i + 1] : '\0';
        if (IsDigit(c) && IsLower(n)) {
            term += c;
            term += '*';
        } else if (IsLower(c) && IsLower(n)) {
            size_t j = i;
            while (j < end && IsLower(text[j])) ++j;
            std::string_view word = std::string_view(text).substr(i, j - i);
            i = j - 1;
            while (!word.empty()) {
                if (IsFunction(word)) {
                    term += word;
                    break;
                }
                term += LetterDigit(word.front(), vary, undefine, random);
                word.remove_prefix(1);
                if (!word.empty()) term += '*';
            }
        } else if (IsLower(c)) {
            term += LetterDigit(c, vary, undefine, random);
        } else if (c == '(' || c == ')') {
            term += c;
            depth += c == '(' ? 1 : -1;
        } else if ((c == '+' || c == '-') && depth == 0) {
            StoreTerm(items, sum, term);
            term = std::string(1, c);
        } else {
            term += c;
        }
    }
    StoreTerm(items, sum, term);
}

double ExpressionHelper::Caculate(std::vector<std::string>& items, int sum) {
    if (sum < 1) return 0;
    double total = 0;
    for (int i = std::min<int>(sum, static_cast<int>(items.size())) - 1; i >= 0; --i) {
        items[i] += '#';
        total += Term(items[i]);
    }
    return total;
}

int32_t ExpressionHelper::Truncate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (value <= lo) return std::numeric_limits<int32_t>::min();
    if (value >= hi) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace qx
