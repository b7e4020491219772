/*
 * Lays out the full-page board as a centred column, a header with the add button above the card
 * list, and opens the dialog that names a new project. A click on the button goes through
 * askForNewProject to the single-field dialog, whose text is handed to the board's createProject.
 * The button and the dialog's submit function hold the board by reference, so it has to outlive
 * both.
 */
#include "features/projects/presentation/project_board_page.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/page_header.h"
#include "core/widgets/refused_change.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/presentation/project_board_list.h"
#include "features/projects/presentation/single_field_dialog.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

constexpr int kMaxWidth = 640;

QToolButton* addButton(const AppLocalizations& l10n, ProjectBoardController& board) {
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("addProjectButton"));
    button->setIcon(materialIcon(MaterialIcon::add, QColor::fromRgba(AppTheme::Color::iconStrong), 22));
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(l10n.projectName());
    button->setAccessibleName(l10n.projectName());
    // The button is also the connection's context object, so the lambda and its captured pointer
    // go when the button does.
    QObject::connect(button, &QToolButton::clicked, button,
                     [button, &l10n, &board] { askForNewProject(*button, l10n, board); });
    return button;
}

}  // namespace

void askForNewProject(QWidget& context, const AppLocalizations& l10n, ProjectBoardController& board) {
    startChange(context, l10n,
                showSingleFieldDialog(
                    context, l10n.cancel(), l10n.add(), l10n.projectName(),
                    [&board](QString text) { return board.createProject(std::move(text)); }, l10n.projects()),
                "adding a project");
}

ProjectBoardPage::ProjectBoardPage(const AppLocalizations& l10n, ProjectBoardController& board,
                                   TrackingController& tracking, std::function<void()> back, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("projectBoardPage"));
    auto* column = new QWidget;
    column->setMaximumWidth(kMaxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto* add = addButton(l10n, board);
    layout->addWidget(pageHeader(l10n.back(), l10n.projectsAndTasks(), std::move(back), add));
    // The stretch of 1 gives the list all the height the header leaves.
    layout->addWidget(new ProjectBoardList(false, l10n, board, tracking), 1);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // The column has the only non-zero stretch, so it grows first, up to kMaxWidth, and the two
    // spacers share the rest. A page 1000 wide has 952 inside its margins: 640 for the column and
    // 156 on each side.
    outer->addStretch(0);
    outer->addWidget(column, 1);
    outer->addStretch(0);
}

}  // namespace zorbel
