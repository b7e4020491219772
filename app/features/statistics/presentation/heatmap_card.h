#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

#include "features/statistics/domain/day_activity.h"

namespace zorbel {

// The active time of each day as a grid of small squares: one column per Monday-to-Sunday week,
// oldest on the left, lighter for busier days relative to the busiest day of the list.
class HeatmapCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 11;
    static constexpr int kGap = 3;

    // Where the list's days sit: columns of weeks from the Monday on or before the first day to
    // the week of the last day; cells outside the list stay transparent.
    struct Grid {
        LocalDate firstMonday;
        int columns = 0;
        LocalDate first;
        LocalDate last;
        Duration peak{0};
        QHash<QString, Duration> activeByKey;

        // The date at a column and row (row 0 is Monday).
        LocalDate dateAt(int column, int row) const { return firstMonday.addDays(column * 7 + row); }
        // The colour of that cell; none for a date outside the list.
        std::optional<QColor> colorAt(int column, int row) const;
    };

    explicit HeatmapCard(QWidget* parent = nullptr);

    void setDays(const std::vector<DayActivity>& days);
    const Grid& grid() const { return _grid; }

    static Grid grid(const std::vector<DayActivity>& days);
    // "year-month-day", the lookup key of a day.
    static QString _key(const LocalDate& date);
    static QColor _color(Duration active, Duration peak);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Grid _grid;
};

}  // namespace zorbel
