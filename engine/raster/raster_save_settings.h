#pragma once
// Process-wide settings that steer picture encoding. The export paths set them before they write;
// the engine itself never does. All start at 0.
// JPEG quality 0..100 (only the low byte counts); read when a JPEG format object is created.
int JpegQuality();
void SetJpegQuality(int value);
// Icon size in pixels for the icon writer.
int IconWidth();
void SetIconWidth(int value);
int IconHeight();
void SetIconHeight(int value);
