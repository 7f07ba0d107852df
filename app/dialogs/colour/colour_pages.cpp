#include "app/dialogs/colour/colour_pages.h"

#include "app/dialogs/colour/form_color_charts.h"
#include "app/dialogs/colour/form_hsv.h"
#include "app/dialogs/colour/spectroscope.h"

#include <QCoreApplication>
#include <memory>

namespace {

struct TColourPages {
    std::unique_ptr<TSpectroscope> Spectroscope;
    std::unique_ptr<TFormColorCharts> Charts;
    std::unique_ptr<TFormHSV> HSV;
};

TColourPages& Pages()
{
    static TColourPages pages;
    return pages;
}

// Widgets must go before the application object: its destructor runs the post routines first.
void RegisterCleanup()
{
    static bool registered = false;
    if (!registered) {
        qAddPostRoutine(FreeColourPages);
        registered = true;
    }
}

template <typename Page> Page& Ensure(std::unique_ptr<Page>& page)
{
    if (!page) {
        RegisterCleanup();
        page = std::make_unique<Page>();
    }
    return *page;
}

} // namespace

TSpectroscope* Spectroscope()
{
    return Pages().Spectroscope.get();
}

TFormColorCharts* FormColorCharts()
{
    return Pages().Charts.get();
}

TFormHSV* FormHSV()
{
    return Pages().HSV.get();
}

TSpectroscope& EnsureSpectroscope()
{
    return Ensure(Pages().Spectroscope);
}

TFormColorCharts& EnsureFormColorCharts()
{
    return Ensure(Pages().Charts);
}

TFormHSV& EnsureFormHSV()
{
    return Ensure(Pages().HSV);
}

void FreeColourPages()
{
    TColourPages& pages = Pages();
    pages.Spectroscope.reset();
    pages.Charts.reset();
    pages.HSV.reset();
}
