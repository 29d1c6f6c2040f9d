#pragma once

#include <string>

namespace vintalo {

// Appends `byte` as two hexadecimal digits, in capitals for percent-encoding (RFC 3986
// recommends them) and in small letters for the escapes of the log and of JSON.
void appendHexDigits(std::string& out, unsigned char byte, bool capitals);

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);

// Appends `byte` percent-encoded: "%" and two capital hexadecimal digits.
void appendPercentEncoded(std::string& out, unsigned char byte);

}  // namespace vintalo
