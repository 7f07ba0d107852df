#pragma once
// The project calls the start page and the application menu make before the project-file commands
// take them over: the question asked before a modified design is replaced, and loading a project
// or template file into the main document.
#include <QString>
#include <functional>

class IMainContext;
class TdtpDocument;

// Asked only while the document is modified: Cancel stops; Yes saves through save and goes on only
// when the document is no longer modified then; No goes on. True when the caller may go on.
bool AskBeforeReplacing(TdtpDocument& document, const std::function<void()>& save);

// Saves the open project to its file when it has one that exists; otherwise nothing is saved.
void SaveToCurrentFile(TdtpDocument& document);

// Loads the file into the main document (a template leaves no file name behind); a file that cannot
// be read is reported. True when loaded.
bool LoadProjectFile(IMainContext& context, const QString& fileName, bool asTemplate);

// The open dialog over the projects folder for the product's project files; empty when cancelled.
QString ChooseProjectFile();

// Open, Close and Revert of the project as the application menu runs them.
void OpenProjectDialog(IMainContext& context, const std::function<bool()>& saveChanges,
                       const std::function<void(const QString& file)>& opened);
// Asks first; then no page, not modified, the status of no file and every tool disabled.
void CloseProject(IMainContext& context, const std::function<bool()>& saveChanges,
                  const std::function<void()>& showNoDocumentState,
                  const std::function<void(const QString&, const QString&, const QString&)>& setStatusFile);
// A modified design back to its last saved state after the question.
void RevertProject(IMainContext& context);
