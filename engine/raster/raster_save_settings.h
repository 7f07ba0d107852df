#pragma once
// Process-wide settings that steer picture encoding. The export paths set them before they write;
// the engine itself never does. All start at 0, and the JPEG quality starts as not set.
// JPEG quality 0..100 (only the low byte counts); read when a JPEG format object is created.
int JpegQuality();
// Setting a quality marks it as set, 0 included.
void SetJpegQuality(int value);
// False until an export path sets a quality, and again after ClearJpegQuality.
bool JpegQualitySet();
void ClearJpegQuality();
// Icon size in pixels for the icon writer.
int IconWidth();
void SetIconWidth(int value);
int IconHeight();
void SetIconHeight(int value);
