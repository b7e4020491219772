#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QLocale>
#include <QRect>
#include <QStyledItemDelegate>

#include "core/utils/date_time.h"

namespace zorbel {

class AppLocalizations;
class HistoryController;

// The controller's sessions as list rows, read a page at a time as the view scrolls towards the
// end of what has been read. While a load has failed it lists nothing, as the screen shows none.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The span, "09:00–10:00" (also the display role).
        spanRole = Qt::UserRole + 1,
        // "Project · Task", whole (also the accessible description).
        namesRole,
        activeRole,
        // "00:10:00 idle"
        idleRole,
        overlapsRole,
        // What the overlap mark means, "Overlaps another session", or nothing without the mark.
        overlapNoteRole,
        // Whether the row is its day's first, under the day's heading.
        firstOfDayRole,
        dayLabelRole,
        // The active total of the row's whole day, whether its other rows are read or not.
        dayTotalRole,
        // The computer the session was recorded on, empty while only this one is known.
        computerRole,
    };

    HistoryListModel(const AppLocalizations& l10n, HistoryController& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    bool _listing() const;
    // The local day of each row read, worked out once: the view asks whether a row opens its day
    // for every row it lays out, each time rows are added.
    void _addDays(std::size_t from);

    const AppLocalizations& _l10n;
    HistoryController& _history;
    QLocale _locale;
    std::vector<LocalDate> _days;
};

// Paints a row as the history has always looked: the day's heading over its first session, then
// the session's card with its span, names cut to fit, the overlap mark, its times in digits of one
// width and the more-actions button.
class SessionRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Where each part of a row lies, inside the row's rectangle.
    struct Parts {
        QRect heading;
        QRect card;
        QRect span;
        QRect names;
        QRect overlap;
        QRect active;
        QRect idle;
        QRect more;
        // The names as painted, cut with an ellipsis where they do not fit.
        QString shownNames;
        // The computer, after the names on their line, cut the same way; null when none is named.
        QRect computer;
        QString shownComputer;
    };

    explicit SessionRowDelegate(QObject* parent = nullptr);

    Parts parts(const QRect& row, const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    // The row's more-actions button was pressed; `under` is the button, in the view's viewport.
    void moreRequested(const QModelIndex& index, const QRect& under);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace zorbel
