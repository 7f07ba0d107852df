#pragma once
// Templates: the open design saved as a template of the library, and a template loaded as a new,
// unnamed project, first shown in the Template Preview panel when it has a large preview.
#include <QObject>
#include <QString>

namespace cmd {

class TFileCommands;

class TTemplateCommands : public QObject {
    Q_OBJECT
public:
    explicit TTemplateCommands(TFileCommands& files);

    void Bind();

    void SaveAsTemplate();
    // Asks for a template file (the library's folder first) and loads it as a new, unnamed project.
    void OpenTemplateDialog();
    // The start page's pick: entry (a preview picture's file name) of the category folder. With a
    // "TB_" preview beside it the preview shows and waits for a click; otherwise the template loads.
    void LoadTemplate(const QString& categoryFolder, const QString& entry);
    // The preview's click: loads the previewed template.
    void PreviewClicked();
    void HidePreview();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks before the design is replaced, then opens path's ".jqz" as a template.
    void OpenTemplate(const QString& path);

    TFileCommands& FFiles;
};

} // namespace cmd
