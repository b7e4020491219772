#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "core/utils/qcoro_task.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zorbel {

class AppLocalizations;
class SyncEngine;
struct SyncStatus;

// Settings → Data, "Sync between computers": the folder (chosen, or cleared to turn sync off),
// this computer's name, and the status line with any problem and what to do about it. Every
// change is handed to the engine, which follows it at once.
class SyncSettingsPanel : public QWidget {
    Q_OBJECT
public:
    // Answers the folder the user chose, nothing when they cancelled.
    using ChooseFolder = std::function<QCoro::Task<std::optional<QString>>()>;

    SyncSettingsPanel(const AppLocalizations& l10n, SyncEngine& engine, ChooseFolder chooseFolder,
                      QWidget* parent = nullptr);

private:
    QCoro::Task<void> _choose();
    void _showFolder();
    void _showStatus(const SyncStatus& status);

    const AppLocalizations& _l10n;
    SyncEngine& _engine;
    ChooseFolder _chooseFolder;
    QLineEdit* _folder;
    QPushButton* _chooseButton;
    QToolButton* _clearButton;
    QLineEdit* _name;
    QLabel* _status;
};

// The problems of a sync status, one line each, with what to do.
QStringList describeSyncProblems(const AppLocalizations& l10n, const SyncStatus& status);
// The status line: off, or the last sync and the other computers, then the problems.
QString describeSyncStatus(const AppLocalizations& l10n, const SyncStatus& status);

}  // namespace zorbel
