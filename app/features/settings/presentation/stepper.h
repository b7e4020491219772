#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QToolButton;

namespace zorbel {

class AppLocalizations;

// Minus, the value, plus. The value sits in a label of fixed width so the buttons never move as
// it changes; both buttons are always enabled, the bounds being the controller's business.
class Stepper : public QWidget {
    Q_OBJECT
public:
    // settingName names the buttons and the value for assistive technologies ("Daily goal:
    // Increase").
    Stepper(const QString& settingName, const AppLocalizations& l10n, std::function<void()> minus,
            std::function<void()> plus, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    QString valueText() const;

private:
    QToolButton* _minus;
    QLabel* _value;
    QToolButton* _plus;
};

}  // namespace zorbel
