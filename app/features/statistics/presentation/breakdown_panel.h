#pragma once

#include <QLocale>
#include <QWidget>

#include "core/utils/qcoro_task.h"
#include "features/statistics/domain/period_breakdown.h"

class QLabel;
class QPushButton;

namespace zorbel {

class AppLocalizations;
class BreakdownList;
class FileDialogService;
class StatsController;
class UnfinishedWrites;

// "By project", or "By task" while the screen is filtered on a project: the period's active time
// split into rows, largest first (a list that builds nothing per row, so a period of hundreds of
// projects shows as fast as one of five), with actions to copy the split as text or export it as CSV.
class BreakdownPanel : public QWidget {
    Q_OBJECT
public:
    // `unfinished`, when given, remembers the export's temporary file while it is written.
    BreakdownPanel(const AppLocalizations& l10n, StatsController& stats, FileDialogService& dialogs,
                   UnfinishedWrites* unfinished = nullptr, QWidget* parent = nullptr);

    BreakdownList* rows() const { return _rows; }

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
    BreakdownList* _rows;
    QPushButton* _copy;
    QPushButton* _export;
    QLabel* _status;
};

}  // namespace zorbel
