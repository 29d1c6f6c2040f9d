#pragma once

namespace vintalo {

// Hands the heap's free pages back to the system. A run leaves freed memory behind (answer
// bodies, console buffers) that the program, waiting for hours until its next run, would
// otherwise keep resident.
void returnFreeMemory();

}  // namespace vintalo
