/*
 * Turns a raw text into the form the store keeps: masking, then escaping, then a byte cap that
 * never splits a UTF-8 character.
 */
#include "records/record_text.h"

#include "log/log_line.h"
#include "secrets/secret_mask.h"

namespace vintalo {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string recordText(std::string_view text) {
    std::string kept = escapeControlBytes(maskSecrets(text));
    if (kept.size() > kMaxRecordTextBytes) {
        static constexpr std::string_view kEllipsis = "…";
        // Leaves room for the ellipsis's bytes, then steps back over continuation bytes (10xxxxxx)
        // so the cut lands on a lead byte and the result stays within kMaxRecordTextBytes.
        std::size_t cut = kMaxRecordTextBytes - kEllipsis.size();
        while (cut > 0 && isContinuationByte(kept[cut])) {
            --cut;
        }
        kept.resize(cut);
        kept += kEllipsis;
    }
    return kept;
}

}  // namespace vintalo
