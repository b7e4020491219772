/*
 * Turns a period's buckets into minutes and paints them as bars with hand-drawn axes. setStats
 * stores the figures and their greatest value, then starts an animation whose ticks reach _step;
 * that blends _from into _target, leaves the result in _shown and asks for a repaint. paintEvent
 * reads _shown for the bar heights but _max for the scale, so the axis does not move during the
 * animation. _from, _target and _shown must have the same length whenever _step runs.
 */
#include "features/statistics/presentation/stats_chart.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"

namespace zorbel {
namespace {}  // namespace

StatsChart::StatsChart(QWidget* parent) : QWidget(parent), _animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("statsChart"));
    setMinimumHeight(120);
    _animation->setDuration(kAnimationMs);
    _animation->setEasingCurve(QEasingCurve::Linear);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _step(v.toDouble()); });
}

std::vector<double> StatsChart::values(const PeriodStats& stats) {
    std::vector<double> minutes;
    minutes.reserve(stats.buckets.size());
    for (const TimeBucket& bucket : stats.buckets) {
        // The cast drops fractions of a second before dividing: 90.9 s counts as 90 s, which is
        // 1.5 minutes.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bucket.active).count();
        minutes.push_back(static_cast<double>(seconds) / 60.0);
    }
    return minutes;
}

// A greatest bar of 50 gives an axis up to 60. The 1.0 for an empty chart keeps the division by
// the axis top in paintEvent away from zero.
double StatsChart::axisTop(double max) { return max > 0 ? max * 1.2 : 1.0; }

QString StatsChart::_leftLabel(double value, double max) {
    if (value <= 0) return {};
    // The unit depends on the greatest bar, not on this value, so both grid lines use the same
    // one: with a maximum of 200 the top is 240 and the labels read "2h" and "4h".
    if (max >= 120) return QString::number(static_cast<qint64>(std::round(value / 60.0))) + QLatin1Char('h');
    return QString::number(static_cast<qint64>(std::round(value))) + QLatin1Char('m');
}

QString StatsChart::_bottomLabel(const PeriodStats& stats, int index, const QLocale& locale) {
    if (index < 0 || index >= static_cast<int>(stats.buckets.size())) return {};
    switch (stats.period) {
    // Every sixth bar is labelled, starting with 0: 0, 6, 12, 18.
    case StatsPeriod::day: return index % 6 == 0 ? QString::number(index) : QString();
    case StatsPeriod::week:
        return DateLabels::weekdayShort(stats.buckets[static_cast<std::size_t>(index)].start.localDate(), locale);
    case StatsPeriod::month: {
        const int day = index + 1;
        // Day numbers start at 1, so the labels read 1, 5, 10, 15 and so on.
        return index == 0 || day % 5 == 0 ? QString::number(day) : QString();
    }
    }
    return {};
}

void StatsChart::setStats(const PeriodStats& stats, const QLocale& locale) {
    _target = values(stats);
    // Bars move from where they are; a different number of bars grows from the baseline.
    _from = _shown.size() == _target.size() ? _shown : std::vector<double>(_target.size(), 0.0);
    // max_element returns the end iterator for an empty range, which must not be dereferenced.
    _max = _target.empty() ? 0 : *std::max_element(_target.begin(), _target.end());
    _max = std::max(_max, 0.0);
    _stats = stats;
    _locale = locale;
    _animation->stop();
    // _step indexes _from and _target by _shown's length, so _shown must take the new length
    // before the animation starts.
    _shown = _from;
    _animation->start();
    update();
}

void StatsChart::_step(double progress) {
    // A bar going from 10 to 30 minutes stands at 20 when progress is 0.5.
    for (std::size_t i = 0; i < _shown.size(); ++i) _shown[i] = _from[i] + (_target[i] - _from[i]) * progress;
    update();
}

void StatsChart::paintEvent(QPaintEvent*) {
    // Nothing is drawn before the first setStats; the empty check also keeps the slot width below
    // from dividing by zero.
    if (!_stats || _shown.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = axisTop(_max);
    const int count = static_cast<int>(_shown.size());

    const QFont small = AppTheme::font(TextRole::chartLabel);
    painter.setFont(small);
    // Label boxes follow the font actually used, whichever family the system fell back to.
    const QFontMetrics metrics(small);
    const QString leftLabels[] = {_leftLabel(top / 2, _max), _leftLabel(top, _max)};
    // The label column is at least 34 pixels wide (40 less the gap of 6) and grows when a label
    // needs more.
    int leftWidth = kLeftReserved - kLabelGap;
    for (const QString& label : leftLabels) leftWidth = std::max(leftWidth, metrics.horizontalAdvance(label));
    // The last bar's label is centred on it: room on the right for half of it.
    const int rightInset = (metrics.horizontalAdvance(_bottomLabel(*_stats, count - 1, _locale)) + 1) / 2;
    const int bottomHeight = std::max(kBottomReserved, metrics.height() + 4);
    const double plotLeft = leftWidth + kLabelGap;
    const QRectF plot(plotLeft, 6, width() - plotLeft - rightInset, height() - bottomHeight - 6);
    // Widget y grows downwards, so values are taken off the bottom edge: with a top of 60, a value
    // of 30 lies halfway up the plot.
    const auto yOf = [&](double value) { return plot.bottom() - value / top * plot.height(); };

    const QColor dim = QColor::fromRgba(AppTheme::Color::caption);
    const double values[] = {top / 2, top};
    for (int i = 0; i < 2; ++i) {
        const double y = yOf(values[i]);
        painter.setPen(QPen(QColor::fromRgba(AppTheme::Color::gridLine), 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(dim);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, leftWidth, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, leftLabels[i]);
    }

    const double slot = plot.width() / count;
    const double barWidth = StatsChart::barWidth(_stats->period);
    // Half the width is the largest radius that fits: 6-pixel bars get 3, the week's 18-pixel bars
    // stop at 4.
    const double corner = std::min(barWidth / 2, 4.0);
    for (int i = 0; i < count; ++i) {
        // Half a slot is added to reach its middle: seven bars over 700 pixels have centres at 50,
        // 150 and so on.
        const double centre = plot.left() + slot * (i + 0.5);
        const double value = _shown[static_cast<std::size_t>(i)];
        if (value > 0) {
            const QRectF bar(centre - barWidth / 2, yOf(value), barWidth, plot.bottom() - yOf(value));
            // Rounded at the top only: a rounded rectangle whose lower corners are covered.
            QPainterPath path;
            path.addRoundedRect(bar, corner, corner);
            // A bar no taller than the corner radius has nothing below the rounding to square off.
            if (bar.height() > corner) path.addRect(bar.adjusted(0, corner, 0, 0));
            // The two shapes overlap; the default odd-even rule would leave the shared area
            // unpainted.
            path.setFillRule(Qt::WindingFill);
            painter.fillPath(path, QColor::fromRgba(AppTheme::Color::primary));
        }
        const QString label = _bottomLabel(*_stats, i, _locale);
        if (!label.isEmpty()) {
            painter.setPen(dim);
            const double half = metrics.horizontalAdvance(label) / 2.0 + 1;
            painter.drawText(QRectF(centre - half, plot.bottom() + 4, half * 2, bottomHeight - 4),
                             Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
}

}  // namespace zorbel
