/*
 * Turns the history controller's sessions into list rows and draws them. The model keeps no
 * sessions of its own, only the local day of each, held in step with the controller's list by its
 * signals; data() reads the rest from the controller at each call. The delegate lays a row out in
 * one place, parts(), and painting, clicks on the menu button and the overlap tool tip all ask it,
 * so a part reacts where it is drawn. sizeHint() works the height out separately and must add up
 * to what parts() uses. Later pages are started by fetchMore() and arrive through the appended
 * signal.
 */
#include "features/history/presentation/history_list.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "core/l10n/app_localizations.h"
#include "core/l10n/date_labels.h"
#include "core/theme/app_theme.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "core/widgets/material_icon.h"
#include "core/widgets/tabular_label.h"
#include "features/history/presentation/history_controller.h"

namespace zorbel {
namespace {

// Room between two rows, and the heading's margins, as the rows had when each was a widget.
constexpr int kSpacing = 6;
constexpr int kHeadingTop = 12;
constexpr int kHeadingBottom = 2;
constexpr int kHeadingSide = 4;
constexpr int kCardLeft = 12;
constexpr int kCardRight = 4;
constexpr int kCardVertical = 8;
constexpr int kLineGap = 2;
constexpr int kGap = 6;
constexpr int kOverlapIcon = 18;
constexpr int kMoreIcon = 24;
// The area that takes the click, larger than the 24 pixel icon drawn in it, which leaves 4 pixels
// on each side.
constexpr int kMoreButton = 32;

// Local time on a 24-hour clock, with the seconds cut off and not rounded: 09:59:59 reads 09:59.
QString clock(DateTime t) {
    return QDateTime::fromMSecsSinceEpoch(t.millisSinceEpochFloor()).toString(QStringLiteral("HH:mm"));
}

// Measured once: the view asks every row's height each time rows are added.
int lineHeight(TextRole role) {
    // Filled on the first call, so a font changed in the theme after that does not alter the row
    // heights. A role other than the two named in the return gets labelSmall's height.
    static const int body = QFontMetrics(AppTheme::font(TextRole::bodyMedium)).height();
    static const int label = QFontMetrics(AppTheme::font(TextRole::labelSmall)).height();
    static const int heading = QFontMetrics(AppTheme::font(TextRole::labelLarge)).height();
    return role == TextRole::bodyMedium ? body : role == TextRole::labelLarge ? heading : label;
}

// Includes the gap between the heading and its card. With a 16 pixel line it is 12 + 16 + 2 + 6 =
// 36, the distance parts() moves the card down.
int headingHeight() { return kHeadingTop + lineHeight(TextRole::labelLarge) + kHeadingBottom + kSpacing; }

// The taller of the two text lines and the menu button decides. Lines of 17 and 14 pixels make 33
// with their gap, more than the button's 32, so the card is 33 + 16 = 49; lines of 15 and 12 make
// 29, and the button sets it to 48.
int cardHeight() {
    const int texts = lineHeight(TextRole::bodyMedium) + kLineGap + lineHeight(TextRole::labelSmall);
    return std::max(texts, kMoreButton) + 2 * kCardVertical;
}

// Times are read across rows, so every digit takes the widest digit's width.
void drawDigits(QPainter& painter, const QRect& box, const QString& text, TextRole role, const QColor& color) {
    drawTabularRight(painter, box, text, AppTheme::font(role), color);
}

}  // namespace

HistoryListModel::HistoryListModel(const AppLocalizations& l10n, HistoryController& history, QObject* parent)
    : QAbstractListModel(parent), _l10n(l10n), _history(history), _locale(l10n.languageName()) {
    // One reset serves both signals, because an error coming or going switches between no rows and
    // all rows, just as a new list replaces them. The days are rebuilt between begin and end, so
    // views that ask again after the reset find a day for each row.
    const auto reset = [this] {
        beginResetModel();
        _days.clear();
        _addDays(0);
        endResetModel();
    };
    connect(&_history, &HistoryController::changed, this, reset);
    connect(&_history, &HistoryController::loadErrorChanged, this, reset);
    connect(&_history, &HistoryController::appended, this, [this](int first, int last) {
        // The days go in before the rows are announced, as endInsertRows() can make a view call
        // data(), which indexes _days by row. They are kept up under a load error too, when there
        // are no rows to announce.
        _addDays(static_cast<std::size_t>(first));
        if (!_listing()) return;
        beginInsertRows({}, first, last);
        endInsertRows();
    });
    // The controller may have sessions already, and its signals tell only of later changes.
    _addDays(0);
}

// Keeps _days parallel to the controller's sessions: the first `from` entries stay and the rest
// are worked out again. With 50 days held and 80 sessions, from = 50 adds the 30 new ones; from =
// 0 rebuilds them all.
void HistoryListModel::_addDays(std::size_t from) {
    const auto& sessions = _history.sessions();
    _days.resize(from);
    for (std::size_t i = from; i < sessions.size(); ++i) _days.push_back(sessions[i].startedAt.localDate());
}

bool HistoryListModel::_listing() const { return _history.loadError().isEmpty(); }

// A list has no children, so a valid parent has no rows. Under a load error the count is 0 even if
// the controller still holds sessions, and data() and the page's _sessionAt() take their limit
// from here.
int HistoryListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !_listing()) return 0;
    return static_cast<int>(_history.sessions().size());
}

bool HistoryListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && _history.canFetchMore();
}

void HistoryListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid()) return;
    // The read runs on its own and nothing is returned here; the new rows are announced by the
    // appended handler in the constructor.
    startDetached(_history.fetchMore(), "loading more of the session history");
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    // Rows are checked against rowCount() and not the session count, so an index kept from before
    // a load error yields nothing while the error stands.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& sessions = _history.sessions();
    const auto row = static_cast<std::size_t>(index.row());
    const WorkSession& session = sessions[row];
    const QLocale& locale = _locale;
    const LocalDate day = _days[row];
    // The end carries its date only when it falls on another day than the start: 23:30 to 00:15
    // puts the new day before 00:15. A session without an end uses its start for both, as in
    // "09:00–09:00".
    const auto span = [&] {
        const DateTime end = session.endedAt.value_or(session.startedAt);
        QString text = clock(session.startedAt) + QStringLiteral("–");
        if (end.localDate() != day) text += DateLabels::monthDay(end.localDate(), locale) + u' ';
        return text + clock(end);
    };
    // Tells apart a session with no project and one whose project is no longer found: the first
    // reads as no project, the second as deleted. A task is appended only if the session names
    // one, with the same wording for one not found.
    const auto names = [&] {
        QString text = _l10n.noProject();
        if (session.projectId) {
            const Project* project = _history.project(session.projectId);
            text = project ? project->name : _l10n.deletedProject();
        }
        if (session.taskId) {
            const Task* task = _history.task(session.taskId);
            text += QStringLiteral(" · ") + (task ? task->name : _l10n.deletedTask());
        }
        return text;
    };
    // A session without an id cannot be looked up among the overlapping ids and counts as not
    // overlapping.
    const auto overlaps = [&] { return session.id && _history.overlapping().contains(*session.id); };
    const auto idle = [&] { return formatHms(session.idleDuration) + u' ' + _l10n.idleWord(); };
    // Named only once another computer is known, so one computer's history reads as before.
    const QString computer = _history.computerOf(session, _l10n);
    const auto withComputer = [&](QString text, const QString& separator) {
        if (!computer.isEmpty()) text += separator + _l10n.recordedOn(computer);
        return text;
    };
    switch (role) {
    case Qt::DisplayRole:
    case spanRole: return span();
    case namesRole: return names();
    case Qt::ToolTipRole: return withComputer(names(), QStringLiteral("\n"));
    case computerRole: return computer;
    case activeRole: return formatHms(session.activeDuration);
    case idleRole: return idle();
    case overlapsRole: return overlaps();
    case overlapNoteRole: return overlaps() ? _l10n.overlapsAnother() : QString();
    // Compares with the row above only, so it relies on a day's sessions standing together. A row
    // that starts a new page is compared with the last row of the page before, so a day split over
    // two pages keeps one heading.
    case firstOfDayRole: return row == 0 || _days[row - 1] != day;
    case dayLabelRole: return DateLabels::weekdayDayMonth(day, locale);
    case dayTotalRole: return formatHms(_history.dayTotal(day));
    case Qt::AccessibleTextRole: {
        // What the row shows, in reading order; the mark is read out with it.
        QStringList parts{span(), names(), formatHms(session.activeDuration), idle()};
        if (overlaps()) parts << _l10n.overlapsAnother();
        if (!computer.isEmpty()) parts << _l10n.recordedOn(computer);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
        return withComputer(_l10n.moreActionsFor(span() + QStringLiteral(", ") + names()), QStringLiteral(". "));
    default: return {};
    }
}

SessionRowDelegate::SessionRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Works from the right edge inwards: menu button, times, overlap mark if there is one, and the
// span and names get the width that remains. The heading, overlap and computer rectangles stay
// null when the row has none, and paint() tests for that.
SessionRowDelegate::Parts SessionRowDelegate::parts(const QRect& row, const QModelIndex& index) const {
    Parts parts;
    // The gap below the card belongs to the row but to none of its parts.
    QRect rest = row.adjusted(0, 0, 0, -kSpacing);
    if (index.data(HistoryListModel::firstOfDayRole).toBool()) {
        const int height = headingHeight() - kSpacing;
        parts.heading = QRect(rest.left() + kHeadingSide, rest.top() + kHeadingTop, rest.width() - 2 * kHeadingSide,
                              height - kHeadingTop - kHeadingBottom);
        // Moves the card down by headingHeight(), which sizeHint() has added to such a row. With a
        // 16 pixel line the heading lies from 12 to 28 and the card starts at 36.
        rest.setTop(rest.top() + height + kSpacing);
    }
    parts.card = rest;
    const QRect inner = rest.adjusted(kCardLeft, kCardVertical, -kCardRight, -kCardVertical);
    // QRect's right() and center() name the last and the upper middle pixel, hence the + 1. In an
    // inner height of 32 starting at 0 the centre is 15, and 15 - 16 + 1 puts the button at 0.
    parts.more = QRect(inner.right() + 1 - kMoreButton, inner.center().y() - kMoreButton / 2 + 1, kMoreButton,
                       kMoreButton);
    const QString active = index.data(HistoryListModel::activeRole).toString();
    const QString idle = index.data(HistoryListModel::idleRole).toString();
    // Both times share the wider one's width and end at the button, so they line up on the right
    // from row to row whatever their length.
    const int timesWidth = std::max(tabularWidth(AppTheme::font(TextRole::bodyMedium), active),
                                    tabularWidth(AppTheme::font(TextRole::labelSmall), idle));
    const int activeHeight = lineHeight(TextRole::bodyMedium);
    const int idleHeight = lineHeight(TextRole::labelSmall);
    const int textsTop = inner.center().y() - (activeHeight + kLineGap + idleHeight) / 2 + 1;
    const int timesLeft = parts.more.left() - kGap - timesWidth;
    parts.active = QRect(timesLeft, textsTop, timesWidth, activeHeight);
    parts.idle = QRect(timesLeft, textsTop + activeHeight + kLineGap, timesWidth, idleHeight);
    int textsRight = timesLeft - kGap;
    if (index.data(HistoryListModel::overlapsRole).toBool()) {
        // The mark takes its room from the span and names alone; the times stay where they are in
        // rows without it.
        parts.overlap = QRect(timesLeft - kGap - kOverlapIcon, inner.center().y() - kOverlapIcon / 2 + 1, kOverlapIcon,
                              kOverlapIcon);
        textsRight = parts.overlap.left() - kGap;
    }
    // Held at zero in a very narrow view, so the rectangles below never get a negative width.
    const int textsWidth = std::max(0, textsRight - inner.left());
    parts.span = QRect(inner.left(), textsTop, textsWidth, activeHeight);
    parts.names = QRect(inner.left(), textsTop + activeHeight + kLineGap, textsWidth, idleHeight);
    const QFontMetrics small(AppTheme::font(TextRole::labelSmall));
    // The computer takes at most two fifths of the line, so the names stay the row's main text.
    if (const QString computer = index.data(HistoryListModel::computerRole).toString(); !computer.isEmpty()) {
        // In a text width of 200 a long computer name gets 200 * 2 / 5 = 80 pixels, and a name 50
        // wide gets just its 50.
        const int width = std::min(small.horizontalAdvance(computer), textsWidth * 2 / 5);
        parts.computer = QRect(parts.names.right() + 1 - width, parts.names.top(), width, idleHeight);
        // Continuing with 200 and 80: the computer starts at 120, so the names end at pixel 113, 6
        // pixels short of it. The max leaves the names a width of zero when no room is left. The
        // names are cut after this, to the reduced width.
        parts.names.setRight(std::max(parts.names.left(), parts.computer.left() - kGap) - 1);
        parts.shownComputer = small.elidedText(computer, Qt::ElideRight, width);
    }
    // A long name is cut, never pushing the times and the menu button out of the row.
    parts.shownNames = small.elidedText(index.data(HistoryListModel::namesRole).toString(), Qt::ElideRight,
                                        parts.names.width());
    return parts;
}

QSize SessionRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // The same role decides here and in parts(); if the two disagreed, the card would be squeezed
    // or leave a hole. A card of 49 gives a row of 55, or 91 under a heading of 36.
    const bool heading = index.data(HistoryListModel::firstOfDayRole).toBool();
    // The width is the view's: the row never asks for more, so nothing scrolls sideways.
    return {1, cardHeight() + kSpacing + (heading ? headingHeight() : 0)};
}

void SessionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Parts p = parts(option.rect, index);
    // The view paints its rows with one painter, so the pen, font and render hints set here must
    // be undone by the restore() at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (!p.heading.isNull()) {
        const QColor heading = AppTheme::color(TextRole::labelLarge);
        painter->setFont(AppTheme::font(TextRole::labelLarge));
        painter->setPen(heading);
        const QString total = index.data(HistoryListModel::dayTotalRole).toString();
        // The total is drawn against the right edge of the same rectangle, so the label's box is
        // shortened by the total's width and a gap: a total 60 wide takes 66 from it.
        const int totalWidth = tabularWidth(AppTheme::font(TextRole::labelLarge), total);
        painter->drawText(p.heading.adjusted(0, 0, -totalWidth - kGap, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(HistoryListModel::dayLabelRole).toString());
        drawDigits(*painter, p.heading, total, TextRole::labelLarge, heading);
    }
    QPainterPath card;
    card.addRoundedRect(QRectF(p.card), AppTheme::Radius::card, AppTheme::Radius::card);
    // The order of painting matters: the hover fill goes over the surface, the focus ring over
    // both, and the texts and icons last.
    painter->fillPath(card, QColor::fromRgba(AppTheme::Color::raisedSurface));
    if (option.state & QStyle::State_MouseOver) painter->fillPath(card, QColor::fromRgba(AppTheme::Color::hoverFill));
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(QColor::fromRgba(AppTheme::Color::focusRing), 1));
        painter->drawPath(card);
    }
    painter->setFont(AppTheme::font(TextRole::bodyMedium));
    painter->setPen(QColor::fromRgba(AppTheme::Color::onSurface));
    painter->drawText(p.span, Qt::AlignLeft | Qt::AlignVCenter, index.data(HistoryListModel::spanRole).toString());
    painter->setFont(AppTheme::font(TextRole::labelSmall));
    painter->setPen(QColor::fromRgba(AppTheme::Color::caption));
    painter->drawText(p.names, Qt::AlignLeft | Qt::AlignVCenter, p.shownNames);
    if (!p.computer.isNull()) painter->drawText(p.computer, Qt::AlignRight | Qt::AlignVCenter, p.shownComputer);
    if (!p.overlap.isNull())
        materialIcon(MaterialIcon::errorOutline, QColor::fromRgba(AppTheme::Color::warning), kOverlapIcon)
            .paint(painter, p.overlap);
    drawDigits(*painter, p.active, index.data(HistoryListModel::activeRole).toString(), TextRole::bodyMedium,
               QColor::fromRgba(AppTheme::Color::onSurface));
    drawDigits(*painter, p.idle, index.data(HistoryListModel::idleRole).toString(), TextRole::labelSmall,
               QColor::fromRgba(AppTheme::Color::caption));
    // Centres the icon in the button: a button starting at 100 has its centre at 115, and 115 - 12
    // + 1 = 104 leaves 4 pixels on either side.
    const QRect icon(p.more.center().x() - kMoreIcon / 2 + 1, p.more.center().y() - kMoreIcon / 2 + 1, kMoreIcon,
                     kMoreIcon);
    materialIcon(MaterialIcon::moreVert, QColor::fromRgba(AppTheme::Color::icon), kMoreIcon).paint(painter, icon);
    painter->restore();
}

// The button is only painted, not a widget, so its click is found by comparing the release with
// the rectangle parts() gives for this row. Returning true ends the handling there; other events,
// and releases elsewhere in the row, go to the base class.
bool SessionRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Parts p = parts(option.rect, index);
        if (mouse->button() == Qt::LeftButton && p.more.contains(mouse->position().toPoint())) {
            Q_EMIT moreRequested(index, p.more);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool SessionRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // The mark says what it means, as its own control did; the rest of the row shows the names.
    const QString note = index.data(HistoryListModel::overlapNoteRole).toString();
    // The note is empty without a mark, which spares such rows the layout. The rectangle given to
    // showText() makes the tip vanish once the pointer leaves the mark.
    if (event->type() == QEvent::ToolTip && !note.isEmpty() &&
        parts(option.rect, index).overlap.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), note, view->viewport(), parts(option.rect, index).overlap);
        return true;
    }
    // The base class shows the model's ToolTipRole: the full names, and the computer where one is
    // named.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace zorbel
