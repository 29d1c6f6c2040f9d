// The expressions of "calcular". Reading never fails but with a CalculationError whose
// position lies within the text; a text read reads the same "${…}" references, in order,
// as the check's search for them finds; computing never fails but with a CalculationError
// or gives a value of at most 1 MiB, secret exactly when a secret's reference is in the
// expression; no error text holds a value.
//
// Input: the expression. Each "${NAME}" stands for "<NAME>" with a marker; names that
// begin with "secret:" are secrets. Expressions whose PBKDF2 iterations are not small
// literals are read only, so that no input spends the seconds the bound allows.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "script/calculation_evaluator.h"
#include "script/calculation_reader.h"
#include "script/substitution.h"

namespace {

using vintalo::CalculationNode;
using vintalo::fuzz::check;

constexpr std::string_view kMarker = "\x01value\x02";

struct Walk {
    std::vector<std::string> references;
    bool secret = false;
    bool slow = false;
};

// A literal count of at most 1000, or one that is no count at all.
bool fewIterations(const CalculationNode& count) {
    if (count.kind != CalculationNode::Kind::Text) {
        return false;
    }
    const std::string& digits = count.text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return true;
    }
    return digits.size() <= 4 && std::stoi(digits) <= 1000;
}

void walk(const CalculationNode& node, Walk& found) {
    if (node.kind == CalculationNode::Kind::Reference) {
        found.references.push_back(node.text);
        found.secret = found.secret || node.text.rfind("secret:", 0) == 0;
    }
    if (node.kind == CalculationNode::Kind::Call && node.function->iterationsArgument) {
        found.slow = found.slow || !fewIterations(node.parts[*node.function->iterationsArgument]);
    }
    for (const CalculationNode& part : node.parts) {
        walk(part, found);
    }
}

std::optional<vintalo::CalculatedValue> lookup(const std::string& name) {
    return vintalo::CalculatedValue{std::string(kMarker) + name + std::string(kMarker),
                                    name.rfind("secret:", 0) == 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::optional<CalculationNode> tree;
    try {
        tree = vintalo::readCalculation(text);
    } catch (const vintalo::CalculationError& e) {
        check(e.position() <= text.size() + 1, "an error lies within the text or just after");
        return 0;
    }
    Walk found;
    walk(*tree, found);
    std::vector<std::string> searched;
    for (const vintalo::VariableReference& reference : vintalo::findReferences(text)) {
        searched.push_back(reference.name);
    }
    check(found.references == searched, "the reader and the check find the same references");
    if (found.slow) {
        return 0;
    }
    try {
        const vintalo::CalculatedValue value = vintalo::evaluateCalculation(*tree, lookup);
        check(value.bytes.size() <= vintalo::kMaxCalculatedBytes, "a value has at most 1 MiB");
        check(value.secret == found.secret, "secret exactly when a secret went in");
    } catch (const vintalo::CalculationError& e) {
        check(e.position() <= text.size(), "an error names a part of the text");
        if (text.find(kMarker) == std::string_view::npos) {
            check(std::string_view(e.what()).find(kMarker) == std::string_view::npos,
                  "no error text holds a value");
        }
    }
    return 0;
}
