#pragma once

#include <optional>
#include <utility>

#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QTime>

#include "features/sessions/domain/work_session.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTimeEdit;

namespace zorbel {

class AppLocalizations;
class HistoryController;

// Edits a stored session's project, task, start and end, or enters a new one. Dates (with a
// calendar) and times to the minute are in the language's own formats; a moment that does not exist, an end not after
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
    static std::optional<DateTime> _momentOrStored(const QDateEdit* date, const QTimeEdit* time,
                                                   const std::pair<QDate, QTime>& shown, DateTime stored);
    void _accept();

    const AppLocalizations& _l10n;
    const HistoryController& _history;
    WorkSession _session;
    QLocale _locale;
    QComboBox* _project = nullptr;
    QComboBox* _task = nullptr;
    QDateEdit* _startDate = nullptr;
    QTimeEdit* _startTime = nullptr;
    QDateEdit* _endDate = nullptr;
    QTimeEdit* _endTime = nullptr;
    QLabel* _error = nullptr;
    // The date and time first shown for the start and the end.
    std::pair<QDate, QTime> _shownStart;
    std::pair<QDate, QTime> _shownEnd;
};

}  // namespace zorbel
