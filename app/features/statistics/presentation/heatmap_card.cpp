/*
 * Turns a list of days into a grid of coloured squares, a column for each week. setDays works out
 * the bounds, the busiest day and a lookup from date to active time; painting then maps each
 * exposed cell back to a date and that date to a colour. The days must come in date order, since
 * the first and last elements set the bounds.
 */
#include "features/statistics/presentation/heatmap_card.h"
#include "core/theme/app_theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDate>
#include <QPaintEvent>
#include <QPainter>

namespace zorbel {
namespace {

// The distance from one square to the next: 11 + 3 = 14 pixels.
constexpr int kStep = HeatmapCard::kCell + HeatmapCard::kGap;

// Moves each channel of the empty-cell colour toward 255: a channel of 55 at 0.5 becomes 55 + 200
// * 0.5 = 155.
QColor towardWhite(double fraction) {
    const QColor empty = QColor::fromRgba(AppTheme::Color::heatmapEmpty);
    const auto channel = [fraction](int from) { return qRound(from + (255 - from) * fraction); };
    return QColor(channel(empty.red()), channel(empty.green()), channel(empty.blue()));
}

qint64 julian(const LocalDate& d) { return QDate(d.year, d.month, d.day).toJulianDay(); }

}  // namespace

HeatmapCard::HeatmapCard(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("heatmapCard")); }

QString HeatmapCard::_key(const LocalDate& date) {
    return QStringLiteral("%1-%2-%3").arg(date.year).arg(date.month).arg(date.day);
}

QColor HeatmapCard::_color(Duration active, Duration peak) {
    if (active == Duration::zero() || peak == Duration::zero()) return QColor::fromRgba(AppTheme::Color::heatmapEmpty);
    const auto activeSeconds = std::chrono::duration_cast<std::chrono::seconds>(active).count();
    const auto peakSeconds = std::chrono::duration_cast<std::chrono::seconds>(peak).count();
    // Below one second of peak the ratio is not a number, which no step below takes: white.
    const double r = peakSeconds == 0 ? std::numeric_limits<double>::quiet_NaN()
                                      : static_cast<double>(activeSeconds) / static_cast<double>(peakSeconds);
    // With a peak of 8 hours, 1 hour (0.125) takes the first step, 3 hours (0.375) the second, 5
    // hours (0.625) the third, and 6 hours (0.75) already the last.
    if (r < 0.25) return towardWhite(0.30);
    if (r < 0.5) return towardWhite(0.50);
    if (r < 0.75) return towardWhite(0.75);
    return QColor::fromRgba(AppTheme::Color::primary);
}

HeatmapCard::Grid HeatmapCard::grid(const std::vector<DayActivity>& days) {
    Grid g;
    if (days.empty()) return g;
    g.first = days.front().date.localDate();
    g.last = days.back().date.localDate();
    // Monday is day 1, so a Thursday (4) goes back 3 days and a Monday stays where it is.
    g.firstMonday = g.first.addDays(-(g.first.dayOfWeek() - 1));
    const LocalDate lastMonday = g.last.addDays(-(g.last.dayOfWeek() - 1));
    // Counts both end weeks. From Wednesday 3 to Monday 15 January 2024 the Mondays are the 1st
    // and the 15th: 14 / 7 + 1 = 3 columns.
    g.columns = static_cast<int>((julian(lastMonday) - julian(g.firstMonday)) / 7) + 1;
    for (const DayActivity& day : days) {
        // A date listed twice keeps its last value here, while the peak takes the largest of them.
        g.activeByKey.insert(_key(day.date.localDate()), day.active);
        g.peak = std::max(g.peak, day.active);
    }
    return g;
}

std::optional<QColor> HeatmapCard::Grid::colorAt(int column, int row) const {
    const LocalDate date = dateAt(column, row);
    // An empty grid has no meaningful bounds, hence the check on columns. A date within the bounds
    // but missing from the list counts as a day without activity.
    if (columns == 0 || date < first || last < date) return std::nullopt;
    return _color(activeByKey.value(_key(date), Duration::zero()), peak);
}

void HeatmapCard::setDays(const std::vector<DayActivity>& days) {
    _grid = grid(days);
    // The size hint depends on the number of columns, so a new list means a new size as well as a
    // repaint.
    updateGeometry();
    adjustSize();
    update();
}

// The last column and row have no gap after them: 3 columns give 3 * 14 - 3 = 39 pixels. An empty
// grid would give -3, which is raised to 0.
QSize HeatmapCard::sizeHint() const { return {std::max(0, _grid.columns * kStep - kGap), 7 * kStep - kGap}; }

void HeatmapCard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Only the columns the scroll area shows.
    const int firstColumn = std::max(0, event->rect().left() / kStep);
    // With no columns this is -1, so the loop does not run.
    const int lastColumn = std::min(_grid.columns - 1, event->rect().right() / kStep);
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = 0; row < 7; ++row) {
            const std::optional<QColor> color = _grid.colorAt(column, row);
            if (!color) continue;
            painter.setBrush(*color);
            painter.drawRoundedRect(QRectF(column * kStep, row * kStep, kCell, kCell), AppTheme::Radius::heatmapCell,
                                    AppTheme::Radius::heatmapCell);
        }
    }
}

}  // namespace zorbel
