/*
 * Lays out a back arrow, a centred label and a forward arrow. It knows nothing of the period
 * itself: clicks run the two callbacks, and the owner reports the outcome through setLabel and
 * setNextEnabled.
 */
#include "features/statistics/presentation/period_nav.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"

namespace zorbel {
namespace {

QToolButton* arrow(MaterialIcon icon, const QString& name, const char* objectName, QWidget* parent) {
    return materialIconButton(icon, name, objectName, QColor::fromRgba(AppTheme::Color::iconBright), 28, parent);
}

}  // namespace

PeriodNav::PeriodNav(const AppLocalizations& l10n, std::function<void()> previous, std::function<void()> next,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("periodNav"));
    auto* back = arrow(MaterialIcon::chevronLeft, l10n.previousPeriod(), "previousButton", this);
    _next = arrow(MaterialIcon::chevronRight, l10n.nextPeriod(), "nextButton", this);
    // Forward stays off until the owner enables it; the back arrow is not disabled here.
    _next->setEnabled(false);
    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("rangeLabel"));
    _label->setAlignment(Qt::AlignCenter);
    _label->setFont(AppTheme::font(TextRole::titleMedium));
    _label->setStyleSheet(
        QStringLiteral("color: %1").arg(AppTheme::color(TextRole::titleMedium).name(QColor::HexArgb)));
    // The callbacks are copied into the connections, so what they refer to must outlive this
    // widget. Neither may be empty, because calling an empty std::function throws.
    connect(back, &QToolButton::clicked, this, [previous] { previous(); });
    connect(_next, &QToolButton::clicked, this, [next] { next(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(back);
    // The label takes the spare width, which keeps the arrows at the two ends.
    layout->addWidget(_label, 1);
    layout->addWidget(_next);
}

void PeriodNav::setLabel(const QString& label) { _label->setText(label); }

void PeriodNav::setNextEnabled(bool enabled) { _next->setEnabled(enabled); }

}  // namespace zorbel
