#include "script/form_field_entry.h"

#include "common/text_fields.h"
#include "http/form_encoding.h"

namespace vintalo {

std::string FormFieldEntry(std::string_view argument) {
    return EncodeFormValue(GetField(argument, '=', 1)) + "=" +
           EncodeFormValue(GetField(argument, '=', 2));
}

}  // namespace vintalo
