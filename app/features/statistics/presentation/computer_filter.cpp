/*
 * Keeps a combo box of computers in step with the stats controller. Each entry carries a text key:
 * a user's choice is turned from key to filter for the controller, and _refill turns the
 * controller's filter back into a key to find the entry to select.
 */
#include "features/statistics/presentation/computer_filter.h"

#include <QSignalBlocker>

#include "core/l10n/app_localizations.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {
namespace {

// Item data: "" for every computer, "this" for this one, "other:<id>" for another.
const QString kThis = QStringLiteral("this");
const QString kOther = QStringLiteral("other:");

QString keyOf(const ComputerFilter& filter) {
    switch (filter.kind) {
    case ComputerFilter::Kind::all: return {};
    case ComputerFilter::Kind::thisComputer: return kThis;
    case ComputerFilter::Kind::other: return kOther + filter.device;
    }
    return {};
}

// The reverse of keyOf: "other:ab12" gives the filter for device "ab12". A key of neither form
// gives the default filter.
ComputerFilter filterOf(const QString& key) {
    if (key == kThis) return ComputerFilter::thisOne();
    if (key.startsWith(kOther)) return ComputerFilter::other(key.mid(kOther.size()));
    return {};
}

}  // namespace

ComputerFilterBox::ComputerFilterBox(StatsController& stats, const AppLocalizations& l10n, QWidget* parent)
    : QComboBox(parent), _stats(stats), _l10n(l10n) {
    setObjectName(QStringLiteral("computerFilter"));
    setAccessibleName(l10n.computer());
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(&stats, &StatsController::computersChanged, this, [this] { _refill(); });
    // Qt emits `activated` only for a choice made by the user, so a selection made by _refill does
    // not come back as a filter change.
    connect(this, &QComboBox::activated, this,
            [this](int index) { _stats.setComputerFilter(filterOf(itemData(index).toString())); });
    _refill();
}

void ComputerFilterBox::_refill() {
    // Clearing and refilling move the current index several times; listeners are spared these
    // passing states.
    const QSignalBlocker quiet(this);
    clear();
    const auto& others = _stats.otherComputers();
    addItem(_l10n.allComputers(), QString());
    addItem(_l10n.thisComputer(), kThis);
    for (const auto& [device, name] : others) addItem(computerName(_l10n, device, name), kOther + device);
    const int chosen = findData(keyOf(_stats.computerFilter()));
    // findData gives -1 when the key is not listed, which selects row 0, all computers.
    setCurrentIndex(std::max(chosen, 0));
    // A computer no longer known is no longer chosen: every computer counts again.
    if (chosen < 0 && _stats.computerFilter().kind != ComputerFilter::Kind::all) _stats.setComputerFilter({});
    setVisible(!others.empty());
}

}  // namespace zorbel
