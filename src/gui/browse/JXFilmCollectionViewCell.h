#pragma once

#include "BrowseHelper.h"

#include "ui/BaseCollectionViewCell.h"

#include <QRectF>

class QWidget;

// The poster cell of every film grid and row: the poster (fading in the first time
// it arrives), the name line, the episode badge and the notification bell.
class JXFilmCollectionViewCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;
    static constexpr int kNameHeight = 30;

    using BaseCollectionViewCell::BaseCollectionViewCell;

    static QSizeF cellSize();
    QSizeF getSize() const override { return cellSize(); }
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;

    FilmPtr filmItem() const { return m_film; }
    QString nameText() const { return m_name; }
    int badgeCount() const { return m_count; }
    bool isBellShown() const { return m_bell; }
    // Where the parts sit inside an item's rectangle.
    static QRectF posterRect(const QRectF &cell);
    static QRectF bellRect(const QRectF &cell);

    // Cancels the film's new-episode notices (the bell's action).
    static void removeNotificationThisFilm(const FilmPtr &film, QWidget *view);

private:
    FilmPtr m_film;
    QString m_name;
    QString m_poster;
    int m_count = 0;
    bool m_bell = false;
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
