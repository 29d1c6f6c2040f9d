/*
 * Builds one form entry from the first two '='-separated fields of an argument, each encoded.
 */
#include "script/form_field_entry.h"

#include "http/form_encoding.h"
#include "text/text_fields.h"

namespace vintalo {

std::string formFieldEntry(std::string_view argument) {
    return encodeFormValue(textField(argument, '=', 1)) + "=" +
           encodeFormValue(textField(argument, '=', 2));
}

}  // namespace vintalo
