#include "features/projects/presentation/project_board_list.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/load_error_view.h"
#include "core/widgets/widget_style.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/project_card.h"

namespace zorbel {

ProjectBoardList::ProjectBoardList(bool embedded, const AppLocalizations& l10n, ProjectBoardController& board,
                                   TrackingController& tracking, QWidget* parent)
    : QWidget(parent),
      _embedded(embedded),
      _l10n(l10n),
      _board(board),
      _tracking(tracking),
      _cards(new QWidget),
      _cardsLayout(new QVBoxLayout(_cards)) {
    setObjectName(QStringLiteral("projectBoardList"));
    _cardsLayout->setContentsMargins(0, 0, 0, 0);
    _cardsLayout->setSpacing(8);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (embedded) {
        _cards->setParent(this);
        layout->addWidget(_cards);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("boardScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new QWidget;
        holder->setAutoFillBackground(false);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(_cards);
        holderLayout->addStretch(1);
        scroll->setWidget(holder);
        makeTransparent(*scroll);
        layout->addWidget(scroll);
    }
    _showProjects();
    connect(&board, &ProjectBoardController::projectsChanged, this, &ProjectBoardList::_showProjects);
    connect(&board, &ProjectBoardController::loadErrorChanged, this, &ProjectBoardList::_showProjects);
}

void ProjectBoardList::_showProjects() {
    while (QLayoutItem* item = _cardsLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!_board.loadError().isEmpty()) {
        auto* failed = new LoadErrorView(
            _l10n.couldNotReadSessions(), _l10n.retry(),
            [this] { startDetached(_board.load(), "loading the project board"); }, _cards);
        failed->setReason(_board.loadError());
        _cardsLayout->addWidget(failed);
        return;
    }
    if (_board.projects().empty()) {
        auto* none = new QLabel(_l10n.noProjectsYet(), _cards);
        none->setObjectName(QStringLiteral("noProjects"));
        none->setAlignment(Qt::AlignCenter);
        none->setFont(AppTheme::font(TextRole::bodyMedium));
        none->setContentsMargins(16, 16, 16, 16);
        setTextColor(*none, AppTheme::Color::caption);
        _cardsLayout->addWidget(none);
        return;
    }
    std::map<std::int64_t, bool> kept;
    for (const Project& project : _board.projects()) {
        bool expanded = true;  // every card starts expanded
        if (project.id) {
            const auto it = _expanded.find(*project.id);
            if (it != _expanded.end()) expanded = it->second;
            kept[*project.id] = expanded;
        }
        auto* card = new ProjectCard(project, expanded, _l10n, _board, _tracking, _cards);
        if (project.id) {
            const std::int64_t id = *project.id;
            connect(card, &ProjectCard::expandedChanged, this, [this, id](bool on) { _expanded[id] = on; });
        }
        _cardsLayout->addWidget(card);
    }
    _expanded = std::move(kept);
}

}  // namespace zorbel
