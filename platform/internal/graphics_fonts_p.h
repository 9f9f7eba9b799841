#pragma once

#include <QFont>
#include <QString>

namespace platform::detail {

/// The program's primary font family.
inline constexpr const char* kFontFamily = "DejaVu Sans";

/// Reads the machine's font configuration, unchanged, so that the toolkit's first text need
/// not wait for it. Safe to run on a thread of its own while the toolkit starts.
void loadFontConfig();

/// The program's primary font family, loaded from the installed DejaVu files.
QString fontFamily();
/// The font for a text size (pixels) and weight: the primary family for every character it
/// has, the machine's other fonts for the rest.
QFont programFont(double size, bool bold);

} // namespace platform::detail
