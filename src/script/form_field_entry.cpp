#include "script/form_field_entry.h"

#include "common/text_fields.h"
#include "http/form_encoding.h"

namespace vintalo {

std::string formFieldEntry(std::string_view argument) {
    return encodeFormValue(textField(argument, '=', 1)) + "=" +
           encodeFormValue(textField(argument, '=', 2));
}

}  // namespace vintalo
