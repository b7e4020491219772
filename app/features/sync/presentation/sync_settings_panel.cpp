/*
 * Lets the user set the sync folder and the computer's name, and turns a sync status into text.
 * The engine holds the folder and name: input goes to it through its setters, and the folder field
 * and the accessible descriptions are then filled from what it answers. Its statusChanged signal
 * redraws the folder and the status text together. Choosing a folder is asynchronous, so the panel
 * may be gone by the time the answer comes. The two describe functions need no panel, only the
 * texts and a status.
 */
#include "features/sync/presentation/sync_settings_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/widget_style.h"
#include "features/sync/application/sync_engine.h"

namespace zorbel {
namespace {

constexpr int kGap = 8;

QLabel* textLabel(const QString& text, const char* name, TextRole role, QRgb color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setFont(AppTheme::font(role));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::sheetColor(color)));
    return label;
}

}  // namespace

// Duplicates are found by the finished text, not by the kind: three corrupt lines of one device
// give equal texts and so one entry, at the place of the first.
QStringList describeSyncProblems(const AppLocalizations& l10n, const SyncStatus& status) {
    QStringList lines;
    for (const SyncProblem& problem : status.problems) {
        QString line;
        // Without a default, the compiler can warn about a new kind that has no case here; its
        // line would stay empty.
        switch (problem.kind) {
        case SyncProblem::Kind::FolderMissing: line = l10n.syncFolderMissing(); break;
        case SyncProblem::Kind::FolderNotWritable: line = l10n.syncFolderNotWritable(); break;
        case SyncProblem::Kind::UnreadableFile: line = l10n.syncUnreadableFile(problem.device); break;
        case SyncProblem::Kind::CorruptLine: line = l10n.syncCorruptLine(problem.device); break;
        case SyncProblem::Kind::Cloned: line = l10n.syncCloned(); break;
        case SyncProblem::Kind::DatabaseFailed: line = l10n.syncDatabaseFailed(problem.detail); break;
        }
        // One line for many files of one computer with the same trouble.
        if (!lines.contains(line)) lines << line;
    }
    return lines;
}

// Off hides any problems. When on, a last sync and two different problems give three lines;
// problems without a last sync stand alone, and the starting text appears only while there is
// neither.
QString describeSyncStatus(const AppLocalizations& l10n, const SyncStatus& status) {
    if (!status.enabled) return l10n.syncOff();
    QStringList lines;
    if (status.lastSync) {
        // The stored milliseconds become a local time of day, without a date, written the way the
        // app's language does it rather than the system's.
        const QString time = QLocale(l10n.languageName())
                                 .toString(QDateTime::fromMSecsSinceEpoch(*status.lastSync).time(),
                                           QLocale::ShortFormat);
        lines << l10n.syncLastSync(time, status.otherComputers);
    } else if (status.problems.empty()) {
        lines << l10n.syncStarting();
    }
    lines << describeSyncProblems(l10n, status);
    return lines.join(QLatin1Char('\n'));
}

// The panel is the parent of the fields and deletes them with itself. Filling the name with
// setText does not emit editingFinished, so opening the panel writes nothing to the engine.
SyncSettingsPanel::SyncSettingsPanel(const AppLocalizations& l10n, SyncEngine& engine, ChooseFolder chooseFolder,
                                     QWidget* parent)
    : QWidget(parent),
      _l10n(l10n),
      _engine(engine),
      _chooseFolder(std::move(chooseFolder)),
      _folder(new QLineEdit(this)),
      _chooseButton(new QPushButton(l10n.chooseSyncFolder(), this)),
      _clearButton(
          materialIconButton(MaterialIcon::close, l10n.turnSyncOff(), QStringLiteral("turnSyncOffButton"), this)),
      _name(new QLineEdit(this)),
      _status(textLabel(QString(), "syncStatus", TextRole::bodyMedium, AppTheme::Color::onSurface, this)) {
    setObjectName(QStringLiteral("syncSettings"));
    // Set on the panel, so the rules reach both line edits.
    setStyleSheet(AppTheme::sheet(u"QLineEdit { color: {onSurface}; background: {faintFill}; border: none;"
                                  " border-radius: {radius.field}; padding: 6px 10px; }"
                                  "QLineEdit:focus { background: {faintFillFocus}; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kGap, 0, 0);
    column->setSpacing(kGap);
    column->addWidget(textLabel(l10n.syncTitle(), "syncTitle", TextRole::bodyLarge, AppTheme::Color::onSurface, this));
    column->addWidget(textLabel(l10n.syncHint(), "syncHint", TextRole::bodyMedium, AppTheme::Color::caption, this));

    // The folder: shown, not typed (a path typed half-way would start syncing to a folder the
    // user never meant); chosen with the button, cleared with the one beside it.
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(kGap);
    _folder->setObjectName(QStringLiteral("syncFolder"));
    _folder->setReadOnly(true);
    _folder->setAccessibleName(l10n.syncFolder());
    _folder->setPlaceholderText(l10n.syncNoFolder());
    _chooseButton->setObjectName(QStringLiteral("chooseSyncFolderButton"));
    _chooseButton->setAccessibleName(l10n.chooseSyncFolder());
    _chooseButton->setIcon(materialIcon(MaterialIcon::folder, QColor::fromRgba(AppTheme::Color::icon), 18));
    makeOutlinedButton(*_chooseButton);
    folderRow->addWidget(_folder, 1);
    folderRow->addWidget(_chooseButton);
    folderRow->addWidget(_clearButton);
    column->addLayout(folderRow);

    _name->setObjectName(QStringLiteral("computerName"));
    _name->setAccessibleName(l10n.computerName());
    _name->setPlaceholderText(QSysInfo::machineHostName());
    _name->setMaxLength(200);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(kGap);
    auto* nameLabel = textLabel(l10n.computerName(), "computerNameLabel", TextRole::bodyMedium,
                                AppTheme::Color::caption, this);
    nameLabel->setWordWrap(false);
    nameLabel->setBuddy(_name);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(_name, 1);
    column->addLayout(nameRow);

    _status->setAccessibleName(l10n.syncStatusName());
    _status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Must follow the interaction flags: setting those gives a QLabel a focus policy of its own,
    // and Tab would then pass the status by.
    _status->setFocusPolicy(Qt::TabFocus);
    column->addWidget(_status);

    setTabOrder(_folder, _chooseButton);
    setTabOrder(_chooseButton, _clearButton);
    setTabOrder(_clearButton, _name);
    setTabOrder(_name, _status);

    // The lambda only starts the member coroutine. Were it a coroutine itself, its captures would
    // live in the lambda object and not in the coroutine's frame.
    connect(_chooseButton, &QPushButton::clicked, this,
            [this] { startDetached(_choose(), "choosing the sync folder"); });
    connect(_clearButton, &QToolButton::clicked, this, [this] {
        // An empty path stands for no folder; showing the folder again then disables this button.
        _engine.setFolder(QString());
        _showFolder();
    });
    // Emitted on Enter and on loss of focus, so the name is compared first. With "Desk" stored, "
    // Desk " is not handed over.
    connect(_name, &QLineEdit::editingFinished, this, [this] {
        if (_name->text().trimmed() != _engine.computerName()) _engine.setComputerName(_name->text());
        // Read back from the engine, so the description holds the name in use and not the typed
        // text.
        _name->setAccessibleDescription(_engine.computerName());
    });
    connect(&_engine, &SyncEngine::statusChanged, this, &SyncSettingsPanel::_showStatus);
    const QString storedName = _engine.computerName();
    // A name equal to the host name leaves the field empty and the placeholder shows it; "Writing
    // room" on a host called "desk-1" is filled in as text. The description below names the
    // computer in both cases.
    if (storedName != QSysInfo::machineHostName()) _name->setText(storedName);
    _name->setAccessibleDescription(storedName);
    _showFolder();
    // The signal tells only of later changes, so the present status is fetched here.
    _showStatus(_engine.status());
}

QCoro::Task<void> SyncSettingsPanel::_choose() {
    // The panel may be destroyed while the chooser is open. The QPointer is then null, and no
    // member may be touched after the wait.
    QPointer<SyncSettingsPanel> self(this);
    const std::optional<QString> chosen = co_await _chooseFolder();
    // Cancelling leaves the folder as it was.
    if (!self || !chosen) co_return;
    _engine.setFolder(*chosen);
    _showFolder();
}

// Takes the folder from the engine, so it can be called after any change, and offers clearing only
// while there is something to clear.
void SyncSettingsPanel::_showFolder() {
    const QString folder = _engine.folder();
    _folder->setText(folder);
    // The value a screen reader reads for the field: the folder, or that sync is off.
    _folder->setAccessibleDescription(folder.isEmpty() ? _l10n.syncNoFolder() : folder);
    _clearButton->setEnabled(!folder.isEmpty());
}

// The text comes from the status passed in, the folder from the engine itself.
void SyncSettingsPanel::_showStatus(const SyncStatus& status) {
    // The folder may be changed elsewhere too (another screen of this panel, a test).
    _showFolder();
    const QString text = describeSyncStatus(_l10n, status);
    _status->setText(text);
    _status->setAccessibleDescription(text);
}

}  // namespace zorbel
