#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "features/projects/domain/project.h"

class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class ProjectCard;
class ProjectBoardController;
class TrackingController;

// The project cards in the board's order, 8 pixels apart, "No projects yet", or why the board
// could not be read with a button to try again. Embedded (in the
// tracker screen) it takes the height of its cards and leaves scrolling to the screen; on its
// own page it scrolls.
//
// A heavy user's board holds hundreds of projects of tens of tasks, and a card costs a few
// milliseconds and a hundred kilobytes to build: only the cards in and near the scrolled view
// are built, one contiguous run of them, the others are space of their estimated height. A small
// board is built whole, and the card that holds the keyboard is kept. Past ten projects a filter field narrows the
// cards to the projects and tasks whose names hold what is typed, whatever its case and accents, or says that none
// does. Which cards are folded the board controller keeps.
class ProjectBoardList : public QWidget {
    Q_OBJECT
public:
    ProjectBoardList(bool embedded, const AppLocalizations& l10n, ProjectBoardController& board,
                     TrackingController& tracking, QWidget* parent = nullptr);
    ~ProjectBoardList() override;

    bool embedded() const { return _embedded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        Project project;
        int height = 0;
        bool measured = false;
    };

    void _showProjects();
    void _showNoMatch(const QString& typed);
    void _clearMessage();
    void _clearCards();
    void _discard(ProjectCard* card);
    void _drop(int index);
    void _place();
    void _update();
    void _scheduleUpdate();
    void _scrollToRunning();
    bool _isExpanded(const Entry& entry) const;
    int _estimate(const Entry& entry) const;
    ProjectCard* _build(int index);
    void _watchScrollArea();

    bool _embedded;
    const AppLocalizations& _l10n;
    ProjectBoardController& _board;
    TrackingController& _tracking;
    QLineEdit* _filter;
    QWidget* _message;
    QVBoxLayout* _messageLayout;
    QWidget* _cards;
    QPointer<QAbstractScrollArea> _scroll;
    QPointer<QWidget> _viewport;
    std::vector<Entry> _entries;
    std::vector<int> _tops;
    // The built run: _built[i] shows _entries[_builtFrom + i].
    std::deque<ProjectCard*> _built;
    int _builtFrom = 0;
    // The card that held the keyboard when scrolling took it out of the built run, and its entry.
    ProjectCard* _kept = nullptr;
    int _keptIndex = 0;
    // The application's focus changes, followed for the kept card: left before the list's own
    // members go, since the children's destruction moves the focus.
    QMetaObject::Connection _focusFollower;
    int _headerHeight = 44;
    int _rowHeight = 28;
    bool _updateQueued = false;
    // Some built card was built before the board's tasks had come.
    bool _builtBeforeTasks = false;
    std::optional<std::int64_t> _shownRunning;
};

}  // namespace zorbel
