/*
 * Helpers that restyle a widget the caller already owns, plus one that escapes text for display.
 * Each works on the widget's state at the time of the call and keeps nothing afterwards.
 */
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
    // Colours are #AARRGGBB. The radius is half the minimum height, giving round ends; pressed
    // follows hover because the later rule wins when both apply.
    button.setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: #F5F5F7; border: 1px solid #5CFFFFFF;"
                       " border-radius: 20px; padding: 0 24px; }"
                       "QPushButton:hover { background: #14FFFFFF; }"
                       "QPushButton:pressed { background: #29FFFFFF; }"
                       "QPushButton:focus { border-color: #F5F5F7; }"));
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
    // QScrollArea::setWidget() turns this fill on, so call makeTransparent() after the content is
    // set.
    if (QWidget* content = scroll.widget()) content->setAutoFillBackground(false);
    // On the bar alone, so the rows inside keep the plain style.
    scroll.verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #24FFFFFF; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}

}  // namespace zorbel
