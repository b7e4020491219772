/*
 * Offers a searchable list of projects in a popup and emits the id of the one chosen. The model
 * keeps all choices plus the positions of those that match the search, and a row in the list is an
 * index into those positions. The search field holds the keyboard focus, while an event filter
 * passes the navigation keys on to the list. A click and the Enter key both end in _choose.
 */
#include "features/statistics/presentation/project_filter_popup.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/l10n/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/popup_menu.h"

namespace zorbel {
namespace {

// Room set aside for the search; the field itself is 8 pixels lower, so 32.
constexpr int kSearchHeight = 40;
constexpr int kCheckSize = 18;

// A choice as the menus show one: its name, lit under the mouse and the keyboard, with a check
// before the current one.
class ChoiceDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {ProjectFilterPopup::kWidth, ProjectFilterPopup::kEntryHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view uses one painter for its rows, so the font and pen set here must not leak into
        // the next one.
        painter->save();
        if (option.state.testFlag(QStyle::State_Selected) || option.state.testFlag(QStyle::State_MouseOver))
            painter->fillRect(option.rect, QColor::fromRgba(AppTheme::Color::menuSelectionFill));
        // The place of the check is kept whether or not it is drawn, so that the names line up.
        const QRect check(option.rect.left() + 12, option.rect.center().y() - kCheckSize / 2, kCheckSize, kCheckSize);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            painter->setFont(materialIconFont(kCheckSize));
            painter->setPen(QColor::fromRgba(AppTheme::Color::icon));
            painter->drawText(check, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(MaterialIcon::check))));
        }
        // In a row starting at 0 the check covers pixels 12 to 29, so the name begins at 39 and
        // ends 16 short of the right edge.
        const QRect name = option.rect.adjusted(check.right() + 10 - option.rect.left(), 0, -16, 0);
        painter->setFont(AppTheme::font(TextRole::bodyMedium));
        painter->setPen(QColor::fromRgba(AppTheme::Color::onSurface));
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, name.width()));
        painter->restore();
    }
};

}  // namespace

// The search stays in force, so the new choices are narrowed before the view sees them.
void ProjectChoiceModel::setChoices(std::vector<Choice> choices) {
    beginResetModel();
    _choices = std::move(choices);
    _narrow();
    endResetModel();
}

// The reset makes the view lose its current row, so the callers select one again afterwards.
void ProjectChoiceModel::setSearch(const QString& text) {
    if (text == _search) return;
    beginResetModel();
    _search = text;
    _narrow();
    endResetModel();
}

void ProjectChoiceModel::setCurrent(std::optional<std::int64_t> projectId) {
    if (projectId == _current) return;
    _current = projectId;
    // No row moves, only the checks do. The whole range is announced because the old row, the new
    // one and the entry for all projects may each change. An empty model has no valid index to
    // announce.
    if (!_shown.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

// Must run after each change to the choices or the search, since `_shown` holds positions in
// `_choices`. The entry without an id passes whatever the search: with "All projects", "Website"
// and "Garden", typing " web" leaves positions 0 and 1.
void ProjectChoiceModel::_narrow() {
    _shown.clear();
    const QString search = _search.trimmed();
    for (std::size_t i = 0; i < _choices.size(); ++i) {
        if (!_choices[i].projectId || search.isEmpty() || _choices[i].name.contains(search, Qt::CaseInsensitive))
            _shown.push_back(i);
    }
}

// Looks through all choices, not just those the search leaves, so narrowing the list does not move
// the check to another entry.
bool ProjectChoiceModel::_currentListed() const {
    return _current && std::any_of(_choices.begin(), _choices.end(),
                                   [this](const Choice& choice) { return choice.projectId == _current; });
}

// With no filter, the entry without an id matches, as two empty optionals are equal. A current
// project that is unlisted or hidden by the search gives row 0.
int ProjectChoiceModel::currentRow() const {
    for (std::size_t row = 0; row < _shown.size(); ++row) {
        if (_choices[_shown[row]].projectId == _current) return static_cast<int>(row);
    }
    return 0;
}

int ProjectChoiceModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so an entry has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(_shown.size());
}

QVariant ProjectChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Choice& shown = choice(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return shown.name;
    // A filter on a project no longer listed reads as all projects, as the button does.
    case Qt::CheckStateRole: {
        const bool current = shown.projectId ? shown.projectId == _current : !_currentListed();
        return current ? Qt::Checked : Qt::Unchecked;
    }
    default: return {};
    }
}

Qt::ItemFlags ProjectChoiceModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

ProjectFilterPopup::ProjectFilterPopup(const AppLocalizations& l10n, QWidget* parent)
    : QFrame(parent, Qt::Popup), _model(this) {
    setObjectName(QStringLiteral("projectFilterPopup"));
    setAccessibleName(l10n.projects());
    setStyleSheet(
        AppTheme::sheet(
            u"#projectFilterPopup { background: {popupSurface}; border: 1px solid {glassBorder}; }"
            "QLineEdit { color: {onSurface}; background: {faintFill}; border: none; border-radius: {radius.chip};"
            " padding: 0 10px; }"
            "QLineEdit:focus { background: {faintFillFocus}; }"
            "QListView { background: transparent; border: none; outline: none; }"
            "QLabel { color: {caption}; }") +
        AppTheme::scrollBarSheet(Qt::Vertical));

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("projectSearch"));
    _search->setPlaceholderText(l10n.searchProjects());
    _search->setAccessibleName(l10n.searchProjects());
    _search->setFont(AppTheme::font(TextRole::bodyMedium));
    _search->setFixedHeight(kSearchHeight - 8);
    _search->addAction(materialIcon(MaterialIcon::search, QColor::fromRgba(AppTheme::Color::icon), 18),
                       QLineEdit::LeadingPosition);
    // The filter sees each key before the field does, which lets it take the ones meant for the
    // list.
    _search->installEventFilter(this);

    _list = new QListView(this);
    _list->setObjectName(QStringLiteral("projectFilterList"));
    _list->setAccessibleName(l10n.projects());
    _list->setModel(&_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    _list->setItemDelegate(new ChoiceDelegate(_list));
    // Lets the view measure one row for all of them; it holds because the delegate's size hint is
    // constant.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setMouseTracking(true);
    _list->viewport()->setAttribute(Qt::WA_Hover);
    _list->viewport()->setCursor(Qt::PointingHandCursor);
    // The search field keeps the keyboard; the list is reached through it.
    _list->setFocusPolicy(Qt::NoFocus);
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { _choose(index.row()); });

    _nothing = new QLabel(l10n.noProjectMatches(), this);
    _nothing->setObjectName(QStringLiteral("noProjectMatches"));
    _nothing->setFont(AppTheme::font(TextRole::labelSmall));
    _nothing->setAlignment(Qt::AlignCenter);
    _nothing->setMinimumHeight(kEntryHeight);
    _nothing->hide();

    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _model.setSearch(text);
        // The first project found is the one Enter takes; with nothing typed, the current choice.
        const int row = text.trimmed().isEmpty() ? _model.currentRow() : std::min(1, _model.rowCount() - 1);
        _list->setCurrentIndex(_model.index(row));
        // A single remaining row is the entry for all projects, so no project matched.
        _nothing->setVisible(_model.rowCount() <= 1 && !text.trimmed().isEmpty());
        _fit();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(_search);
    layout->addWidget(_list, 1);
    layout->addWidget(_nothing);
}

void ProjectFilterPopup::_fit() {
    const int entries = std::clamp(_model.rowCount(), 1, kVisibleEntries);
    // Adds up the layout: 8 for the margins, 32 for the field, 4 of spacing, the entries and 2
    // more. Three entries come to 46 + 3 * kEntryHeight.
    int height = 8 + (kSearchHeight - 8) + 4 + entries * kEntryHeight + 2;
    // isVisibleTo tells whether the label would show along with the popup, so it also works before
    // the popup itself is shown.
    if (_nothing->isVisibleTo(this)) height += 4 + kEntryHeight;
    if (const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr)
        height = std::min(height, window->height());
    resize(kWidth, height);
}

void ProjectFilterPopup::open(const QWidget& button) {
    // Clearing a field that is already empty emits nothing, so the steps below set the opening
    // state themselves instead of relying on textChanged.
    _search->clear();
    _model.setSearch(QString());
    _nothing->hide();
    // The size must be settled before the move, because menuPosition works with it.
    _fit();
    const QModelIndex current = _model.index(_model.currentRow());
    _list->setCurrentIndex(current);
    _list->scrollTo(current, QAbstractItemView::PositionAtCenter);
    // The popup is a top-level window, so the button and its window are both converted to screen
    // coordinates.
    const QRect global(button.mapToGlobal(QPoint(0, 0)), button.size());
    const QWidget* window = button.window();
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    move(menuPosition(global, size(), windowRect));
    show();
    _search->setFocus(Qt::PopupFocusReason);
}

void ProjectFilterPopup::_choose(int row) {
    // An invalid current index has row -1, so Enter with nothing selected does nothing.
    if (row < 0 || row >= _model.rowCount()) return;
    // The id is copied out first, since a listener may change the filter and the model with it.
    // Hiding before the signal means the popup is gone when listeners run.
    const std::optional<std::int64_t> projectId = _model.choice(row).projectId;
    hide();
    Q_EMIT chosen(projectId);
}

// Returning true keeps a key from the search field. Letters, Left, Right and the rest fall through
// and edit the text as usual.
bool ProjectFilterPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        // Delivered directly, since the list does not take focus and would not get these keys by
        // itself.
        case Qt::Key_PageDown: QApplication::sendEvent(_list, key); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: _choose(_list->currentIndex().row()); return true;
        case Qt::Key_Escape: hide(); return true;
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Covers Escape when the key reaches the popup itself and not the search field, whose Escape the
// event filter handles.
void ProjectFilterPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace zorbel
