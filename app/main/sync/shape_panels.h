#pragma once
// The tool bars of the ribbon and the containers of the Advanced Tools dock that fit the class of
// the first selected shape, stacked without gaps.
#include <array>
#include <functional>

class IMainContext;
class TdtpShape;

class TShapePanels {
public:
    explicit TShapePanels(IMainContext& context) : FContext(context) {}

    // The command states (run at the end of ShowShapePanels).
    std::function<void()> RefreshCommandStates;

    // The focused shape becomes the first selected one, the hidden side panels follow its class,
    // then the command states.
    void ShowShapePanels();
    // Whether a selection turns the ribbon to Home: a page change leaves the user where they are.
    enum class TRibbonPage { Home, Keep };
    void UpdateRibbonForSelection(TRibbonPage ribbonPage = TRibbonPage::Home);
    void UpdateRibbonForText();
    void UpdateAdvancedToolsForShape();

    static constexpr int kContainerCount = 16;
    // One flag per container in the order ContainerpreAsRatio, ContainerDuplicate, ContainerRorate,
    // ContainerWavyText, ContainertextOutlilne, ContainerTextPro, containerCommTextPro, ContainerAdvpale,
    // ContainerLine, ContainerRect, ContainerStar, ContainerPolOutLine, containerPolFill,
    // ContainerOpacity, Containerfilp, ContainerRotate.
    void ShowToolBars(const std::array<bool, kContainerCount>& shown);

private:
    void ShowSidePanels(const TdtpShape& shape);
    void SolidBarRule();
    void ShowBar(const char* name, bool shown, int width = 0);
    bool BarShown(const char* name) const;

    IMainContext& FContext;
};
