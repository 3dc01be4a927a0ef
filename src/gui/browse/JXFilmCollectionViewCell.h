#pragma once

#include "gui/browse/BrowseHelper.h"

#include "core/store/JXMyFavoriteObject.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"

#include <QRectF>

#include <optional>

class JXGetSizeItemHelper;
class QWidget;

// The poster cell of every film grid and row: the poster (fading in the first time
// it arrives), the name line, the episode badge, the notification bell, and the
// selection mark of the library's edit mode. It shows a catalogue film (FilmPtr) or
// a stored favorite (JXMyFavoriteObject).
class JXFilmCollectionViewCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;
    static constexpr int kNameHeight = 30;

    explicit JXFilmCollectionViewCell(const AppSeams &seams)
        : m_seams(seams)
    {
    }

    static QSizeF cellSize(const JXGetSizeItemHelper &sizes);
    QSizeF getSize() const override { return cellSize(m_seams.sizes); }
    // Anything but a film or a favorite shows an empty cell.
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;

    // The badge shows counts of 1 or more.
    void updateLabelCount(int count) { m_count = qMax(0, count); }
    // Edit mode shows the selection mark and button; it lasts over configCell, which
    // reads a favorite's isSelect while it is on. A film starts unselected.
    void updateStateEdit(bool edit);
    bool isStateEdit() const { return m_edit; }
    // The selection button: shown in edit mode only; its state for the item shown.
    bool isButtonSelectedShown() const { return m_edit; }
    bool isButtonSelected() const { return m_edit && m_selected; }
    void setButtonSelected(bool selected) { m_selected = selected; }

    FilmPtr filmItem() const { return m_film; }
    const std::optional<JXMyFavoriteObject> &favoriteItem() const { return m_favorite; }
    QString nameText() const { return m_name; }
    int badgeCount() const { return m_count; }
    bool isBellShown() const { return m_bell; }
    // Where the parts sit inside an item's rectangle.
    static QRectF posterRect(const QRectF &cell);
    static QRectF bellRect(const QRectF &cell);
    // The selection button: the poster's top-left corner, 40 points (50 on the tablet).
    static QRectF buttonSelectedRect(const QRectF &cell);
    // The selection mark inside the button's corner.
    static QRectF imageSelectedRect(const QRectF &cell);

    // Cancels the film's new-episode notices (the bell's action).
    static void removeNotificationThisFilm(const FilmPtr &film, QWidget *view);

    // Posters whose fade-in has been painted to its end, in this run: a poster counts
    // once drawn fully shown.
    static int fadesEnded();

Q_SIGNALS:
    // A tap on the selection button in edit mode; row is the item's row in its section.
    void buttonSelectedClicked(int row);

private:
    AppSeams m_seams;
    FilmPtr m_film;
    std::optional<JXMyFavoriteObject> m_favorite;
    QString m_name;
    QString m_poster;
    int m_count = 0;
    bool m_bell = false;
    bool m_edit = false;
    bool m_selected = false;
};

// The single cell that stands for an empty result.
class NoFilmCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;
    static QSizeF cellSize();
    QSizeF getSize() const override { return cellSize(); }
    // "No Result" shows "No Film"; any other text (a failure) is shown as it is.
    void configCell(const QVariant &item) override { m_text = item.toString(); }
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;

private:
    QString m_text;
};
