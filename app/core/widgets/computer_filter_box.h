#pragma once

#include <map>

#include <QComboBox>
#include <QString>

namespace zorbel {

class AppLocalizations;

// The computer choice of the screens that count or list sessions: every computer, this one, or
// each other one, each named by a key (kAll, kThis, or otherKey(id): the keys of ComputerFilter). Hidden while only
// this computer is known, so a single computer's screen is as it was. The computers are few: a plain list, opened and
// chosen from the keyboard like any combo box, its accessible value the computer chosen.
class ComputerFilterBox : public QComboBox {
    Q_OBJECT
public:
    static const QString kAll;
    static const QString kThis;
    static QString otherKey(const QString& device);

    explicit ComputerFilterBox(const AppLocalizations& l10n, QWidget* parent = nullptr);

    // Lists `others` (by id, with the names they gave) with the choice `current` made.
    void setComputers(const std::map<QString, QString>& others, const QString& current);

Q_SIGNALS:
    // Chosen by the user; also kAll when the computer chosen is no longer known.
    void chosen(const QString& key);

private:
    const AppLocalizations& _l10n;
};

}  // namespace zorbel
