#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QStringView>

class QApplication;

namespace zorbel {

enum class TextRole {
    displayLarge,
    headlineMedium,
    titleMedium,
    bodyLarge,
    bodyMedium,
    labelLarge,
    labelSmall,
    chartLabel
};

// The one theme: dark, whatever the system uses. Screens name a role; the values below are the
// only place a colour or a corner is written, so another theme changes this file alone.
namespace AppTheme {

namespace Color {
// Surfaces, from the window down to what floats over it.
inline constexpr QRgb background = 0xFF0B0B0D;
inline constexpr QRgb backgroundGlow = 0xFF202026;  // the tracker's radial light behind its panel
inline constexpr QRgb surface = 0xFF151518;
inline constexpr QRgb cardSurface = 0xFF1A1A1E;  // a project on the board
inline constexpr QRgb raisedSurface = 0xFF1C1C1F;  // dialogs, a session's row
inline constexpr QRgb popupSurface = 0xFF1E1E22;  // menus and drop-down lists
inline constexpr QRgb stopButtonSurface = 0xFF1E1E22;  // the track button while it stops
inline constexpr QRgb toastSurface = 0xFF2C2C30;  // the undo bar
inline constexpr QRgb inverseSurface = 0xFFE6E6EA;  // the light message bar
inline constexpr QRgb onInverseSurface = 0xFF0B0B0D;
inline constexpr QRgb heatmapEmpty = 0xFF1E1E22;  // a day without work

// Text and icons on the surfaces.
inline constexpr QRgb onSurface = 0xFFF5F5F7;
inline constexpr QRgb onSurfaceBright = 0xFFFFFFFF;  // pure white: the reminder line, the time-away bar
inline constexpr QRgb bodyText = 0x99FFFFFF;  // white at 60 %: body text, the idle clock
inline constexpr QRgb caption = 0x5CFFFFFF;  // white at 36 %: captions, placeholders, disabled text
inline constexpr QRgb secondaryText = 0xB3FFFFFF;  // white at 70 %: figures and small buttons' text
inline constexpr QRgb segmentText = 0x8CFFFFFF;  // an unchosen segment
inline constexpr QRgb icon = 0xB3FFFFFF;  // white at 70 %
inline constexpr QRgb iconStrong = 0xE6FFFFFF;  // white at 90 %: add and step buttons
inline constexpr QRgb iconFaint = 0x66FFFFFF;  // white at 40 %: the task row's arrow
inline constexpr QRgb iconBright = 0xFFFFFFFF;  // the period arrows

// The white that marks what acts, and what sits on it.
inline constexpr QRgb primary = 0xFFFFFFFF;
inline constexpr QRgb onPrimary = 0xFF0B0B0D;

// Faint white fills and lines over the dark surfaces.
inline constexpr QRgb glassSheen = 0x0DFFFFFF;  // white at 5 %
inline constexpr QRgb faintFill = 0x14FFFFFF;  // white at 8 %: tiles, glass, a bar's track
inline constexpr QRgb hoverFill = 0x14FFFFFF;  // under the pointer, on a transparent button or row
inline constexpr QRgb faintFillHover = 0x24FFFFFF;  // a faint button under the pointer
inline constexpr QRgb faintFillFocus = 0x33FFFFFF;  // a faint button with the focus
inline constexpr QRgb pressedFill = 0x29FFFFFF;
inline constexpr QRgb fieldFill = 0x1FFFFFFF;  // white at 12 %: fields, steppers, dialog buttons
inline constexpr QRgb fieldFillHover = 0x33FFFFFF;
inline constexpr QRgb selectionFill = 0x33FFFFFF;  // the chosen item of a list or menu
inline constexpr QRgb menuSelectionFill = 0x24FFFFFF;
inline constexpr QRgb hairline = 0x1FFFFFFF;  // the border of a tile or a segmented control
inline constexpr QRgb gridLine = 0x1FFFFFFF;  // the chart's rules
inline constexpr QRgb glassBorder = 0x24FFFFFF;  // white at 14 %: glass panels and menus
inline constexpr QRgb track = 0x24FFFFFF;  // what a progress bar or spinner runs along
inline constexpr QRgb scrollHandle = 0x24FFFFFF;
inline constexpr QRgb outline = 0x5CFFFFFF;  // an outlined button's border
inline constexpr QRgb outlineBright = 0x66FFFFFF;  // an outlined button on the time-away bar
inline constexpr QRgb shareBar = 0xCCFFFFFF;  // a project's share in the breakdown
inline constexpr QRgb switchTrackOff = 0x33FFFFFF;
inline constexpr QRgb switchKnobOff = 0xB3FFFFFF;

// Focus and state.
inline constexpr QRgb focusRing = 0x99FFFFFF;
inline constexpr QRgb focusRingAccent = 0xFF0A84FF;  // on the light buttons of the time-away bar
inline constexpr QRgb tracked = 0xFF32D74B;  // green: a session being recorded
inline constexpr QRgb warning = 0xFFFF9F0A;  // orange: paused, overlaps, unreadable rows, a restart due
inline constexpr QRgb error = 0xFFFF453A;
}  // namespace Color

// Corner radii, in logical pixels.
namespace Radius {
inline constexpr int scrollHandle = 3;
inline constexpr int chip = 8;  // small buttons, the message bar, a hovered breakdown row
inline constexpr int field = 10;  // text fields and drop-down lists
inline constexpr int card = 12;  // a session's row, the undo bar, dialog buttons
inline constexpr int projectCard = 14;
inline constexpr int segmentedField = 14;  // a segmented control outside glass
inline constexpr int tile = 16;  // a setting's tile
inline constexpr int button = 16;  // the track button, steppers, the time-away bar's buttons
inline constexpr int segmentedGlass = 16;
inline constexpr int statCard = 18;
inline constexpr int bannerButton = 18;
inline constexpr int outlineButton = 20;
inline constexpr int heatmapPanel = 20;
inline constexpr int glassPanel = 24;  // the tracker's panel, the chart, the breakdown
inline constexpr int heatmapCell = 2;
inline constexpr qreal shareBar = 1.5;
inline constexpr int progressBar = 3;  // an export's progress
}  // namespace Radius

QStringList fontFamilies();
QFont font(TextRole role);
QColor color(TextRole role);
QPalette palette();
// Installs the style, palette and default font on the application.
void apply(QApplication& app);

// A colour as a style sheet writes it: #RRGGBB when opaque, else #AARRGGBB.
QString sheetColor(QRgb rgba);
// A style sheet with each {name} of a colour (Color::name) or {radius.name} (Radius::name, in
// px) filled from the tokens. A name that is none of them is left as written and warned about.
QString sheet(QStringView templateText);
// The thin scroll bar of every scrolled list: a handle on a transparent groove, no arrows.
QString scrollBarSheet(Qt::Orientation orientation);

}  // namespace AppTheme
}  // namespace zorbel
