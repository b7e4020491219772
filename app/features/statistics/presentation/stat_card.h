#pragma once

#include <QWidget>

class QLabel;

namespace zorbel {

class GlassPanel;

// A glass panel with a small upper-case label above a larger value. Assistive technologies see
// the label as the card's name and the value as its description.
class StatCard : public QWidget {
    Q_OBJECT
public:
    StatCard(const QString& label, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;

private:
    QLabel* _label;
    QLabel* _value;
};

}  // namespace zorbel
