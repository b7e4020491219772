#include "core/widgets/widget_style.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "core/theme/app_theme.h"

namespace zorbel {

// Starts from the widget's current palette so its other colours survive, and sets three roles
// because labels, buttons and text views each read a different one. The alpha in color counts.
void setTextColor(QWidget& widget, QRgb color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    palette.setColor(QPalette::ButtonText, QColor::fromRgba(color));
    palette.setColor(QPalette::Text, QColor::fromRgba(color));
    widget.setPalette(palette);
}

void makeOutlinedButton(QPushButton& button) {
    button.setFont(AppTheme::font(TextRole::labelLarge));
    button.setCursor(Qt::PointingHandCursor);
    button.setMinimumHeight(40);
    button.setStyleSheet(
        AppTheme::sheet(u"QPushButton { background: transparent; color: {onSurface}; border: 1px solid {outline};"
                        " border-radius: {radius.outlineButton}; padding: 0 24px; }"
                        "QPushButton:hover { background: {hoverFill}; }"
                        "QPushButton:pressed { background: {pressedFill}; }"
                        "QPushButton:focus { border-color: {onSurface}; }"));
}

// "R&D" becomes "R&&D", which is shown as "R&D". Escape once, at display: a second pass would show
// "R&&D".
QString literalText(const QString& text) {
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

void makeTransparent(QScrollArea& scroll) {
    scroll.setFrameShape(QFrame::NoFrame);
    // Not a tab stop of its own: unseen and unnamed. Focus moving to a control inside still
    // scrolls it into view.
    scroll.setFocusPolicy(Qt::NoFocus);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setAutoFillBackground(false);
    scroll.viewport()->setAutoFillBackground(false);
    if (QWidget* content = scroll.widget()) content->setAutoFillBackground(false);
    // On the bar alone, so the rows inside keep the plain style.
    scroll.verticalScrollBar()->setStyleSheet(AppTheme::scrollBarSheet(Qt::Vertical));
}

}  // namespace zorbel
