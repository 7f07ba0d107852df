#pragma once
// The one question asked before anything could discard unsaved work. Only while the document is
// modified; Yes saves through the Save command and goes on only when the document is saved then (a
// cancelled save dialog or a failed save stops the command as Cancel does); No goes on.
#include <functional>

class TdtpDocument;

namespace cmd {

// Which question is asked.
enum class TSaveQuestion { SaveChanges, SaveBeforeLoad };

// True when the caller may go on.
bool AskToSave(TdtpDocument& document, const std::function<void()>& save,
               TSaveQuestion question = TSaveQuestion::SaveChanges);

} // namespace cmd
