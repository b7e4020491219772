#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QWidget>

class QPainter;

namespace zorbel {

// Figures read down a column of painted rows (a list's delegate), drawn as TabularLabel draws
// them: every digit in a cell as wide as the widest, so the colons of one row sit under the
// other's. The text ends at the right edge of `box`, centred in its height.
int tabularWidth(const QFont& font, const QString& text);
void drawTabularRight(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& color);

// A label for ticking times such as 01:02:05. Our fonts draw proportional digits and Qt 6.4
// cannot switch on tabular figures, so each digit is drawn centred in a cell as wide as the
// widest digit: the text keeps its width while the seconds change, and a new text repaints only
// the cells whose character changed.
//
// A screen reader reads the text itself as the label's name (through its own accessible
// interface), so a tick costs no accessibility work unless an assistive technology listens.
class TabularLabel : public QWidget {
    Q_OBJECT
public:
    explicit TabularLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return _text; }
    void setTextFont(const QFont& font);
    void setTextColor(const QColor& color);
    // For a label over ancestors whose painting changes only with the layout (the tracker's
    // background and glass panel): the label keeps a copy of what they paint behind it and paints
    // opaquely, so a tick repaints none of them.
    void setKeepsBackground(bool keeps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Glyph {
        QStaticText text;
        qreal width = 0;
        int cell = 0;
    };
    // Each character laid out once per font for the whole program: a tick then draws eight
    // cached runs instead of shaping eight strings, and a board of hundreds of rows keeps one
    // layout of each digit, not one per row.
    struct Glyphs {
        QFont font;
        int digitCell = 0;
        QHash<char16_t, Glyph> byCharacter;
    };
    static Glyphs& glyphsFor(const QFont& font);
    const Glyph& glyphOf(QChar c) const;
    int measure(const QString& text) const;
    int advanceOf(QChar c) const { return glyphOf(c).cell; }
    int left() const { return (width() - _textWidth) / 2; }

    QString _text;
    QColor _color;
    int _textWidth = 0;
    Glyphs* _glyphs = nullptr;
    bool _keepsBackground = false;
    QImage _background;
    // Where the background was taken (in the window) and the window's size then.
    QPoint _backgroundAt;
    QSize _windowSizeThen;
    // The cells changed since the last paint: a paint of those alone comes from a new text,
    // any other from the outside (an exposure, an ancestor's change), which takes a new copy.
    QRect _changedCells;
};

}  // namespace zorbel
