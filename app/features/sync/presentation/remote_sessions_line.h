#pragma once

#include <vector>

#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class TabularLabel;
class Clock;
class SyncEngine;

// On the tracker's panel: the sessions other computers say they are running ("Also tracking on
// laptop: Writing · 00:42"), refreshed once a minute while there is one. They are shown only;
// a session counts once it is stored and synced. Hidden while there is none.
class RemoteSessionsLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 60 * 1000;

    RemoteSessionsLine(const AppLocalizations& l10n, SyncEngine& engine, const Clock& clock, QWidget* parent = nullptr);

private:
    void _show();

    const AppLocalizations& _l10n;
    SyncEngine& _engine;
    const Clock& _clock;
    QVBoxLayout* _lines;
    std::vector<TabularLabel*> _labels;
    QTimer _refresh;
};

}  // namespace zorbel
