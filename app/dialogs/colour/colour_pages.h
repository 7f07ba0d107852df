#pragma once
// The colour palettes dialog's pages are process-wide: each is made the first time it is shown, lives
// outside any dialog between openings (so it keeps its state) and is freed when the application ends.
class TSpectroscope;
class TFormColorCharts;
class TFormHSV;

// The page, or null before its first showing.
TSpectroscope* Spectroscope();
TFormColorCharts* FormColorCharts();
TFormHSV* FormHSV();

// The page, made now when it does not exist yet.
TSpectroscope& EnsureSpectroscope();
TFormColorCharts& EnsureFormColorCharts();
TFormHSV& EnsureFormHSV();

// Frees the three pages (done when the application ends; tests start afresh with it).
void FreeColourPages();
