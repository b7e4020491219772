/*
 * Picks the catalogue for a language code and words a computer's name through a catalogue.
 */
#include "core/l10n/app_localizations.h"

#include <stdexcept>

#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_fr.h"

namespace zorbel {

const AppLocalizations& lookupAppLocalizations(const QString& languageCode) {
    // Both are built once, on the first call, so the references handed out keep pointing at the
    // same objects.
    static const AppLocalizationsEn english;
    static const AppLocalizationsFr french;
    if (languageCode == QLatin1String("en")) return english;
    if (languageCode == QLatin1String("fr")) return french;
    throw std::invalid_argument("no catalogue for the language code \"" + languageCode.toStdString() + '"');
}

QString computerName(const AppLocalizations& l10n, const std::optional<QString>& device, const QString& knownName) {
    if (!device) return l10n.thisComputer();
    if (!knownName.isEmpty()) return knownName;
    // An id shorter than six characters is used whole.
    return l10n.computerById(device->left(6));
}

}  // namespace zorbel
