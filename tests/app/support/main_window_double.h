/*
 * Answers the routines from public fields and stores their requests in other public fields. A test
 * fills in the objects it needs, links the double with svc::SetMainWindow, runs the code and then
 * compares the fields. Requests are kept in one of three ways: names and topics as lists in call
 * order, plain notifications as counters, and settings as the last value written.
 */
#pragma once
// A stand-in main window for the application's tests and benchmarks: no window, it records what the
// routines and dialogs ask of it.
#include "app/services/main_window_link.h"

#include <QString>
#include <QStringList>

namespace apptest {

// A main window without a window: a document-less stand-in that records what the routines ask of it.
class TMainWindowDouble : public svc::IMainWindow {
public:
    // Callers get a null window, so code that wants a parent widget runs without one under this
    // double.
    QWidget* Window() override { return nullptr; }
    TdtpDocument* FDocument() override { return Document; }
    TRsRulerCorner* rsrCorner() override { return Corner; }
    TRsRuler* rsrTop() override { return Top; }
    TRsRuler* rsrLeft() override { return Left; }
    QString FEditLayerName() override { return EditLayerName; }
    void RenameLayerShape(const QString& name) override { Renamed << name; }
    void ShowHelpTopic(const QString& topic) override { HelpTopics << topic; }
    void LoadRecentMenu() override { ++RecentMenuLoads; }
    void ClearRecentProjects() override { ++RecentClears; }
    void ClearShapeNameCounters() override { ++CounterClears; }
    int SelectionCount() override { return Selected; }
    TColorPickerButton* CbMonoColor() override { return MonoColor; }
    TColorPickerButton* CcbGradientColor1() override { return GradientColor1; }
    TColorPickerButton* CcbGradientColor2() override { return GradientColor2; }
    void EnableCancelPlacement() override { ++CancelPlacementEnabled; }
    void SetDesignResolution(int dpi) override { DesignResolution = dpi; }
    void SetAlignmentSteps(int step) override { AlignmentStep = step; }
    void RefreshShapeTools() override { ++ShapeToolRefreshes; }
    void RefreshCommandStates() override { ++CommandStateRefreshes; }

    // The double does not own what these pointers refer to. They stay null until the test sets
    // them, and the objects must outlive their use through the link.
    TdtpDocument* Document = nullptr;
    TRsRulerCorner* Corner = nullptr;
    TRsRuler* Top = nullptr;
    TRsRuler* Left = nullptr;
    QString EditLayerName;
    QStringList Renamed;
    QStringList HelpTopics;
    int RecentMenuLoads = 0;
    int RecentClears = 0;
    int CounterClears = 0;
    int Selected = 0;
    TColorPickerButton* MonoColor = nullptr;
    TColorPickerButton* GradientColor1 = nullptr;
    TColorPickerButton* GradientColor2 = nullptr;
    int CancelPlacementEnabled = 0;
    // Starts at 300, so a test that expects this value cannot tell a call with 300 from no call at
    // all.
    int DesignResolution = 300;
    int AlignmentStep = 1;
    int ShapeToolRefreshes = 0;
    int CommandStateRefreshes = 0;
};

} // namespace apptest
