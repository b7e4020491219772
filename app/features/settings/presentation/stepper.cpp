/*
 * Puts two buttons around a text label and passes presses on to the callbacks it was given. It
 * neither computes nor stores a number: a press leaves the label as it is until the owner calls
 * setValueText.
 */
#include "features/settings/presentation/stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

namespace zorbel {
namespace {

// Makes the row 32 + 4 + 64 + 4 + 32 = 136 px wide, whatever the text; longer wording for a value
// has to fit in the 64.
constexpr int kValueWidth = 64;

// The button shows just an icon, so `name` serves as both its tooltip and its accessible name.
QToolButton* stepButton(MaterialIcon icon, const QString& name, std::function<void()> action, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(materialIcon(icon, QColor::fromRgba(AppTheme::Color::iconStrong), 20));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setStyleSheet(
        AppTheme::sheet(u"QToolButton { background: {fieldFill}; border: none; border-radius: {radius.button}; }"
                        "QToolButton:hover { background: {fieldFillHover}; }"
                        "QToolButton:focus { border: 1px solid {focusRing}; }"));
    // `action` must hold a function: calling an empty std::function throws.
    QObject::connect(button, &QToolButton::clicked, parent, [action = std::move(action)] { action(); });
    return button;
}

}  // namespace

Stepper::Stepper(const QString& settingName, const AppLocalizations& l10n, std::function<void()> minus,
                 std::function<void()> plus, QWidget* parent)
    : QWidget(parent) {
    // Minus is created before plus, which also puts it first in the default tab order.
    _minus = stepButton(MaterialIcon::remove, l10n.settingPart(settingName, l10n.decrease()), std::move(minus), this);
    _minus->setObjectName(QStringLiteral("minus"));
    _plus = stepButton(MaterialIcon::add, l10n.settingPart(settingName, l10n.increase()), std::move(plus), this);
    _plus->setObjectName(QStringLiteral("plus"));
    _value = new QLabel(this);
    _value->setObjectName(QStringLiteral("value"));
    _value->setFixedWidth(kValueWidth);
    _value->setAlignment(Qt::AlignCenter);
    _value->setFont(AppTheme::font(TextRole::labelLarge));
    _value->setStyleSheet(
        QStringLiteral("color: %1").arg(QColor::fromRgba(AppTheme::Color::onSurface).name(QColor::HexArgb)));
    _value->setAccessibleName(settingName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_minus);
    row->addWidget(_value);
    row->addWidget(_plus);
}

void Stepper::setValueText(const QString& text) {
    _value->setText(text);
    // Read out after the setting's name, as the label's text is.
    _value->setAccessibleDescription(text);
}

// Gives back the displayed, translated text, not a value to calculate with.
QString Stepper::valueText() const { return _value->text(); }

}  // namespace zorbel
