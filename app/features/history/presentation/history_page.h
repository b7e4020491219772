#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QWidget>
#include <functional>

#include "core/utils/date_time.h"
#include "features/sessions/domain/work_session.h"

class QLabel;
class QLocale;
class QVBoxLayout;
class QWidget;

namespace zorbel {

class AppLocalizations;
class ElidedLabel;
class HistoryController;

// The stored sessions of a period, newest day first, with each day's active total: edit or delete
// one, undo a deletion for five seconds, add time worked away from the computer.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(const AppLocalizations& l10n, HistoryController& history, std::function<void()> back,
                QWidget* parent = nullptr);
    ~HistoryPage() override;

    HistoryController& controller() { return *_history; }

private:
    void _rebuild();
    QWidget* _row(const WorkSession& session);
    void _edit(const WorkSession& session);
    void _delete(const WorkSession& session);
    // The undo bar offered for this deletion; it goes by itself after a few seconds.
    QWidget* _offerUndo(const WorkSession& session);
    QString _titleText(const QLocale& locale) const;

    const AppLocalizations& _l10n;
    HistoryController* _history;
    QVBoxLayout* _list = nullptr;
    QVBoxLayout* _undoBars = nullptr;
    ElidedLabel* _title = nullptr;
};

}  // namespace zorbel
