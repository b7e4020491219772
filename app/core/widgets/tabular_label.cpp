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
    _glyphs.clear();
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

const TabularLabel::Glyph& TabularLabel::glyphOf(QChar c) const {
    auto it = _glyphs.find(c.unicode());
    if (it == _glyphs.end()) {
        Glyph glyph;
        glyph.text = QStaticText(QString(c));
        glyph.text.setTextFormat(Qt::PlainText);
        glyph.text.prepare(QTransform(), _font);
        glyph.width = QFontMetricsF(_font).horizontalAdvance(c);
        glyph.cell = c.isDigit() ? _digitCell : qCeil(glyph.width);
        it = _glyphs.insert(c.unicode(), glyph);
    }
    return *it;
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
    const qreal top = (height() - QFontMetricsF(_font).height()) / 2;
    int x = (width() - textWidth()) / 2;
    for (QChar c : _text) {
        const Glyph& glyph = glyphOf(c);
        painter.drawStaticText(QPointF(x + (glyph.cell - glyph.width) / 2, top), glyph.text);
        x += glyph.cell;
    }
}

}  // namespace zorbel
