#include "core/widgets/tabular_label.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace zorbel {

TabularLabel::TabularLabel(QWidget* parent) : QWidget(parent), _font(font()), _color(palette().color(QPalette::WindowText)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextFont(_font);
}

void TabularLabel::setText(const QString& text) {
    if (text == _text) return;
    const bool widthChanges = text.size() != _text.size();
    _text = text;
    setAccessibleName(text);
    if (widthChanges) updateGeometry();
    update();
}

void TabularLabel::setTextFont(const QFont& font) {
    _font = font;
    const QFontMetricsF metrics(_font);
    qreal widest = 0;
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    _digitCell = qCeil(widest);
    updateGeometry();
    update();
}

void TabularLabel::setTextColor(const QColor& color) {
    _color = color;
    update();
}

int TabularLabel::advanceOf(QChar c) const {
    return c.isDigit() ? _digitCell : qCeil(QFontMetricsF(_font).horizontalAdvance(c));
}

int TabularLabel::textWidth() const {
    int width = 0;
    for (QChar c : _text) width += advanceOf(c);
    return width;
}

QSize TabularLabel::sizeHint() const {
    const QFontMetrics metrics(_font);
    return {textWidth(), metrics.height()};
}

void TabularLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(_font);
    painter.setPen(_color);
    int x = (width() - textWidth()) / 2;
    for (QChar c : _text) {
        const int cell = advanceOf(c);
        painter.drawText(QRect(x, 0, cell, height()), Qt::AlignCenter, QString(c));
        x += cell;
    }
}

}  // namespace zorbel
