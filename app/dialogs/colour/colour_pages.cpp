/*
 * Forwards each call to the dlg::TRunWindow instance of the page's class: Get looks it up, Ensure
 * makes it if needed and Free disposes of it. Pointers and references obtained earlier must not be
 * used after FreeColourPages().
 */
#include "app/dialogs/colour/colour_pages.h"

#include "app/dialogs/colour/colour_picker_page.h"
#include "app/dialogs/colour/form_color_charts.h"
#include "app/dialogs/colour/form_hsv.h"
#include "app/dialogs/dialog_support.h"

using dlg::TRunWindow;

TSpectroscope* Spectroscope()
{
    return TRunWindow<TSpectroscope>::Get();
}

TFormColorCharts* FormColorCharts()
{
    return TRunWindow<TFormColorCharts>::Get();
}

TFormHSV* FormHSV()
{
    return TRunWindow<TFormHSV>::Get();
}

TSpectroscope& EnsureSpectroscope()
{
    return TRunWindow<TSpectroscope>::Ensure();
}

TFormColorCharts& EnsureFormColorCharts()
{
    return TRunWindow<TFormColorCharts>::Ensure();
}

TFormHSV& EnsureFormHSV()
{
    return TRunWindow<TFormHSV>::Ensure();
}

void FreeColourPages()
{
    TRunWindow<TSpectroscope>::Free();
    TRunWindow<TFormColorCharts>::Free();
    TRunWindow<TFormHSV>::Free();
}
