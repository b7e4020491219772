#include "features/statistics/presentation/period_selector.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/glass_panel.h"

namespace zorbel {

PeriodSelector::PeriodSelector(const AppLocalizations& l10n, std::function<void(StatsPeriod)> choose, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("periodSelector"));
    auto* row = new QWidget;
    auto* segments = new QHBoxLayout(row);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(4);
    const struct {
        StatsPeriod period;
        QString label;
        const char* name;
    } kinds[] = {{StatsPeriod::day, l10n.periodDay(), "daySegment"},
                 {StatsPeriod::week, l10n.periodWeek(), "weekSegment"},
                 {StatsPeriod::month, l10n.periodMonth(), "monthSegment"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(kinds[i].label, row);
        button->setObjectName(QLatin1String(kinds[i].name));
        button->setCheckable(true);
        button->setAutoExclusive(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(AppTheme::font(TextRole::labelLarge));
        button->setMinimumHeight(36);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: transparent; color: #8CFFFFFF; border: none; border-radius: 12px; }"
            "QPushButton:checked { background: #FFFFFF; color: #0B0B0D; }"));
        const StatsPeriod period = kinds[i].period;
        // Toggled by a click or by an assistive technology's toggle action alike. The segments
        // then show the controller's choice again, so the chosen one cannot be switched off.
        connect(button, &QPushButton::toggled, this, [this, choose, period] {
            if (_syncing) return;
            choose(period);
            setPeriod(_period);
        });
        segments->addWidget(button, 1);
        _segments[i] = button;
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlassPanel(row, 4, 16, 24, this));
}

void PeriodSelector::setPeriod(StatsPeriod period) {
    _period = period;
    _syncing = true;
    for (int i = 0; i < 3; ++i) _segments[i]->setChecked(i == static_cast<int>(period));
    _syncing = false;
}

}  // namespace zorbel
