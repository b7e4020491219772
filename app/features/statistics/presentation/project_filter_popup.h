#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QFrame>

class QLabel;
class QLineEdit;
class QListView;

namespace zorbel {

class AppLocalizations;

// "All projects" then every project, narrowed to the names that hold the search text (whatever
// their case); "All projects" always stays first. The current choice is checked.
class ProjectChoiceModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Choice {
        QString name;
        std::optional<std::int64_t> projectId;  // none: all projects
    };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(std::vector<Choice> choices);
    void setSearch(const QString& text);
    void setCurrent(std::optional<std::int64_t> projectId);
    // The row of the current choice among those shown, or of "All projects" when it is hidden.
    int currentRow() const;
    const Choice& choice(int row) const { return _choices[_shown[static_cast<std::size_t>(row)]]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void _narrow();
    bool _currentListed() const;

    std::vector<Choice> _choices;
    std::vector<std::size_t> _shown;
    QString _search;
    std::optional<std::int64_t> _current;
};

// The project filter's list, opened under its button and kept inside the window: a search field
// on top, then the choices. Typing narrows the list, the arrows move through it, Enter or a click
// chooses, Escape or a click elsewhere closes it. Built once and filled again only when the
// projects change.
class ProjectFilterPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 48;
    static constexpr int kWidth = 280;
    static constexpr int kVisibleEntries = 7;

    ProjectFilterPopup(const AppLocalizations& l10n, QWidget* parent);

    ProjectChoiceModel& choices() { return _model; }
    QLineEdit* search() const { return _search; }
    QListView* list() const { return _list; }

    // Shows the list with every choice, the current one in view, under `button`.
    void open(const QWidget& button);

Q_SIGNALS:
    void chosen(std::optional<std::int64_t> projectId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _choose(int row);
    void _fit();

    ProjectChoiceModel _model;
    QLineEdit* _search;
    QListView* _list;
    QLabel* _nothing;
};

}  // namespace zorbel
