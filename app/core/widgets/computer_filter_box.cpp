/*
 * Fills a combo box with computers, each row carrying its key as item data, and reports the key
 * chosen. A user's pick goes out through activated, which changes made by code do not raise;
 * setComputers rebuilds the rows in silence and emits only when the current key is gone.
 */
#include "core/widgets/computer_filter_box.h"

#include <algorithm>

#include <QSignalBlocker>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"

namespace zorbel {

const QString ComputerFilterBox::kAll;
const QString ComputerFilterBox::kThis = QStringLiteral("this");

QString ComputerFilterBox::otherKey(const QString& device) { return QStringLiteral("other:") + device; }

ComputerFilterBox::ComputerFilterBox(const AppLocalizations& l10n, QWidget* parent) : QComboBox(parent), _l10n(l10n) {
    setObjectName(QStringLiteral("computerFilter"));
    setAccessibleName(l10n.computer());
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The theme's field, as in the dialogs, with the focus ring the keyboard needs.
    setStyleSheet(
        AppTheme::sheet(u"QComboBox { background: {fieldFill}; color: {onSurface}; border: 1px solid transparent; "
                        "border-radius: {radius.field}; padding: 2px 8px; }"
                        "QComboBox:focus { border: 1px solid {focusRing}; }"
                        "QComboBox QAbstractItemView { background: {popupSurface}; color: {onSurface}; "
                        "selection-background-color: {selectionFill}; border: none; outline: none; }"));
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT chosen(itemData(index).toString()); });
    setComputers({}, kAll);
}

void ComputerFilterBox::setComputers(const std::map<QString, QString>& others, const QString& current) {
    {
        const QSignalBlocker quiet(this);
        clear();
        addItem(_l10n.allComputers(), kAll);
        addItem(_l10n.thisComputer(), kThis);
        for (const auto& [device, name] : others) addItem(computerName(_l10n, device, name), otherKey(device));
        // findData answers -1 for a key no longer listed; max turns that into row 0, all
        // computers.
        setCurrentIndex(std::max(findData(current), 0));
    }
    setVisible(!others.empty());
    // Sent only after the blocker's scope has closed, or it would be swallowed; the selection
    // already stands on row 0 by then.
    if (findData(current) < 0) Q_EMIT chosen(kAll);
}

}  // namespace zorbel
