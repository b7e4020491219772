#pragma once

#include <cstdint>
#include <map>

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class ProjectBoardController;
class TrackingController;

// The project cards in the board's order, 8 pixels apart, "No projects yet", or why the board
// could not be read with a button to try again. Embedded (in the
// tracker screen) it takes the height of its cards and leaves scrolling to the screen; on its
// own page it scrolls.
class ProjectBoardList : public QWidget {
    Q_OBJECT
public:
    ProjectBoardList(bool embedded, const AppLocalizations& l10n, ProjectBoardController& board,
                     TrackingController& tracking, QWidget* parent = nullptr);

    bool embedded() const { return _embedded; }

private:
    void _showProjects();

    bool _embedded;
    const AppLocalizations& _l10n;
    ProjectBoardController& _board;
    TrackingController& _tracking;
    QWidget* _cards;
    QVBoxLayout* _cardsLayout;
    // Each card's expanded flag, kept while the list is rebuilt around it.
    std::map<std::int64_t, bool> _expanded;
};

}  // namespace zorbel
