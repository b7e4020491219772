/*
 * Maps each text role to a font and a colour and dresses the application in one dark palette.
 * font() and color() both read the table in styleOf, so a role's size, weight and colour stay
 * together, but a QFont carries no colour and a widget has to take the two separately. apply()
 * uses the same functions for the application-wide defaults.
 */
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace zorbel::AppTheme {
namespace {

struct RoleStyle {
    int pixelSize;
    QFont::Weight weight;
    qreal letterSpacing;  // logical pixels; 0 leaves the default
    QRgb color;
};

RoleStyle styleOf(TextRole role) {
    constexpr QRgb kMuted = 0x99FFFFFF;  // white at 60 %
    switch (role) {
    case TextRole::displayLarge: return {56, QFont::ExtraLight, -1.5, kOnSurface};
    case TextRole::headlineMedium: return {24, QFont::DemiBold, -0.4, kOnSurface};
    case TextRole::titleMedium: return {17, QFont::DemiBold, 0, kOnSurface};
    case TextRole::bodyLarge: return {15, QFont::Normal, 0, kMuted};
    case TextRole::bodyMedium: return {13, QFont::Normal, 0, kMuted};
    case TextRole::labelLarge: return {15, QFont::DemiBold, 0.2, kOnSurface};
    case TextRole::labelSmall: return {11, QFont::Medium, 0.4, kCaption};
    }
    // The switch has no default label, so a compiler can warn about a role without a case. This
    // line answers values outside the enum.
    return {13, QFont::Normal, 0, kOnSurface};
}

}  // namespace

// The order is a preference: Qt takes the first family that is installed.
QStringList fontFamilies() {
    return {QStringLiteral("SF Pro Text"), QStringLiteral("SF Pro Display"), QStringLiteral("Inter"),
            QStringLiteral("Segoe UI"), QStringLiteral("Roboto")};
}

QFont font(TextRole role) {
    const RoleStyle style = styleOf(role);
    QFont f;
    f.setFamilies(fontFamilies());
    // Pixels rather than points, so the size does not vary with the screen's DPI setting.
    f.setPixelSize(style.pixelSize);
    f.setWeight(style.weight);
    if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

// fromRgba keeps the alpha byte. Building a QColor straight from the QRgb would ignore it and turn
// the translucent whites opaque.
QColor color(TextRole role) { return QColor::fromRgba(styleOf(role).color); }

QPalette palette() {
    QPalette p;
    const QColor background = QColor::fromRgba(kBackground);
    const QColor surface = QColor::fromRgba(kSurface);
    const QColor text = QColor::fromRgba(kOnSurface);
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(kCaption));
    p.setColor(QPalette::Highlight, QColor::fromRgba(kPrimary));
    // The highlight is white, so selected text takes the dark background colour to stay readable.
    p.setColor(QPalette::HighlightedText, background);
    p.setColor(QPalette::BrightText, QColor::fromRgba(kError));
    p.setColor(QPalette::Link, QColor::fromRgba(kPrimary));
    // Has to follow the calls above: setColor without a group writes the disabled group as well
    // and would overwrite these.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(kCaption));
    return p;
}

void apply(QApplication& app) {
    // create() answers null for a style it does not know, and the current style then stays. The
    // application takes ownership of the style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setPalette(palette());
    app.setFont(font(TextRole::bodyMedium));
}

}  // namespace zorbel::AppTheme
