#pragma once

#include <functional>

#include <QWidget>

namespace zorbel {

class AppLocalizations;
class ProjectBoardController;
class TrackingController;

// The full-page board: a back arrow, the title, an add-project button, and the scrolling list.
class ProjectBoardPage : public QWidget {
    Q_OBJECT
public:
    ProjectBoardPage(const AppLocalizations& l10n, ProjectBoardController& board, TrackingController& tracking,
                     std::function<void()> back, QWidget* parent = nullptr);
};

// Opens the "+" dialog for a new project over `context`.
void askForNewProject(QWidget& context, const AppLocalizations& l10n, ProjectBoardController& board);

}  // namespace zorbel
