#pragma once
// What the project dialogs' tests share: a clean registry and a projects folder holding "Acme".
#include "platform/registry_store.h"
#include "tests/app/support/app_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

namespace apptest {

class ProjectFoldersTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        svc::AppState().ProjectsFolder = Dir.path() + "/My Frescola Projects";
        QDir().mkpath(svc::AppState().ProjectsFolder + "/Acme");
    }

    QTemporaryDir Dir;
};

// The name of the control that holds the dialog's focus ("<none>" without one).
inline QString FocusName(const QWidget& dialog)
{
    QWidget* focus = dialog.focusWidget();
    if (!focus)
        return "<none>";
    // An editable combo box's own edit holds its focus.
    if (qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = focus->parentWidget();
    return focus->objectName();
}

} // namespace apptest
