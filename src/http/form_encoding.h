#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The encoded fields of a form, in order; each entry is "name=value" with both parts
// encoded.
using FormFieldList = std::vector<std::string>;

// Percent-encodes a byte string for an HTML form: ASCII letters and digits stay, a blank
// becomes "+", every other byte (128 to 255 too) becomes "%" and two upper-case hex digits.
std::string encodeFormValue(std::string_view bytes);

// The body of a form POST: the entries in order, one "&" between each two.
std::string formBody(const FormFieldList& fields);

}  // namespace vintalo
