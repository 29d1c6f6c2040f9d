#pragma once

namespace vintalo {

// What an "httppost " sends of what the lines since the previous one gave.
enum class PostBody {
    Form,  // the "postvar " fields
    Json,  // the text of "httpjson "
    Xml,   // the text of "httpxml "
};

// The JSON or the XML, whichever was given last, else the form fields: once either is
// given, the fields are not sent. `jsonGiven` and `xmlGiven` say when each was given last
// (a line number, say), 0 when it was not.
inline PostBody sentPostBody(int jsonGiven, int xmlGiven) {
    if (jsonGiven == 0 && xmlGiven == 0) {
        return PostBody::Form;
    }
    return xmlGiven > jsonGiven ? PostBody::Xml : PostBody::Json;
}

}  // namespace vintalo
