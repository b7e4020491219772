/*
 * Lays out one setting as a framed row around a control the caller has already wired up; the tile
 * itself holds no setting value.
 */
#include "features/settings/presentation/setting_tile.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/theme/app_theme.h"

namespace zorbel {

SettingTile::SettingTile(const QString& label, QWidget* control, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("settingTile"));
    // Selected by object name, so the fill and border stay off the label, which is a QFrame too.
    setStyleSheet(AppTheme::sheet(u"#settingTile { background: {faintFill}; border: 1px solid {hairline}; "
                                  "border-radius: {radius.tile}; }"));
    _label = new QLabel(label, this);
    _label->setWordWrap(true);
    _label->setFont(AppTheme::font(TextRole::bodyLarge));
    // Assistive technologies on Linux name a combo box after the label that is its buddy.
    _label->setBuddy(control);
    _label->setStyleSheet(
        QStringLiteral("color: %1").arg(QColor::fromRgba(AppTheme::Color::onSurface).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(_label, 1);
    // The layout makes the tile the control's parent, so both are destroyed together.
    row->addWidget(control, 0, Qt::AlignVCenter);
    setMinimumHeight(56);
}

}  // namespace zorbel
