#pragma once

#include <QFrame>

class QLabel;

namespace zorbel {

// A card with a setting's name on the left, taking the free width, and its control on the right.
class SettingTile : public QFrame {
    Q_OBJECT
public:
    SettingTile(const QString& label, QWidget* control, QWidget* parent = nullptr);

    QLabel* label() const { return _label; }

private:
    QLabel* _label;
};

}  // namespace zorbel
