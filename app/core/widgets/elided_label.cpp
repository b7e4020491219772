#include "core/widgets/elided_label.h"

namespace zorbel {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), _full(text) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Right-to-left names lay out by their own direction, not the window's.
    setTextFormat(Qt::PlainText);
    setToolTip(text);
    setAccessibleName(text);
    _elide();
}

void ElidedLabel::setFullText(const QString& text) {
    _full = text;
    setToolTip(text);
    setAccessibleName(text);
    _elide();
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(24, QLabel::minimumSizeHint().height()); }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _elide();
}

void ElidedLabel::_elide() {
    // Line breaks and tabs in a name would otherwise make a second line.
    QString line = _full;
    line.replace(u'\n', u' ').replace(u'\t', u' ');
    setText(fontMetrics().elidedText(line, Qt::ElideRight, std::max(width(), 24)));
}

}  // namespace zorbel
