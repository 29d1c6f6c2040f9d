#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The bounds of one "calcular " expression, which keep its memory and time small whatever
// it holds: its text, each value it computes, how deep its functions nest, and the work of
// the whole: PBKDF2 iterations (the slow part) and bytes computed (the rest).
inline constexpr std::size_t kMaxCalculationText = 64u << 10;
inline constexpr std::size_t kMaxCalculatedBytes = 1u << 20;
inline constexpr int kMaxCalculationNesting = 32;
inline constexpr std::uint32_t kMaxCalculationIterations = 10'000'000;
inline constexpr std::uint64_t kMaxCalculationWork = 64u << 20;

// What is wrong with an expression or with what its functions were given, and the 1-based
// character of the expression where it is (0: the expression as a whole). Its text never
// holds a value: values may be secrets.
class CalculationError : public std::runtime_error {
  public:
    CalculationError(std::size_t position, const std::string& problem);
    std::size_t position() const { return position_; }
    const std::string& problem() const { return problem_; }

  private:
    std::size_t position_;
    std::string problem_;
};

// The work an expression has done so far; spending past a bound throws CalculationError.
class CalculationBudget {
  public:
    void spendIterations(std::string_view function, std::uint64_t iterations);
    void spendBytes(std::size_t bytes);

  private:
    std::uint64_t iterations_ = 0;
    std::uint64_t bytes_ = 0;
};

// One function of the expressions. Every value is a byte string.
struct CalculationFunction {
    std::string_view name;
    std::size_t arity;
    // The argument that counts PBKDF2 iterations, if any: a literal there is checked as
    // the expression is read.
    std::optional<std::size_t> iterationsArgument;
    // Throws CalculationError (position 0) naming the function when an argument cannot be
    // used.
    std::string (*apply)(const std::vector<std::string>& arguments, CalculationBudget& budget);
};

// The function named `name` (any letter case); null when there is none.
const CalculationFunction* findCalculationFunction(std::string_view name);

// An iteration count written in decimal digits, from 1 to kMaxCalculationIterations; more
// than that is refused with the time bound's error, anything else with its own. `function`
// names the function in the error.
std::uint32_t readIterations(std::string_view function, std::string_view text);

// The text of the time bound's error for iterations.
std::string iterationsBoundProblem(std::string_view function);

}  // namespace vintalo
