#pragma once

namespace vintalo {

// What started a run, as far as watch mode cares: its own decision counts against the
// run budget and the back-off; a scheduled run (or one by hand) does not.
enum class RunTrigger { Watch, Other };

}  // namespace vintalo
