#pragma once

#include <functional>

#include <QComboBox>

namespace zorbel {

class AppLocalizations;

// The interface language: System, Français, English. An unknown code shows System. Choosing an
// entry, the current one included, hands its code ("system", "fr", "en") to `choose`.
class LanguageSelector : public QComboBox {
    Q_OBJECT
public:
    LanguageSelector(const AppLocalizations& l10n, std::function<void(const QString&)> choose,
                     QWidget* parent = nullptr);

    void setLanguageCode(const QString& code);

protected:
    // The drop-down arrow is the Material glyph, drawn over the style's empty arrow area.
    void paintEvent(QPaintEvent* event) override;
    // On a scrolling page the wheel scrolls the page unless the box has the focus.
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace zorbel
