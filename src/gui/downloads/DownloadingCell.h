#pragma once

#include "core/model/JXEpisodeObject.h"
#include "core/store/JXFilmObject.h"
#include "gui/ui/lists/BaseCollectionViewCell.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include <memory>

using EpisodePtr = std::shared_ptr<JXEpisodeObject>;
Q_DECLARE_METATYPE(EpisodePtr)

class DownloadListController;
class ImageLoader;

// The row of one downloaded or partly downloaded episode: thumbnail, title, progress
// bar, size or state text, speed, the download/pause button, and for a finished file
// the play and detail buttons. The list it belongs to holds the live state (the
// film, the speed) and carries out the buttons.
class DownloadingCell : public BaseCollectionViewCell
{
    Q_OBJECT
public:
    static constexpr double kHeight = 120;
    static constexpr double kMegabyte = 1048576.0;

    // What the download button shows and does.
    enum class ButtonState {
        Download, // idle or paused: starts or resumes
        Pause, // running: pauses
        Waiting, // queued: takes it out of the queue
        Finished, // no download button; play and detail instead
    };

    explicit DownloadingCell(DownloadListController *list, QObject *parent = nullptr);

    static QSizeF cellSize();
    QSizeF getSize() const override { return cellSize(); }
    void configCell(const QVariant &item) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option) const override;
    bool mouseEvent(QMouseEvent *event, const QStyleOptionViewItem &option) override;
    // Return and Space press the row's button (download, pause, resume, or play a
    // finished one), I and the menu key a finished one's info; not in edit mode.
    bool keyEvent(QKeyEvent *event) override;
    // A finished one's detail button is a Tab stop of its row, after the row.
    int innerStops() const override;
    QRectF innerStopRect(int stop, const QRectF &cell) const override;
    void pressInnerStop(int stop) override;

    // The title from the film's names, the season and the episode's name.
    static QString getFilmName(const JXEpisodeObject &episode, const JXFilmObject &film);
    // "734.0MB" when finished, "367.0/734.0MB" on the way, "waiting..." queued, "--"
    // with no known size.
    static QString sizeText(const JXEpisodeObject &episode);
    static ButtonState buttonState(const JXEpisodeObject &episode);
    static double fraction(const JXEpisodeObject &episode);

    // Where the parts sit inside a row's rectangle.
    static QRectF thumbRect(const QRectF &cell);
    static QRectF buttonRect(const QRectF &cell);
    static QRectF detailRect(const QRectF &cell);
    static QRectF tickRect(const QRectF &cell);
    static QRectF barRect(const QRectF &cell);

    EpisodePtr item() const { return m_item; }

private:
    // The parts of a row that a progress report leaves alone (thumbnail, title,
    // buttons), drawn once into a picture and reused until one of them changes.
    struct Layer
    {
        QPixmap pixmap;
        QString title;
        QString thumb;
        QSize size;
        qreal dpr = 0;
        ButtonState state = ButtonState::Download;
        bool editing = false;
        bool selected = false;
        bool hasImage = false;
    };
    // Enough for every row on screen, two columns on the tablet included.
    static constexpr int kMaxLayers = 48;

    void paintStill(QPainter *painter, const QRectF &cell, const QImage &image) const;
    void paintProgress(QPainter *painter, const QRectF &cell) const;

    QPointer<DownloadListController> m_list;
    ImageLoader &m_images;
    EpisodePtr m_item;
    QString m_thumb;
    QString m_title;
    QString m_size;
    QString m_speed;
    ButtonState m_state = ButtonState::Download;
    int m_pressed = -1;
    mutable QHash<QString, Layer> m_layers;
};
