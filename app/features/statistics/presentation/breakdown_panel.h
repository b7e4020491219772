#pragma once

#include <QAbstractButton>
#include <QLocale>
#include <QWidget>

#include "core/utils/qcoro_task.h"
#include "features/statistics/domain/period_breakdown.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class FileDialogService;
class StatsController;
class UnfinishedWrites;

// One line of the split: the name, elided, over a thin bar of its share, then its time and its
// share. A project's line is a button that filters the screen on it.
class BreakdownRow : public QAbstractButton {
    Q_OBJECT
public:
    BreakdownRow(const QString& name, Duration active, Duration total, QWidget* parent = nullptr);

    QString name() const { return _name; }
    QString time() const { return _time; }
    int share() const { return _share; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _name;
    QString _time;
    int _share;
};

// "By project", or "By task" while the screen is filtered on a project: the period's active time
// split into rows, largest first, with actions to copy the split as text or export it as CSV.
class BreakdownPanel : public QWidget {
    Q_OBJECT
public:
    // `unfinished`, when given, remembers the export's temporary file while it is written.
    BreakdownPanel(const AppLocalizations& l10n, StatsController& stats, FileDialogService& dialogs,
                   UnfinishedWrites* unfinished = nullptr, QWidget* parent = nullptr);

    // Puts the summary of the period shown on the clipboard.
    void copySummary();
    // Asks where to save the CSV summary and writes it there.
    QCoro::Task<void> exportSummary();

private:
    void _show();
    void _setStatus(const QString& text, bool failure);
    QString _heading() const;

    const AppLocalizations& _l10n;
    StatsController& _stats;
    FileDialogService& _dialogs;
    UnfinishedWrites* _unfinished;
    QLocale _locale;
    QLabel* _title;
    QVBoxLayout* _rows;
    QPushButton* _copy;
    QPushButton* _export;
    QLabel* _status;
};

}  // namespace zorbel
