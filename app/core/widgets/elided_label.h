#pragma once

#include <QLabel>

namespace zorbel {

// One line of text cut with an ellipsis to the width it is given, the whole text in its tooltip
// and accessible name: a long name never widens or wraps the row that holds it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QString fullText() const { return _full; }
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _elide();
    QString _full;
};

}  // namespace zorbel
