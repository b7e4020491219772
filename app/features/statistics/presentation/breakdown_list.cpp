/*
 * Shows the split of a period as a list of painted lines and reports the project a user picks. The
 * model formats the texts and percentages when lines are set, and the delegate reads them back by
 * role at each paint. Clicks, keys and selection changes all end in one method, which emits the
 * signal only for enabled lines that carry a project. New lines also decide the widget's fixed
 * height and whether it takes keyboard focus.
 */
#include "features/statistics/presentation/breakdown_list.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>

#include "core/theme/app_theme.h"
#include "core/utils/format_hms.h"
#include "core/widgets/tabular_label.h"
#include "features/statistics/presentation/breakdown_summary.h"

namespace zorbel {
namespace {

constexpr int kBarHeight = 3;
constexpr int kFiguresWidth = 118;

// The name, elided, over a thin bar of its share, then its time and its share; a line that
// filters is lit under the mouse and while it has the keyboard.
class BreakdownDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The gap between lines is part of the item: 34 + 2 = 36 pixels, of which paint fills only
        // the upper 34.
        return {240, BreakdownList::kRowHeight + BreakdownList::kRowSpacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row(option.rect.topLeft(), QSize(option.rect.width(), BreakdownList::kRowHeight));
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        if (enabled &&
            (option.state.testFlag(QStyle::State_MouseOver) || option.state.testFlag(QStyle::State_HasFocus))) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor::fromRgba(AppTheme::Color::hoverFill));
            painter->drawRoundedRect(row, AppTheme::Radius::chip, AppTheme::Radius::chip);
        }
        const QRect inner = row.adjusted(8, 0, -8, 0);
        // Leaves room for the bar below the texts: 34 - 3 - 2 = 29 pixels of text height, with the
        // bar starting at the 29th pixel below the top.
        const QRect figures(inner.right() - kFiguresWidth, inner.top(), kFiguresWidth, inner.height() - kBarHeight - 2);
        const QRect nameRect(inner.left(), inner.top(), inner.width() - kFiguresWidth - 8, figures.height());
        const int share = index.data(BreakdownModel::ShareRole).toInt();

        painter->setFont(AppTheme::font(TextRole::bodyMedium));
        painter->setPen(QColor::fromRgba(AppTheme::Color::onSurface));
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            nameRect.width()));
        // Read down the list: the times and shares line up, digit under digit.
        drawTabularRight(*painter, figures,
                         QStringLiteral("%1  %2 %").arg(index.data(BreakdownModel::TimeRole).toString()).arg(share),
                         AppTheme::font(TextRole::labelSmall), QColor::fromRgba(AppTheme::Color::secondaryText));

        const QRectF track(inner.left(), inner.bottom() - kBarHeight - 1, inner.width(), kBarHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgba(AppTheme::Color::faintFill));
        painter->drawRoundedRect(track, AppTheme::Radius::shareBar, AppTheme::Radius::shareBar);
        painter->setBrush(QColor::fromRgba(AppTheme::Color::shareBar));
        // The share is a whole percentage, so 25 on a track 300 pixels wide fills 75.
        painter->drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * share / 100.0, track.height())),
                                 AppTheme::Radius::shareBar, AppTheme::Radius::shareBar);
        painter->restore();
    }
};

}  // namespace

// Fills _shown in the same order as _lines, so one row number indexes both. The work sits between
// the reset calls because views drop their old indexes on a reset; changing the vectors outside it
// would leave them with stale rows.
void BreakdownModel::setLines(std::vector<BreakdownLine> lines, Duration total) {
    beginResetModel();
    _lines = std::move(lines);
    _shown.clear();
    _shown.reserve(_lines.size());
    for (const BreakdownLine& line : _lines)
        _shown.push_back({formatHms(line.active), breakdown_summary::timeAndShare(line.active, total),
                          breakdown_summary::sharePercent(line.active, total)});
    endResetModel();
}

int BreakdownModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : static_cast<int>(_lines.size());
}

QVariant BreakdownModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const Shown& shown = _shown[row];
    const BreakdownLine& line = _lines[row];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return line.name;
    // Read with the name, so the time needs no look at the screen.
    case Qt::AccessibleDescriptionRole: return shown.description;
    case TimeRole: return shown.time;
    case ShareRole: return shown.share;
    default: return {};
    }
}

Qt::ItemFlags BreakdownModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    // Only a project's line leads somewhere; it is selectable so that a screen reader can press it.
    return _lines[static_cast<std::size_t>(index.row())].projectId
               ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
               : Qt::ItemNeverHasChildren;
}

// The model is both a member and a QObject child of the list. Members are destroyed before the
// QObject base deletes its children, and the model detaches from its parent as it goes, so it is
// not deleted twice.
BreakdownList::BreakdownList(QWidget* parent) : QListView(parent), _model(this) {
    setObjectName(QStringLiteral("breakdownList"));
    setModel(&_model);
    setItemDelegate(new BreakdownDelegate(this));
    // Lets the view measure one line for all of them, which holds because the delegate's size hint
    // ignores the index.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, entered would be emitted only while a mouse button is held, and the cursor
    // would not follow the lines.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }") + AppTheme::scrollBarSheet(Qt::Vertical));
    viewport()->setAutoFillBackground(false);
    connect(this, &QListView::clicked, this, &BreakdownList::_choose);
    connect(this, &QListView::entered, this, [this](const QModelIndex& index) {
        if (index.flags().testFlag(Qt::ItemIsEnabled))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    });
    // Only a screen reader's press selects (keys and clicks never do, see selectionCommand):
    // it chooses the line, and the selection is let go at once.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
        // clearSelection below emits this signal again with nothing newly selected; this return
        // ends that nested call.
        if (selected.isEmpty()) return;
        const QModelIndex index = selected.indexes().constFirst();
        clearSelection();
        _choose(index);
    });
}

void BreakdownList::setLines(std::vector<BreakdownLine> lines, Duration total) {
    bool anyChoosable = false;
    // Looked up before the lines are moved into the model, after which the vector can no longer be
    // relied on.
    for (const BreakdownLine& line : lines) anyChoosable = anyChoosable || line.projectId.has_value();
    _model.setLines(std::move(lines), total);
    // Lines that lead nowhere take no keyboard stop, as before.
    setFocusPolicy(anyChoosable ? Qt::StrongFocus : Qt::NoFocus);
    // Has to follow the model update, since the height comes from the new row count.
    setFixedHeight(_contentHeight());
    updateGeometry();
}

// The last line's gap is left off: 3 rows give 3 * 36 - 2 = 106 pixels, and 10 or more give 358.
// No rows give 0 rather than -2.
int BreakdownList::_contentHeight() const {
    const int rows = std::min(_model.rowCount(), kMaxVisibleRows);
    return rows == 0 ? 0 : rows * (kRowHeight + kRowSpacing) - kRowSpacing;
}

QSize BreakdownList::sizeHint() const { return {240, _contentHeight()}; }

QSize BreakdownList::minimumSizeHint() const { return {0, _contentHeight()}; }

// Tolerates an invalid index, as when Enter is pressed with no current line, and ignores lines
// that are not enabled.
void BreakdownList::_choose(const QModelIndex& index) {
    if (!index.isValid() || !index.flags().testFlag(Qt::ItemIsEnabled)) return;
    if (const auto project = _model.line(index.row()).projectId) Q_EMIT projectChosen(*project);
}

void BreakdownList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        _choose(currentIndex());
        // Accepted even when no line was chosen, so the key does not travel on to a parent widget.
        event->accept();
        return;
    default: QListView::keyPressEvent(event);
    }
}

bool BreakdownList::viewportEvent(QEvent* event) {
    // No entered signal comes when the mouse leaves the list altogether, so the pointing hand is
    // taken off here.
    if (event->type() == QEvent::Leave) viewport()->unsetCursor();
    return QListView::viewportEvent(event);
}

void BreakdownList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // The list scrolls to the line itself; the screen around it brings that part of the list
    // into view.
    if (!current.isValid() || !hasFocus()) return;
    // Walks up to the nearest enclosing scroll area that has a widget and stops there; areas
    // further out are left as they are.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(up);
        if (!scroll || !scroll->widget()) continue;
        const QRect line = visualRect(current);
        const QPoint centre = viewport()->mapTo(scroll->widget(), line.center());
        // The vertical margin is a full line height around the line's centre, so the whole line
        // comes into view with half a line to spare on either side.
        scroll->ensureVisible(centre.x(), centre.y(), 0, line.height());
        break;
    }
}

QItemSelectionModel::SelectionFlags BreakdownList::selectionCommand(const QModelIndex& index,
                                                                    const QEvent* event) const {
    // A move made by a key or the mouse changes the current line without selecting it. Otherwise
    // stepping through the list with the arrow keys would fire selectionChanged and filter on each
    // project passed.
    return event ? QItemSelectionModel::NoUpdate : QListView::selectionCommand(index, event);
}

}  // namespace zorbel
