/*
 * Prints the notices kept for a script, then warns when the store's file is open to others.
 * Nothing is printed and no warning is returned when no notices are kept.
 */
#include "cli/kept_notices_listing.h"

#include "instance/schedule_store.h"
#include "log/log_line.h"
#include "reporting/notice_target.h"

namespace vintalo {

std::string listKeptNotices(std::ostream& out, const ScheduleStore& store,
                            const std::string& realScriptPath) {
    const std::optional<KeptNotices> kept = store.loadNotices(realScriptPath);
    // No kept notices: no listing and no warning, even if the file is open to others.
    if (!kept) {
        return {};
    }
    out << "notices: kept for the script, on "
        << (kept->events ? escapeControlBytes(*kept->events) : "every event") << "\n";
    for (const std::string& target : kept->targets) {
        out << "  " << escapeControlBytes(maskedNoticeTarget(target)) << "\n";
    }
    if (!store.openToOthers()) {
        return {};
    }
    // The warning names the file twice, once in the text and once in the chmod command, so it can
    // be pasted.
    return store.file() + " holds the notices' URLs and others can read it: chmod 600 " +
           store.file();
}

}  // namespace vintalo
