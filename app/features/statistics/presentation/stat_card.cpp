/*
 * Builds a label and a value, stacks them in a bare content widget and hands that to a glass panel
 * that fills the card. The label is fixed at construction, while setValue changes the shown text
 * and the accessible description together.
 */
#include "features/statistics/presentation/stat_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/glass_panel.h"

namespace zorbel {
namespace {

QLabel* styledLabel(TextRole role, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(AppTheme::font(role));
    // HexArgb keeps the colour's alpha, which the plain "#rrggbb" name would drop.
    label->setStyleSheet(QStringLiteral("color: %1").arg(AppTheme::color(role).name(QColor::HexArgb)));
    return label;
}

}  // namespace

StatCard::StatCard(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    _label = styledLabel(TextRole::labelSmall, content);
    // Only the visible text is upper-cased; the accessible name set below keeps the caller's
    // spelling.
    _label->setText(label.toUpper());
    _label->setObjectName(QStringLiteral("statLabel"));
    _value = styledLabel(TextRole::titleMedium, content);
    _value->setObjectName(QStringLiteral("statValue"));
    column->addWidget(_label);
    column->addWidget(_value);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlassPanel(content, 16, AppTheme::Radius::statCard, 24, this));
    setAccessibleName(label);
}

void StatCard::setValue(const QString& value) {
    _value->setText(value);
    setAccessibleDescription(value);
}

QString StatCard::value() const { return _value->text(); }

}  // namespace zorbel
