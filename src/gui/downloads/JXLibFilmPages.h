#pragma once

#include "core/library/LibraryListSync.h"
#include "gui/seams/AppSeams.h"

#include "gui/browse/JXFilmCollectionViewCell.h"
#include "gui/browse/JXNewTopChartView.h"
#include "gui/ui/lists/CardButtons.h"
#include "gui/ui/screens/BaseCollectionController.h"

#include <QImage>
#include <QRectF>

#include <functional>
#include <memory>

class DetailFilmObject;
class JXMyRecentObject;
class QLabel;

// One film of the Library's Recent or Favorite page.
struct LibraryFilm
{
    QString filmId;
    QString name;
    QString thumb; // a service address, or empty
    QImage localThumb; // the app's own screenshot of the film
    double watched = -1; // 0..1, or -1 when the duration is unknown
    bool downloaded = false; // a recent whose episode is a finished download
    bool editing = false;
    bool selected = false;
    std::shared_ptr<JXMyRecentObject> recent; // a Recent page film: what its play button plays
    std::shared_ptr<JXMyFavoriteObject> favorite; // a Favorite page film: what its cell shows
};
using LibraryFilmPtr = std::shared_ptr<LibraryFilm>;
Q_DECLARE_METATYPE(LibraryFilmPtr)

// The poster cell of the Library's film pages: poster, name, watched bar, the tick
// of edit mode (the selected look), and on a recent film the play and info buttons.
class LibraryFilmCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    using Action = std::function<void(const LibraryFilmPtr &film)>;

    explicit LibraryFilmCell(const AppSeams &seams)
        : m_seams(seams)
    {
    }
    QSizeF getSize() const override;
    void configCell(const QVariant &item) override { m_item = item.value<LibraryFilmPtr>(); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;
    // On a recent film out of edit mode, Return and Space are the play button's, I and
    // the menu key the info button's.
    bool keyEvent(QKeyEvent *event) override;
    // The info button is a Tab stop of its cell, after the cell (whose Return plays).
    int innerStops() const override { return hasButtons() ? 1 : 0; }
    QRectF innerStopRect(int stop, const QRectF &cell) const override;
    void pressInnerStop(int stop) override;
    // Where the buttons of a recent film lie in a cell of that rectangle.
    static QRectF playButtonRect(const QRectF &cell);
    static QRectF infoButtonRect(const QRectF &cell);
    // Where a recent film's downloaded badge lies.
    static QRectF downloadedBadgeRect(const QRectF &cell);
    void setOnPlay(Action onPlay) { m_onPlay = std::move(onPlay); }
    void setOnInfo(Action onInfo) { m_onInfo = std::move(onInfo); }
    // The last press landed on a button.
    bool lastPressOnButton() const { return m_lastPressOnButton; }

private:
    AppSeams m_seams;
    bool hasButtons() const { return m_item && m_item->recent && !m_item->editing; }
    void press(CardButtons::Part part);

    LibraryFilmPtr m_item;
    Action m_onPlay;
    Action m_onInfo;
    CardButtons m_buttons;
    bool m_lastPressOnButton = false;
};

// The poster cell on the Favorite page. The grid keeps its own copy of each record,
// so the tick is read from the page's list by row and a tap needs no new items.
class LibraryFavoriteCell : public JXFilmCollectionViewCell
{
    Q_OBJECT
public:
    using JXFilmCollectionViewCell::JXFilmCollectionViewCell;
    void configCell(const QVariant &item) override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;
    void setIsTicked(std::function<bool(int row)> isTicked) { m_isTicked = std::move(isTicked); }
    // The last press landed on the selection button.
    bool lastPressOnButton() const { return m_lastPressOnButton; }

private:
    std::function<bool(int row)> m_isTicked;
    bool m_lastPressOnButton = false;
};

// The base of the Recent and Favorite pages, a grid page over the store: the
// films kept there, refreshed from the service for a signed-in user (pull to
// refresh, more near the end), edit mode with ticks, select all, and deleting the
// ticked films here and on the service. A logout empties the page without a request.
class JXLibFilmPage : public JXNewTopChartView
{
    Q_OBJECT
public:
    JXLibFilmPage(LibraryListSync::Kind kind, const AppSeams &seams, QWidget *parent = nullptr);
    ~JXLibFilmPage() override;

    void editHandle(bool editing);
    void selectedAllHandle(bool selected);
    // Asks, then deletes the ticked films.
    void deleteHandle();
    QList<LibraryFilmPtr> getListItem() const { return m_list; }
    QStringList selectedIds() const;
    bool isEditing() const { return m_isEditing; }
    void setOnUntick(std::function<void()> onUntick) { m_onUntick = std::move(onUntick); }
    // Told once the user's delete has gone through and the list is read again.
    void setOnDeleted(std::function<void()> onDeleted) { m_onDeleted = std::move(onDeleted); }
    // Reads the stored list again.
    void reloadList();
    void didSelectRow(int row);
    LibraryListSync *sync() const { return m_sync; }
    QLabel *emptyLabel() const { return m_empty; }

    // The grid base's hooks.
    void setDataForCollectionView() override;
    void refershCollectionView() override;
    void scrollViewDidScroll() override;
    void didSelectItemAtRow(int row) override;
    int bannerPage() const override { return -1; }
    BaseListCell *newFilmCell() const override;
    QSizeF sizeCell() const override;

protected:
    void viewDidLoad() override;
    // The stored films of the page, in order.
    virtual QList<LibraryFilmPtr> readStore() const = 0;
    // Removes the films from the store and tells the service.
    virtual void deleteFilms(const QStringList &filmIds) = 0;
    // Films asked for per request.
    virtual int pageLimit() const { return pageSize(); }
    // A recent film's play button.
    virtual void playFilm(const LibraryFilmPtr &film) { Q_UNUSED(film) }
    // Whether a tap on a film out of edit mode opens its page (a recent has a button
    // for that).
    virtual bool opensFilmOnTap() const { return true; }
    // What the grid's cell is given for a film.
    virtual QVariant gridItem(const LibraryFilmPtr &film) const
    {
        return QVariant::fromValue(film);
    }

private:
    void fetch(int start, bool byUser);

    LibraryListSync *m_sync = nullptr;
    QList<LibraryFilmPtr> m_list;
    std::function<void()> m_onUntick;
    std::function<void()> m_onDeleted;
    QLabel *m_empty = nullptr;
    bool m_isEditing = false;
};

class JXLibRecentView : public JXLibFilmPage
{
    Q_OBJECT
public:
    explicit JXLibRecentView(const AppSeams &seams, QWidget *parent = nullptr);
    // The recent's title: names, year, season and episode.
    static QString titleOf(const JXMyRecentObject &recent);
    // Watched share 0..1, or -1 when the duration is unknown.
    static double watchedOf(const JXMyRecentObject &recent);

    void GAITracker() override;
    void playFilm(const LibraryFilmPtr &item) override;

protected:
    QList<LibraryFilmPtr> readStore() const override;
    void deleteFilms(const QStringList &filmIds) override;
    int pageLimit() const override { return 10; }
    bool opensFilmOnTap() const override { return false; }
};

class JXLibMyListView : public JXLibFilmPage
{
    Q_OBJECT
public:
    explicit JXLibMyListView(const AppSeams &seams, QWidget *parent = nullptr);
    void GAITracker() override;
    BaseListCell *newFilmCell() const override { return new LibraryFavoriteCell(seams()); }
    QSizeF sizeCell() const override { return JXFilmCollectionViewCell::cellSize(seams().sizes); }

protected:
    void viewDidLoad() override;
    QList<LibraryFilmPtr> readStore() const override;
    void deleteFilms(const QStringList &filmIds) override;
    QVariant gridItem(const LibraryFilmPtr &film) const override;
};
