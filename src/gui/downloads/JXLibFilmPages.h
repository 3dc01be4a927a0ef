#pragma once

#include "ui/BaseCollectionController.h"
#include "ui/BaseViewController.h"

#include <QImage>

#include <functional>
#include <memory>

class JXMyRecentObject;
class QLabel;
struct JXMyFavoriteObject;

// One film of the Library's Recent or Favourite page.
struct LibraryFilm
{
    QString filmId;
    QString name;
    QString thumb; // a service address, or empty
    QImage localThumb; // the app's own screenshot of the film
    double watched = -1; // 0..1, or -1 when the duration is unknown
    bool editing = false;
    bool selected = false;
};
using LibraryFilmPtr = std::shared_ptr<LibraryFilm>;
Q_DECLARE_METATYPE(LibraryFilmPtr)

// The poster cell of the Library's film pages: poster, name, watched bar, and the
// tick of edit mode (the selected look).
class LibraryFilmCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;
    QSizeF getSize() const override;
    void configCell(const QVariant &item) override { m_item = item.value<LibraryFilmPtr>(); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;

private:
    LibraryFilmPtr m_item;
};

class JXLibFilmPage;

class LibraryFilmController : public BaseCollectionController
{
    Q_OBJECT
public:
    explicit LibraryFilmController(JXLibFilmPage *page);
    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;

private:
    JXLibFilmPage *m_page;
};

// The base of the Recent and Favourite pages: the films kept in the store, edit mode
// with ticks, select all, and deleting the ticked films here and on the service.
// A logout empties the page without a request.
class JXLibFilmPage : public BaseViewController
{
    Q_OBJECT
public:
    explicit JXLibFilmPage(QWidget *parent = nullptr);
    ~JXLibFilmPage() override;

    void editHandle(bool editing);
    void selectedAllHandle(bool selected);
    // Asks, then deletes the ticked films.
    void deleteHandle();
    QList<LibraryFilmPtr> getListItem() const { return m_list; }
    QStringList selectedIds() const;
    void setOnUntick(std::function<void()> onUntick) { m_onUntick = std::move(onUntick); }
    void reloadList();
    void didSelectRow(int row);
    BaseCollectionView *collectionView() const { return m_collectionView; }

protected:
    void viewDidLoad() override;
    // The stored films of the page, in order.
    virtual QList<LibraryFilmPtr> readStore() const = 0;
    // Removes the films from the store and tells the service.
    virtual void deleteFilms(const QStringList &filmIds) = 0;

private:
    BaseCollectionView *m_collectionView = nullptr;
    LibraryFilmController *m_controller = nullptr;
    QList<LibraryFilmPtr> m_list;
    std::function<void()> m_onUntick;
    QLabel *m_empty = nullptr;
    bool m_isEditing = false;
};

class JXLibRecentView : public JXLibFilmPage
{
    Q_OBJECT
public:
    explicit JXLibRecentView(QWidget *parent = nullptr);
    // The recent's title: names, year, season and episode.
    static QString titleOf(const JXMyRecentObject &recent);
    // Watched share 0..1, or -1 when the duration is unknown.
    static double watchedOf(const JXMyRecentObject &recent);

protected:
    QList<LibraryFilmPtr> readStore() const override;
    void deleteFilms(const QStringList &filmIds) override;
};

class JXLibMyListView : public JXLibFilmPage
{
    Q_OBJECT
public:
    explicit JXLibMyListView(QWidget *parent = nullptr);

protected:
    QList<LibraryFilmPtr> readStore() const override;
    void deleteFilms(const QStringList &filmIds) override;
};
