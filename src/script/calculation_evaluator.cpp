/*
 * Walks a tree from readCalculation depth first. value() wraps computed() for every node: each
 * result is size-checked and charged to one CalculationBudget shared by the whole expression. An
 * error that has no position yet is given the node's position. Text nodes are literal, references
 * go through the lookup, joins concatenate, and calls evaluate their arguments left to right, then
 * apply the function. A result is secret when any part was.
 */
#include "script/calculation_evaluator.h"

#include <utility>
#include <vector>

namespace vintalo {

namespace {

const std::string kTooLong = "a value longer than 1 MiB";

class Evaluator {
  public:
    explicit Evaluator(const CalculationLookup& lookup) : lookup_(lookup) {}

    CalculatedValue value(const CalculationNode& node) {
        CalculatedValue out;
        try {
            out = computed(node);
            if (out.bytes.size() > kMaxCalculatedBytes) {
                throw CalculationError(0, kTooLong);
            }
            budget_.spendBytes(out.bytes.size());
        } catch (const CalculationError& e) {
            // An error that already has a position came from a deeper node and keeps it. Only a
            // position-0 error is pinned here, so the message names the innermost node at fault.
            if (e.position() != 0) {
                throw;
            }
            throw CalculationError(node.position, e.problem());
        }
        return out;
    }

  private:
    CalculatedValue computed(const CalculationNode& node) {
        switch (node.kind) {
            case CalculationNode::Kind::Text:
                return {node.text, false};
            case CalculationNode::Kind::Reference: {
                std::optional<CalculatedValue> found = lookup_(node.text);
                if (!found) {
                    throw CalculationError(0, "${" + node.text + "} names no value");
                }
                return std::move(*found);
            }
            case CalculationNode::Kind::Join: {
                CalculatedValue joined;
                for (const CalculationNode& part : node.parts) {
                    const CalculatedValue one = value(part);
                    // Checked before appending, so the joined string never grows past 1 MiB; two
                    // 600 KiB parts fail here.
                    if (joined.bytes.size() + one.bytes.size() > kMaxCalculatedBytes) {
                        throw CalculationError(0, kTooLong);
                    }
                    joined.bytes += one.bytes;
                    joined.secret = joined.secret || one.secret;
                }
                return joined;
            }
            case CalculationNode::Kind::Call:
                break;
        }
        std::vector<std::string> arguments;
        bool secret = false;
        for (const CalculationNode& part : node.parts) {
            // Each argument goes through value(), so its size is checked and charged to the budget
            // before the function runs.
            CalculatedValue one = value(part);
            secret = secret || one.secret;
            arguments.push_back(std::move(one.bytes));
        }
        return {node.function->apply(arguments, budget_), secret};
    }

    // Held by reference: the Evaluator lives only inside evaluateCalculation, while the caller's
    // lookup is alive.
    const CalculationLookup& lookup_;
    CalculationBudget budget_;
};

}  // namespace

CalculatedValue evaluateCalculation(const CalculationNode& expression,
                                    const CalculationLookup& lookup) {
    return Evaluator(lookup).value(expression);
}

}  // namespace vintalo
