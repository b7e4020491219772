/*
 * Draws text whose digits all take the width of the widest one, so a running time does not shift
 * as it changes. The free functions serve a caller's own painter, while TabularLabel prepares its
 * glyphs once per font and shares them between labels. setText() repaints only the span that
 * changed when the length stays the same, and paintEvent() can then reuse a saved image of what
 * lies behind the label. Screen readers get the current text through an accessible interface that
 * the first label installs.
 */
#include "core/widgets/tabular_label.h"

#include <algorithm>
#include <memory>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include "core/widgets/painted_behind.h"

namespace zorbel {
namespace {

// Measures in whole pixels: a digit takes the widest digit's advance, any other character its own.
// With a cell of 10 and a colon of 4, "12:34" is 4 * 10 + 4 = 44 wide.
struct Digits {
    QFontMetrics metrics;
    int cell = 0;
    explicit Digits(const QFont& font) : metrics(font) {
        for (char16_t d = u'0'; d <= u'9'; ++d) cell = std::max(cell, metrics.horizontalAdvance(QChar(d)));
    }
    int advance(QChar c) const { return c.isDigit() ? cell : metrics.horizontalAdvance(c); }
    int width(const QString& text) const {
        int total = 0;
        for (QChar c : text) total += advance(c);
        return total;
    }
};

}  // namespace

int tabularWidth(const QFont& font, const QString& text) { return Digits(font).width(text); }

void drawTabularRight(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                      const QColor& color) {
    const Digits digits(font);
    painter.setFont(font);
    painter.setPen(color);
    // QRect::right() is the last pixel inside the box, hence the 1. In a box from 0 to 99, a text
    // 44 wide starts at 56; one wider than the box starts left of it.
    int x = box.right() + 1 - digits.width(text);
    for (QChar c : text) {
        const int advance = digits.advance(c);
        painter.drawText(QRect(x, box.top(), advance, box.height()), Qt::AlignCenter, QString(c));
        x += advance;
    }
}
namespace {

// Reads the current text as the name, so the label need not copy every tick into its
// accessible name; a description set on the widget still comes through.
class AccessibleTabularLabel : public QAccessibleWidget {
public:
    explicit AccessibleTabularLabel(TabularLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString explicitName = widget()->accessibleName();
            return explicitName.isEmpty() ? static_cast<const TabularLabel*>(widget())->text() : explicitName;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleTabularLabel(const QString& /*className*/, QObject* object) {
    // Qt offers the factory other objects too; null leaves them to the other factories.
    if (auto* label = qobject_cast<TabularLabel*>(object)) return new AccessibleTabularLabel(label);
    return nullptr;
}

}  // namespace

TabularLabel::TabularLabel(QWidget* parent) : QWidget(parent), _color(palette().color(QPalette::WindowText)) {
    // A static initializer runs once, so the factory is installed once however many labels are
    // made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleTabularLabel);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Sets _glyphs, which measuring and painting dereference, so it must run before either.
    setTextFont(font());
}

void TabularLabel::setText(const QString& text) {
    if (text == _text) return;
    const QString old = std::exchange(_text, text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (text.size() != old.size()) {
        _textWidth = measure(_text);
        updateGeometry();
        update();
        return;
    }
    // Hidden (the window in the tray): nothing to repaint, and showing it paints it whole.
    if (!isVisible()) return;
    // Same length, same cells: repaint from the first changed character to the last.
    qsizetype first = 0;
    while (text[first] == old[first]) ++first;
    // The texts differ and are equally long, so both scans stop at a changed character before they
    // run off an end.
    qsizetype last = text.size() - 1;
    while (text[last] == old[last]) --last;
    // A glyph's antialiased edge may reach just past its cell.
    constexpr int bleed = 2;
    // From "12:34" to "12:35", with cells of 10 and a colon of 4, the span runs from 34 - 2 to 44
    // + 2 past left().
    const int from = left() + measure(text.left(first)) - bleed;
    const int to = left() + measure(text.left(last + 1)) + bleed;
    const QRect cells(from, 0, to - from, height());
    // Lets paintEvent() tell a repaint asked for here from one that may mean the background
    // changed.
    if (_keepsBackground) _changedCells |= cells;
    update(cells);
}

void TabularLabel::setKeepsBackground(bool keeps) {
    _keepsBackground = keeps;
    _background = QImage();
    // Qt then no longer paints the ancestors beneath the label, so paintEvent() must fill every
    // dirty pixel itself, from the saved image.
    setAttribute(Qt::WA_OpaquePaintEvent, keeps);
    update();
}

void TabularLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _background = QImage();
}

TabularLabel::Glyphs& TabularLabel::glyphsFor(const QFont& font) {
    // Never dropped: the program draws its times in a handful of fonts.
    static QHash<QFont, std::shared_ptr<Glyphs>> byFont;
    std::shared_ptr<Glyphs>& glyphs = byFont[font];
    if (!glyphs) {
        glyphs = std::make_shared<Glyphs>();
        glyphs->font = font;
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
            widest = std::max(widest, metrics.horizontalAdvance(digit));
        // Rounded up so that no digit is wider than its cell: 9.3 becomes 10.
        glyphs->digitCell = qCeil(widest);
    }
    // The hash may move its entries as it grows, but not the Glyphs they point to, so the pointer
    // each label keeps stays valid.
    return *glyphs;
}

void TabularLabel::setTextFont(const QFont& font) {
    _glyphs = &glyphsFor(font);
    _textWidth = measure(_text);
    updateGeometry();
    update();
}

void TabularLabel::setTextColor(const QColor& color) {
    _color = color;
    update();
}

// Prepares a character on its first use and keeps it for all labels of the font. The reference
// points into the hash, so it must be used before the next call, whose insertion may move it.
const TabularLabel::Glyph& TabularLabel::glyphOf(QChar c) const {
    QHash<char16_t, Glyph>& glyphs = _glyphs->byCharacter;
    auto it = glyphs.find(c.unicode());
    if (it == glyphs.end()) {
        Glyph glyph;
        glyph.text = QStaticText(QString(c));
        glyph.text.setTextFormat(Qt::PlainText);
        glyph.text.prepare(QTransform(), _glyphs->font);
        glyph.width = QFontMetricsF(_glyphs->font).horizontalAdvance(c);
        glyph.cell = c.isDigit() ? _glyphs->digitCell : qCeil(glyph.width);
        it = glyphs.insert(c.unicode(), glyph);
    }
    return *it;
}

int TabularLabel::measure(const QString& text) const {
    int width = 0;
    for (QChar c : text) width += advanceOf(c);
    return width;
}

QSize TabularLabel::sizeHint() const {
    const QFontMetrics metrics(_glyphs->font);
    return {_textWidth, metrics.height()};
}

void TabularLabel::paintEvent(QPaintEvent* event) {
    const QRect dirty = event->rect();
    if (_keepsBackground) {
        // A dirty area within the cells setText() marked needs no new background. Any larger one
        // may come from a change beneath the label, so the image is made again, as it is when the
        // size, pixel ratio, position or window size differs.
        const bool cellsOnly = !_changedCells.isEmpty() && _changedCells.contains(dirty);
        _changedCells = QRect();
        const qreal ratio = devicePixelRatioF();
        const QPoint at = mapTo(window(), QPoint(0, 0));
        if (!cellsOnly || _background.size() != size() * ratio || at != _backgroundAt ||
            window()->size() != _windowSizeThen) {
            _background = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            _background.setDevicePixelRatio(ratio);
            _background.fill(Qt::transparent);
            paintAncestorsBehind(*this, rect(), _background);
            _backgroundAt = at;
            _windowSizeThen = window()->size();
        }
    }
    QPainter painter(this);
    if (_keepsBackground) {
        const qreal ratio = devicePixelRatioF();
        // The source rectangle counts image pixels: at a ratio of 2, a dirty area at x 10 and 14
        // wide is read from x 20, 28 wide.
        painter.drawImage(QRectF(dirty), _background,
                          QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(_glyphs->font);
    painter.setPen(_color);
    const qreal top = (height() - QFontMetricsF(_glyphs->font).height()) / 2;
    int x = left();
    for (QChar c : _text) {
        const Glyph& glyph = glyphOf(c);
        // The 2 matches the bleed in setText(): a neighbour whose edge reaches into the dirty area
        // is drawn again, or the background just painted would cut that edge off.
        if (x + glyph.cell + 2 > dirty.left() && x - 2 <= dirty.right())
            painter.drawStaticText(QPointF(x + (glyph.cell - glyph.width) / 2, top), glyph.text);
        x += glyph.cell;
    }
}

}  // namespace zorbel
