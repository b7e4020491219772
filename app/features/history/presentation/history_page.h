#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QWidget>
#include <functional>

#include "core/utils/date_time.h"
#include "features/sessions/domain/work_session.h"

class QListView;
class QLocale;
class QMenu;
class QModelIndex;
class QRect;
class QVBoxLayout;
class QWidget;

namespace zorbel {

class AppLocalizations;
class ElidedLabel;
class HistoryController;
class HistoryListModel;

// The stored sessions of a period, newest day first, with each day's active total: edit or delete
// one (Enter, Delete, or its menu), undo a deletion for five seconds, add time worked away from
// the computer. The rows are painted, not built, so a period of any size opens at once.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(const AppLocalizations& l10n, HistoryController& history, std::function<void()> back,
                QWidget* parent = nullptr);
    ~HistoryPage() override;

    HistoryController& controller() { return *_history; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void _showState();
    // The row's menu, opened at `under` (in the list's viewport).
    void _openMenu(const QModelIndex& index, const QRect& under);
    const WorkSession* _sessionAt(const QModelIndex& index) const;
    void _edit(const WorkSession& session);
    void _delete(const WorkSession& session);
    // The undo bar offered for this deletion; it goes by itself after a few seconds.
    QWidget* _offerUndo(const WorkSession& session);
    QString _titleText(const QLocale& locale) const;

    const AppLocalizations& _l10n;
    HistoryController* _history;
    HistoryListModel* _model = nullptr;
    QListView* _view = nullptr;
    QMenu* _menu = nullptr;
    // Loading, empty, or the load error with Retry, in place of the list.
    QWidget* _state = nullptr;
    QVBoxLayout* _stateBox = nullptr;
    QVBoxLayout* _undoBars = nullptr;
    int _scrolledTo = 0;
    std::optional<std::int64_t> _currentId;
    bool _restoringCurrent = false;
    ElidedLabel* _title = nullptr;
};

}  // namespace zorbel
