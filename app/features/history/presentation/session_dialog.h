#pragma once

#include <optional>

#include <QDialog>
#include <QLocale>

#include "features/time_tracking/domain/work_session.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace zorbel {

class AppLocalizations;
class HistoryController;

// Edits a stored session's project, task, start and end, or enters a new one. Dates and times
// are typed in the language's own short formats; a moment that does not exist, an end not after
// the start or an end in the future is refused in the dialog and nothing is saved.
class SessionDialog : public QDialog {
    Q_OBJECT
public:
    // `session` without an id is a new one.
    SessionDialog(const AppLocalizations& l10n, const HistoryController& history, WorkSession session,
                  QWidget* parent = nullptr);

    // The session to store, once accepted.
    const WorkSession& session() const { return _session; }

private:
    void _fillTasks();
    std::optional<DateTime> _readMoment(QLineEdit* date, QLineEdit* time) const;
    void _accept();

    const AppLocalizations& _l10n;
    const HistoryController& _history;
    WorkSession _session;
    QLocale _locale;
    QComboBox* _project = nullptr;
    QComboBox* _task = nullptr;
    QLineEdit* _startDate = nullptr;
    QLineEdit* _startTime = nullptr;
    QLineEdit* _endDate = nullptr;
    QLineEdit* _endTime = nullptr;
    QLabel* _error = nullptr;
};

}  // namespace zorbel
