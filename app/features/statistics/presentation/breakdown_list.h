#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QListView>

#include "core/utils/date_time.h"

namespace zorbel {

// One line of the split: what it names, its active time, and the project a click filters on
// (none for the lines that lead nowhere: tasks, and the sessions without a project).
struct BreakdownLine {
    QString name;
    Duration active{0};
    std::optional<std::int64_t> projectId;
};

// The lines of the split with their time and share of the period's total. Each line is read by
// assistive technology as its name, with its time and share as the description.
class BreakdownModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1, ShareRole };

    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<BreakdownLine> lines, Duration total);
    const BreakdownLine& line(int row) const { return _lines[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What each line shows, worked out once per load rather than at every paint.
    struct Shown {
        QString time;
        QString description;
        int share = 0;
    };
    std::vector<BreakdownLine> _lines;
    std::vector<Shown> _shown;
};

// The split as a list that paints only the lines on screen, however many projects the period
// holds. It is as tall as its lines up to kMaxVisibleRows, and scrolls beyond: the frosted panel
// around it blurs what lies behind its whole height whenever it is shown, so a panel as tall as
// five hundred lines would cost a second at each period change.
// A click, Enter or Space on a project's line (or a screen reader's press, which selects it)
// asks to filter on that project.
class BreakdownList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 34;
    static constexpr int kRowSpacing = 2;
    static constexpr int kMaxVisibleRows = 10;

    explicit BreakdownList(QWidget* parent = nullptr);

    void setLines(std::vector<BreakdownLine> lines, Duration total);
    BreakdownModel& lines() { return _model; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void projectChosen(std::int64_t projectId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void _choose(const QModelIndex& index);
    int _contentHeight() const;

    BreakdownModel _model;
};

}  // namespace zorbel
