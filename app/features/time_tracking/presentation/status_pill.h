#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace zorbel {

// A round status dot with its label, both in the status colour.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    explicit StatusPill(QWidget* parent = nullptr);
    void setStatus(const QString& label, QColor color);
    QString label() const { return _label; }
    QColor color() const { return _color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    QColor _color;
};

}  // namespace zorbel
