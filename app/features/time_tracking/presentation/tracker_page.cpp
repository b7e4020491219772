#include "features/time_tracking/presentation/tracker_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/utils/format_hms.h"
#include "core/widgets/tabular_label.h"
#include "features/time_tracking/presentation/status_pill.h"

namespace zorbel {

TrackerPage::TrackerPage(QWidget* parent) : QWidget(parent) {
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

    layout->addWidget(title);
    layout->addWidget(running, 0, Qt::AlignHCenter);
    layout->addWidget(pill, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace zorbel
