#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

class QApplication;

namespace zorbel {

enum class TextRole { displayLarge, headlineMedium, titleMedium, bodyLarge, bodyMedium, labelLarge, labelSmall };

// The one theme: dark, whatever the system uses.
namespace AppTheme {

inline constexpr QRgb kBackground = 0xFF0B0B0D;  // also the dark text on white buttons
inline constexpr QRgb kSurface = 0xFF151518;
inline constexpr QRgb kOnSurface = 0xFFF5F5F7;
inline constexpr QRgb kError = 0xFFFF453A;
inline constexpr QRgb kPrimary = 0xFFFFFFFF;
inline constexpr QRgb kCaption = 0x5CFFFFFF;  // white at 36 %: captions, placeholders, disabled text

QStringList fontFamilies();
QFont font(TextRole role);
QColor color(TextRole role);
QPalette palette();
// Installs the style, palette and default font on the application.
void apply(QApplication& app);

}  // namespace AppTheme
}  // namespace zorbel
