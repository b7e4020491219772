/*
 * Lays out the screen around the data actions and provides the way in and out of it. A click on
 * the button from `dataPageButton` calls `openDataPage`, which finds the enclosing Navigator and
 * pushes a page onto it. The page itself does not know the navigator: it gets a `back` callback,
 * which queues the return on the event loop.
 */
#include "features/data_management/presentation/data_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/di/service_registry.h"
#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/navigator.h"
#include "core/widgets/zorbel_app.h"
#include "features/data_management/presentation/data_actions_panel.h"

namespace zorbel {
namespace {

const QString kDataPageKind = QStringLiteral("data");

QToolButton* iconButton(MaterialIcon icon, const QString& name, const char* objectName, QWidget* parent) {
    // The colour is read as AARRGGBB: white with alpha 0xB3, which is 179 of 255 or about 70 %
    // opaque.
    return materialIconButton(icon, name, objectName, QColor::fromRgba(0xB3FFFFFF), 24, parent);
}

}  // namespace

DataPage::DataPage(const AppLocalizations& l10n, ServiceRegistry& registry, std::function<void()> back,
                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dataPage"));
    auto* arrow = iconButton(MaterialIcon::arrowBack, l10n.back(), "backButton", this);
    // `back` is called unchecked, so the caller must pass a function that is not empty.
    connect(arrow, &QToolButton::clicked, this, [back = std::move(back)] { back(); });
    auto* title = new QLabel(l10n.dataSection(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(AppTheme::font(TextRole::headlineMedium));
    // HexArgb keeps the colour's alpha in the style sheet; the default format of `name()` would
    // drop it.
    title->setStyleSheet(QStringLiteral("color: %1").arg(AppTheme::color(TextRole::headlineMedium).name(QColor::HexArgb)));

    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(arrow);
    bar->addWidget(title, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addLayout(bar);
    layout->addWidget(new DataActionsPanel(l10n, registry, this));
    layout->addStretch(1);
}

void openDataPage(QWidget& from) {
    Navigator* navigator = nullptr;
    // The search starts at `from` itself and climbs to the top-level widget. Without a navigator
    // on that path nothing opens.
    for (QWidget* w = &from; w && !navigator; w = w->parentWidget()) navigator = qobject_cast<Navigator*>(w);
    if (!navigator) return;
    // The page may no longer be on top when the queued call runs, for instance after a second
    // click, so the kind is compared again. Without that check the screen underneath could be
    // closed as well.
    navigator->push(kDataPageKind, [](Navigator& nav) -> QWidget* {
        return new DataPage(ZorbelApp::localizationsOf(&nav), nav.registry(), [&nav] {
            // Not from inside the click: going back deletes the button.
            QMetaObject::invokeMethod(
                &nav, [&nav] { if (nav.topKind() == kDataPageKind) nav.back(); }, Qt::QueuedConnection);
        });
    });
}

QToolButton* dataPageButton(const AppLocalizations& l10n, QWidget* parent) {
    auto* button = iconButton(MaterialIcon::storage, l10n.dataSection(), "dataButton", parent);
    // `parent` is both the connection's context and the start of the search for the navigator, so
    // it must not be null.
    QObject::connect(button, &QToolButton::clicked, parent, [parent] { openDataPage(*parent); });
    return button;
}

}  // namespace zorbel
