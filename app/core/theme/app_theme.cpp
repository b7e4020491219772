/*
 * Turns the colour, radius and text-role tokens into what Qt takes: fonts, colours, a palette and
 * style sheet text. One table of role styles feeds both the font and the colour of a role, so the
 * two stay in step. Style sheets are written as templates with token names in braces, which are
 * filled from a table built at the first use; the scroll bar sheet takes the same path. Applying
 * the theme sets the style, palette and default font of the whole application.
 */
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStyleFactory>

#include <utility>

namespace zorbel::AppTheme {
namespace {

struct RoleStyle {
    int pixelSize;
    QFont::Weight weight;
    qreal letterSpacing;  // logical pixels; 0 leaves the default
    QRgb color;
};

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a role added without a style. The return after it serves a value that no case matches.
RoleStyle styleOf(TextRole role) {
    switch (role) {
    case TextRole::displayLarge: return {56, QFont::ExtraLight, -1.5, Color::onSurface};
    case TextRole::headlineMedium: return {24, QFont::DemiBold, -0.4, Color::onSurface};
    case TextRole::titleMedium: return {17, QFont::DemiBold, 0, Color::onSurface};
    case TextRole::bodyLarge: return {15, QFont::Normal, 0, Color::bodyText};
    case TextRole::bodyMedium: return {13, QFont::Normal, 0, Color::bodyText};
    case TextRole::labelLarge: return {15, QFont::DemiBold, 0.2, Color::onSurface};
    case TextRole::labelSmall: return {11, QFont::Medium, 0.4, Color::caption};
    case TextRole::chartLabel: return {10, QFont::Medium, 0.4, Color::caption};  // the chart's axes
    }
    return {13, QFont::Normal, 0, Color::onSurface};
}

// The names a style sheet may fill: each colour token by its own name, each radius as radius.name.
#define ZORBEL_SHEET_COLOR(name) \
    { QStringLiteral(#name), Color::name }
// The prefix keeps the two kinds of token apart in one table: scrollHandle and shareBar each name
// both a colour and a radius, and without it the radius, inserted later, would replace the colour.
#define ZORBEL_SHEET_RADIUS(name) \
    { QStringLiteral("radius." #name), Radius::name }

// A new token can be used in a sheet only once it is listed here. Its name must consist of ASCII
// letters, since the placeholder pattern in sheet matches nothing else.
QHash<QString, QString> sheetValues() {
    const std::pair<QString, QRgb> colors[] = {
        ZORBEL_SHEET_COLOR(background),
        ZORBEL_SHEET_COLOR(backgroundGlow),
        ZORBEL_SHEET_COLOR(surface),
        ZORBEL_SHEET_COLOR(cardSurface),
        ZORBEL_SHEET_COLOR(raisedSurface),
        ZORBEL_SHEET_COLOR(popupSurface),
        ZORBEL_SHEET_COLOR(stopButtonSurface),
        ZORBEL_SHEET_COLOR(toastSurface),
        ZORBEL_SHEET_COLOR(inverseSurface),
        ZORBEL_SHEET_COLOR(onInverseSurface),
        ZORBEL_SHEET_COLOR(heatmapEmpty),
        ZORBEL_SHEET_COLOR(onSurface),
        ZORBEL_SHEET_COLOR(onSurfaceBright),
        ZORBEL_SHEET_COLOR(bodyText),
        ZORBEL_SHEET_COLOR(caption),
        ZORBEL_SHEET_COLOR(secondaryText),
        ZORBEL_SHEET_COLOR(segmentText),
        ZORBEL_SHEET_COLOR(icon),
        ZORBEL_SHEET_COLOR(iconStrong),
        ZORBEL_SHEET_COLOR(iconFaint),
        ZORBEL_SHEET_COLOR(iconBright),
        ZORBEL_SHEET_COLOR(primary),
        ZORBEL_SHEET_COLOR(onPrimary),
        ZORBEL_SHEET_COLOR(glassSheen),
        ZORBEL_SHEET_COLOR(faintFill),
        ZORBEL_SHEET_COLOR(hoverFill),
        ZORBEL_SHEET_COLOR(faintFillHover),
        ZORBEL_SHEET_COLOR(faintFillFocus),
        ZORBEL_SHEET_COLOR(pressedFill),
        ZORBEL_SHEET_COLOR(fieldFill),
        ZORBEL_SHEET_COLOR(fieldFillHover),
        ZORBEL_SHEET_COLOR(selectionFill),
        ZORBEL_SHEET_COLOR(menuSelectionFill),
        ZORBEL_SHEET_COLOR(hairline),
        ZORBEL_SHEET_COLOR(gridLine),
        ZORBEL_SHEET_COLOR(glassBorder),
        ZORBEL_SHEET_COLOR(track),
        ZORBEL_SHEET_COLOR(scrollHandle),
        ZORBEL_SHEET_COLOR(outline),
        ZORBEL_SHEET_COLOR(outlineBright),
        ZORBEL_SHEET_COLOR(shareBar),
        ZORBEL_SHEET_COLOR(switchTrackOff),
        ZORBEL_SHEET_COLOR(switchKnobOff),
        ZORBEL_SHEET_COLOR(focusRing),
        ZORBEL_SHEET_COLOR(focusRingAccent),
        ZORBEL_SHEET_COLOR(tracked),
        ZORBEL_SHEET_COLOR(warning),
        ZORBEL_SHEET_COLOR(error),
    };
    const std::pair<QString, qreal> radii[] = {
        ZORBEL_SHEET_RADIUS(scrollHandle), ZORBEL_SHEET_RADIUS(chip),         ZORBEL_SHEET_RADIUS(field),
        ZORBEL_SHEET_RADIUS(card),         ZORBEL_SHEET_RADIUS(projectCard),  ZORBEL_SHEET_RADIUS(segmentedField),
        ZORBEL_SHEET_RADIUS(tile),         ZORBEL_SHEET_RADIUS(button),       ZORBEL_SHEET_RADIUS(segmentedGlass),
        ZORBEL_SHEET_RADIUS(statCard),     ZORBEL_SHEET_RADIUS(bannerButton), ZORBEL_SHEET_RADIUS(outlineButton),
        ZORBEL_SHEET_RADIUS(heatmapPanel), ZORBEL_SHEET_RADIUS(glassPanel),   ZORBEL_SHEET_RADIUS(heatmapCell),
        ZORBEL_SHEET_RADIUS(shareBar),     ZORBEL_SHEET_RADIUS(progressBar),
    };
    QHash<QString, QString> values;
    for (const auto& [name, rgba] : colors) values.insert(name, sheetColor(rgba));
    // Number formatting drops trailing zeros, so a radius of 12.0 becomes "12px" and 7.5 becomes
    // "7.5px".
    for (const auto& [name, px] : radii) values.insert(name, QString::number(px) + QStringLiteral("px"));
    return values;
}

#undef ZORBEL_SHEET_COLOR
#undef ZORBEL_SHEET_RADIUS

}  // namespace

// An opaque colour gives six digits and a translucent one eight with the alpha first, the order Qt
// reads: 0xFF1A2B3C becomes "#1A2B3C" and 0x801A2B3C becomes "#801A2B3C".
QString sheetColor(QRgb rgba) {
    const QColor color = QColor::fromRgba(rgba);
    return color.name(qAlpha(rgba) == 255 ? QColor::HexRgb : QColor::HexArgb).toUpper();
}

// Fills the template in a single pass, so an inserted value is not searched for placeholders
// again. In "QLabel { color: {primary}; }" the outer brace is followed by a space and stays as it
// is, while "{primary}" is replaced.
QString sheet(QStringView templateText) {
    // Built once, at the first call, and shared by later ones.
    static const QHash<QString, QString> values = sheetValues();
    // A placeholder is a name alone between braces; a rule's block always holds a colon or a space.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+(?:\\.[A-Za-z]+)?)\\}"));
    QString filled;
    qsizetype done = 0;
    // The matches hold their own reference to the converted string, so the temporary may go. Their
    // offsets fit templateText as well, because both have the same characters.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(templateText.toString())) {
        filled += templateText.mid(done, match.capturedStart() - done);
        const auto value = values.constFind(match.captured(1));
        if (value != values.cend()) {
            filled += *value;
        } else {
            qWarning("AppTheme::sheet: no token named %s", qPrintable(match.captured(1)));
            // An unknown name goes back in with its braces, so the mistake stays visible in the
            // sheet as well as in the log.
            filled += match.capturedView();
        }
        done = match.capturedEnd();
    }
    // Copies what follows the last placeholder; in a template without one, done is still 0 and
    // this is the whole text.
    filled += templateText.mid(done);
    return filled;
}

QString scrollBarSheet(Qt::Orientation orientation) {
    const bool vertical = orientation == Qt::Vertical;
    // The numbered markers are filled first and the tokens in braces afterwards; neither step
    // touches the other's marks. A vertical bar gets a width of 6px and a handle min-height of
    // 24px, a horizontal one a height of 6px and a handle min-width of 24px.
    return sheet(QStringLiteral("QScrollBar:%1 { background: transparent; %2: 6px; margin: 0; }"
                                "QScrollBar::handle:%1 { background: {scrollHandle}; border-radius: "
                                "{radius.scrollHandle}; %3: 24px; }"
                                "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                     .arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
                          vertical ? QStringLiteral("width") : QStringLiteral("height"),
                          vertical ? QStringLiteral("min-height") : QStringLiteral("min-width")));
}

// The order is the preference: Qt falls back to a later family when an earlier one is not
// installed.
QStringList fontFamilies() {
    return {QStringLiteral("SF Pro Text"), QStringLiteral("SF Pro Display"), QStringLiteral("Inter"),
            QStringLiteral("Segoe UI"), QStringLiteral("Roboto")};
}

QFont font(TextRole role) {
    const RoleStyle style = styleOf(role);
    QFont f;
    f.setFamilies(fontFamilies());
    // A size in pixels, unlike one in points, does not depend on the screen's logical DPI.
    f.setPixelSize(style.pixelSize);
    f.setWeight(style.weight);
    // Absolute spacing is added in pixels between letters, so the -1.5 of displayLarge draws them
    // closer together.
    if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

// fromRgba keeps the token's alpha; the QColor constructor that takes a QRgb would make it opaque.
QColor color(TextRole role) { return QColor::fromRgba(styleOf(role).color); }

QPalette palette() {
    QPalette p;
    const QColor background = QColor::fromRgba(Color::background);
    const QColor surface = QColor::fromRgba(Color::surface);
    const QColor text = QColor::fromRgba(Color::onSurface);
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(Color::caption));
    p.setColor(QPalette::Highlight, QColor::fromRgba(Color::primary));
    p.setColor(QPalette::HighlightedText, background);
    p.setColor(QPalette::BrightText, QColor::fromRgba(Color::error));
    p.setColor(QPalette::Link, QColor::fromRgba(Color::primary));
    // Must follow the calls above: setColor without a group writes to every group, the disabled
    // one included, and would overwrite these dimmed colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor::fromRgba(Color::caption));
    return p;
}

void apply(QApplication& app) {
    // The application takes ownership of the style. When the factory returns null, the current
    // style stays and the palette and font are still applied.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    app.setPalette(palette());
    app.setFont(font(TextRole::bodyMedium));
}

}  // namespace zorbel::AppTheme
