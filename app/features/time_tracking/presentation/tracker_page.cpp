#include "features/time_tracking/presentation/tracker_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/format_hms.h"
#include "core/widgets/tabular_label.h"
#include "features/time_tracking/presentation/status_pill.h"

namespace zorbel {

TrackerPage::TrackerPage(const AppLocalizations& l10n, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trackerPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 64, 32, 32);
    layout->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("Zorbel"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(AppTheme::font(TextRole::headlineMedium));
    title->setAlignment(Qt::AlignCenter);

    auto* running = new TabularLabel(this);
    running->setObjectName(QStringLiteral("runningTime"));
    running->setTextFont(AppTheme::font(TextRole::displayLarge));
    running->setTextColor(AppTheme::color(TextRole::displayLarge));
    running->setText(formatHms(Duration::zero()));

    auto* pill = new StatusPill(this);
    pill->setObjectName(QStringLiteral("statusPill"));
    pill->setStatus(QStringLiteral("IDLE"), QColor::fromRgba(0x5CFFFFFF));

    auto* todayCaption = new QLabel(l10n.today().toUpper(), this);
    todayCaption->setObjectName(QStringLiteral("todayCaption"));
    todayCaption->setFont(AppTheme::font(TextRole::labelSmall));
    todayCaption->setStyleSheet(QStringLiteral("color: %1").arg(AppTheme::color(TextRole::labelSmall).name(QColor::HexArgb)));
    todayCaption->setAlignment(Qt::AlignCenter);

    auto* todayTotal = new TabularLabel(this);
    todayTotal->setObjectName(QStringLiteral("todayTotal"));
    todayTotal->setTextFont(AppTheme::font(TextRole::titleMedium));
    todayTotal->setTextColor(AppTheme::color(TextRole::titleMedium));
    todayTotal->setText(formatHms(Duration::zero()));

    layout->addWidget(title);
    layout->addWidget(running, 0, Qt::AlignHCenter);
    layout->addWidget(pill, 0, Qt::AlignHCenter);
    layout->addSpacing(32);
    layout->addWidget(todayCaption);
    layout->addWidget(todayTotal, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace zorbel
