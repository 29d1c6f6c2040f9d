#pragma once

#include <QString>
#include <string>

#include "records/store_contents.h"

namespace vintalo {

// How the desktop words a run, in the user's language (Portuguese as written, or its
// translation).

// The outcome as the tip and the notices say it: "concluída", "falhou na linha 2
// (conectar)", "concluída com falha HTTP na linha 5 (httppost)", "sem script",
// "interrompida", "em curso".
QString outcomePhrase(const RunRecord& run);

// The run in a few words: its start's hour and minute, then the outcome phrase:
// "03:00 falhou na linha 2 (conectar)".
QString runSummaryText(const RunRecord& run);

// The outcome in one or two words, for a table: "concluída", "falha HTTP", "falhou",
// "erro", "sem script", "interrompida", "em curso".
QString outcomeLabel(RecordedOutcome outcome);

// What started a run: "horário", "now!", "menu", "contagem", "vigia", ...; a trigger this
// program does not know is shown as recorded.
QString triggerWord(const std::string& trigger);

// Where a run failed: "2 (conectar)", "2", or nothing.
QString failureLine(const RunRecord& run);

// A duration: "47 s", "2 min 05 s", "1 h 02 min".
QString durationWords(std::int64_t ms);

}  // namespace vintalo
