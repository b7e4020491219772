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
class QPushButton;
class QTimeEdit;

namespace zorbel {

class AppLocalizations;
class HistoryController;

// Edits a stored session's project, task, start and end, or enters a new one. Dates (with a
// calendar) and times to the minute are in the language's own formats; a moment that does not exist, an end not after
// the start or an end in the future is refused in the dialog and nothing is saved. A time in the
// hour that a daylight-saving change repeats takes the pass of the moment it replaces (the
// first, unless that moment was itself on the second), and a button under it names the pass
// by its UTC offset and switches to the other.
class SessionDialog : public QDialog {
    Q_OBJECT
public:
    // `session` without an id is a new one.
    SessionDialog(const AppLocalizations& l10n, const HistoryController& history, WorkSession session,
                  QWidget* parent = nullptr);

    // The session to store, once accepted.
    const WorkSession& session() const { return _session; }

private:
    // The fields of the start or the end, and what they first showed.
    struct MomentFields {
        QDateEdit* date = nullptr;
        QTimeEdit* time = nullptr;
        QPushButton* pass = nullptr;  // shown for a repeated time only
        DateTime stored;
        std::pair<QDate, QTime> shown;
        int shownOccurrence = 0;
        int occurrence = 0;  // of a repeated time: 0 the first pass, 1 the second
    };
    MomentFields _momentFields(DateTime stored, const QString& dateName, const QString& timeName, const char* passName);
    void _showPass(MomentFields& fields);
    static std::optional<DateTime> _momentOrStored(const MomentFields& fields);
    void _fillTasks();
    void _accept();

    const AppLocalizations& _l10n;
    const HistoryController& _history;
    WorkSession _session;
    QLocale _locale;
    QComboBox* _project = nullptr;
    QComboBox* _task = nullptr;
    MomentFields _start;
    MomentFields _end;
    QLabel* _error = nullptr;
};

}  // namespace zorbel
