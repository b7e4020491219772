/*
 * Lays out a chart panel above three figure cards and a warning line, and fills them all from one
 * PeriodStats. setStats is the single entry for new figures: it picks the chart or the empty
 * message, then passes raw figures to the chart and formatted text to the cards. The busiest label
 * is made in one place, so the card and the chart's spoken summary agree. The localizations are
 * held by reference and read at each setStats, so they must outlive the widget.
 */
#include "features/statistics/presentation/stats_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"
#include "core/utils/format_hms.h"
#include "core/widgets/glass_panel.h"
#include "features/statistics/presentation/stat_card.h"
#include "features/statistics/presentation/stats_chart.h"

namespace zorbel {

StatsBody::StatsBody(const AppLocalizations& l10n, QWidget* parent) : QWidget(parent), _l10n(l10n) {
    setObjectName(QStringLiteral("statsBody"));
    auto* chartArea = new QWidget;
    _chartOrEmpty = new QStackedLayout(chartArea);
    _chart = new StatsChart(chartArea);
    _chart->setAccessibleName(l10n.activityChart());
    _empty = new QLabel(l10n.noActivityForPeriod(), chartArea);
    _empty->setObjectName(QStringLiteral("emptyMessage"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setFont(AppTheme::font(TextRole::bodyMedium));
    _empty->setStyleSheet(
        QStringLiteral("color: %1").arg(QColor::fromRgba(AppTheme::Color::caption).name(QColor::HexArgb)));
    _chartOrEmpty->addWidget(_chart);
    _chartOrEmpty->addWidget(_empty);

    _total = new StatCard(l10n.statTotal(), this);
    _total->setObjectName(QStringLiteral("totalCard"));
    _sessions = new StatCard(l10n.statSessions(), this);
    _sessions->setObjectName(QStringLiteral("sessionsCard"));
    _busiest = new StatCard(l10n.statBusiest(), this);
    _busiest->setObjectName(QStringLiteral("busiestCard"));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    // Equal stretch factors share the row's width evenly among the cards.
    for (StatCard* card : {_total, _sessions, _busiest}) cards->addWidget(card, 1);

    // Said beside the figures that leave those sessions out.
    _unreadable = new QLabel(this);
    _unreadable->setObjectName(QStringLiteral("unreadableSessions"));
    _unreadable->setFont(AppTheme::font(TextRole::labelSmall));
    _unreadable->setStyleSheet(AppTheme::sheet(u"color: {warning}"));
    _unreadable->setWordWrap(true);
    _unreadable->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Only the panel has a stretch factor, so it takes the spare height while the cards and
    // warning keep theirs.
    layout->addWidget(new GlassPanel(chartArea, 16, AppTheme::Radius::glassPanel, 24, this), 1);
    layout->addLayout(cards);
    layout->addWidget(_unreadable);
}

void StatsBody::setStats(const PeriodStats& stats, const QLocale& locale) {
    // The cast gives both branches one type: QLabel* and StatsChart* do not convert to each other.
    _chartOrEmpty->setCurrentWidget(stats.isEmpty() ? static_cast<QWidget*>(_empty) : _chart);
    // The chart gets the figures even while the empty message hides it, so its next change does
    // not start from an older period's bars.
    _chart->setStats(stats, locale);
    _chart->setAccessibleDescription(summary(stats, locale, _l10n));
    _total->setValue(formatHms(stats.totalActive));
    _sessions->setValue(QString::number(stats.sessionCount));
    _busiest->setValue(_busiestLabel(stats, locale));
    const QString unreadable = stats.unreadable > 0 ? _l10n.unreadableSessions(stats.unreadable) : QString();
    // With no unreadable sessions the text is cleared as well as hidden, so an earlier count
    // lingers neither on screen nor in the accessible name.
    _unreadable->setText(unreadable);
    _unreadable->setAccessibleName(unreadable);
    _unreadable->setVisible(!unreadable.isEmpty());
}

QString StatsBody::_busiestLabel(const PeriodStats& stats, const QLocale& locale) {
    if (!stats.busiest) return QStringLiteral("—");
    const DateTime start = stats.busiest->start;
    // The label is as fine as the period's buckets: one starting at 14:00 local time gives "14h"
    // in a day view.
    switch (stats.period) {
    case StatsPeriod::day: return QString::number(start.localHour()) + QLatin1Char('h');
    case StatsPeriod::week: return DateLabels::weekdayShort(start.localDate(), locale);
    case StatsPeriod::month: return DateLabels::monthDay(start.localDate(), locale);
    }
    return {};
}

QString StatsBody::summary(const PeriodStats& stats, const QLocale& locale, const AppLocalizations& l10n) {
    // The four texts go in through a single arg call, so a percent sign in a translated word is
    // not taken for a placeholder.
    return QStringLiteral("%1 %2, %3 %4")
        .arg(l10n.statBusiest(), _busiestLabel(stats, locale), l10n.statTotal().toLower(),
             formatHms(stats.totalActive));
}

}  // namespace zorbel
