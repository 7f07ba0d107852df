#pragma once
// Where and under which name a project or a template is saved, and which page makes its preview.
#include "app/dialogs/project_dialog.h"

class QComboBox;

class TfrmSave : public TProjectDialog {
    Q_OBJECT
public:
    // The controls start from the open project's state and the main document's pages.
    explicit TfrmSave(QWidget* parent = nullptr);

    // 2: a template (".jqz"); anything else a project (".ywq").
    int Tag = 0;

    QComboBox* cmbPreviewPage() const { return FPreviewPage; }

    // location/project/file + extension, all trimmed: where the caller saves after OK.
    QString TargetPath() const;
    void OkClick() override;

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* FPreviewPage;
};
